#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

#include "documents/workspace.hpp"

class QLabel;
class QProgressBar;
class QPushButton;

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

    // Work the user may stop: a "Cancel" button (and Escape) under the bar, and the window keeps
    // the other windows from input while it is shown. Call before ShowProgress.
    void AllowCancel();
    bool Cancelled() const { return cancelled_; }
    QPushButton* CancelButton() const { return cancel_; }
    // For work that may be cancelled, called often from inside it: now and then (every few
    // hundredths of a second) lets the program handle its events, so that the windows repaint and
    // Cancel can be pressed. True while the work is to go on.
    bool KeepGoing();

    // For tests: called with the window after each new value while it is shown (where nobody can
    // press Cancel, a test can press it here).
    static void SetTestHook(std::function<void(TProgressForm&)> hook);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* message_;
    QProgressBar* bar_;
    QPushButton* cancel_ = nullptr;
    int progress_ = 0;
    bool cancelled_ = false;
    QElapsedTimer sinceEvents_;
};

}  // namespace corvane::gui
