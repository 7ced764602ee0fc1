#include "gui/progress_form.hpp"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace corvane::gui {

TProgressForm::TProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TProgressForm"));
    auto* layout = new QVBoxLayout(this);
    message_ = new QLabel(QStringLiteral("Please wait."), this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    layout->addWidget(message_);
    layout->addWidget(bar_);
    setFixedSize(300, 70);
    setAutoFillBackground(true);
}

QString TProgressForm::MessageText() const {
    return message_->text();
}

void TProgressForm::SetMessageText(const QString& text) {
    message_->setText(text);
    if (isVisible()) repaint();
}

void TProgressForm::SetProgress(int value) {
    if (value == progress_) return;
    progress_ = value;
    bar_->setValue(std::clamp(value, 0, 100));
    if (isVisible()) repaint();  // at once: the caller keeps the event loop busy
}

void TProgressForm::ShowProgress(std::string_view message) {
    SetMessageText(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    repaint();
}

void TProgressForm::CloseProgress() {
    hide();
}

}  // namespace corvane::gui
