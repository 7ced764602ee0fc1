#pragma once

#include <QWidget>

#include "documents/workspace.hpp"

class QLabel;
class QProgressBar;

namespace corvane::gui {

// The progress window TProgressForm: a small borderless window centred on the screen with a message
// line above a progress bar. A new value repaints it at once, so it stays current while the caller
// works without returning to the event loop. It serves the workspace as its progress sink.
class TProgressForm : public QWidget, public TProgressSink {
    Q_OBJECT

  public:
    explicit TProgressForm(QWidget* parent = nullptr);

    QString MessageText() const;
    void SetMessageText(const QString& text);
    int Progress() const { return progress_; }
    // 0 .. 100; the value it already has does nothing.
    void SetProgress(int value) override;

    // TProgressSink: shown with a message, closed at the end.
    void ShowProgress(std::string_view message) override;
    void CloseProgress() override;

  private:
    QLabel* message_;
    QProgressBar* bar_;
    int progress_ = 0;
};

}  // namespace corvane::gui
