#include "gui/progress_form.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/qt_text.hpp"

namespace corvane::gui {

namespace {

std::function<void(TProgressForm&)>& TestHook() {
    static std::function<void(TProgressForm&)> hook;
    return hook;
}

// How long cancellable work runs between two looks at the program's events.
constexpr int kEventIntervalMs = 40;

}  // namespace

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
    if (isVisible()) {
        repaint();  // at once: the caller keeps the event loop busy
        if (TestHook()) TestHook()(*this);
    }
}

void TProgressForm::AllowCancel() {
    if (cancel_) return;
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    static_cast<QVBoxLayout*>(layout())->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    setFixedSize(300, 104);
    setWindowModality(Qt::ApplicationModal);
}

bool TProgressForm::KeepGoing() {
    if (!cancelled_ && isVisible() && (!sinceEvents_.isValid() || sinceEvents_.hasExpired(kEventIntervalMs))) {
        QCoreApplication::processEvents();
        sinceEvents_.start();
    }
    return !cancelled_;
}

void TProgressForm::SetTestHook(std::function<void(TProgressForm&)> hook) {
    TestHook() = std::move(hook);
}

void TProgressForm::keyPressEvent(QKeyEvent* event) {
    if (cancel_ && event->key() == Qt::Key_Escape) {
        cancelled_ = true;
        return;
    }
    QWidget::keyPressEvent(event);
}

void TProgressForm::ShowProgress(std::string_view message) {
    SetMessageText(ToQString(message));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    if (cancel_) activateWindow();  // Escape reaches it
    repaint();
}

void TProgressForm::CloseProgress() {
    hide();
}

}  // namespace corvane::gui
