#include "gui/dialog_seam.hpp"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>

#include <deque>

namespace corvane::gui {
namespace {

std::deque<QMessageBox::StandardButton>& NextAnswers() {
    static std::deque<QMessageBox::StandardButton> answers;
    return answers;
}

// A queued file name with the filter chosen with it (empty: the proposed filter stays).
struct QueuedFile {
    QString Path;
    QString Filter;
};

std::deque<QueuedFile>& NextFileNames() {
    static std::deque<QueuedFile> names;
    return names;
}

DialogSeam::FileRequest& LastRequest() {
    static DialogSeam::FileRequest request;
    return request;
}

void RecordRequest(const QString& caption, const QString& folder, const QString& filters,
                   const QString* selectedFilter, QFileDialog::Options options = {}) {
    LastRequest() = {caption, folder, filters, selectedFilter ? *selectedFilter : QString(), options};
}

std::deque<DialogSeam::DialogAnswer>& NextDialogs() {
    static std::deque<DialogSeam::DialogAnswer> answers;
    return answers;
}

QStringList& Dialogs() {
    static QStringList titles;
    return titles;
}

QList<QUrl>& Urls() {
    static QList<QUrl> urls;
    return urls;
}

bool& UnattendedMode() {
    static bool on = false;
    return on;
}

bool& RealFileDialogs() {
    static bool on = false;
    return on;
}

// No file dialog where nobody can answer it, unless a test drives the real one.
bool SkipFileDialog() {
    return DialogSeam::Unattended() && !RealFileDialogs();
}

QFileDialog::Options FileDialogOptions(QFileDialog::Options options) {
    return RealFileDialogs() ? options | QFileDialog::DontUseNativeDialog : options;
}

QStringList& Shown() {
    static QStringList texts;
    return texts;
}

// A queued answer, or nothing.
bool TakeAnswer(QMessageBox::StandardButton& answer) {
    if (NextAnswers().empty()) return false;
    answer = NextAnswers().front();
    NextAnswers().pop_front();
    return true;
}

bool TakeFileName(QString& path, QString* selectedFilter = nullptr) {
    if (NextFileNames().empty()) return false;
    path = NextFileNames().front().Path;
    if (selectedFilter && !NextFileNames().front().Filter.isEmpty())
        *selectedFilter = NextFileNames().front().Filter;
    NextFileNames().pop_front();
    return true;
}

QMessageBox::StandardButton ShowBox(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton fallback) {
    Shown().append(text);
    QMessageBox::StandardButton answer = fallback;
    if (TakeAnswer(answer) || DialogSeam::Unattended()) return answer;
    QMessageBox box(icon, kApplicationTitle, text, buttons, parent);
    box.setDefaultButton(fallback);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

bool DialogSeam::Unattended() {
    return UnattendedMode();
}

void DialogSeam::SetUnattended(bool on) {
    UnattendedMode() = on;
}

void DialogSeam::Message(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    ShowBox(parent, text, icon, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogSeam::Error(QWidget* parent, const QString& text) {
    ShowBox(parent, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton DialogSeam::Ask(QWidget* parent, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton fallback, QMessageBox::Icon icon) {
    return ShowBox(parent, text, icon, buttons, fallback);
}

QString DialogSeam::OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filters, QString* selectedFilter) {
    RecordRequest(caption, folder, filters, selectedFilter);
    QString path;
    if (TakeFileName(path, selectedFilter) || SkipFileDialog()) return path;
    return QFileDialog::getOpenFileName(parent, caption, folder, filters, selectedFilter,
                                        FileDialogOptions({}));
}

QString DialogSeam::SaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                 const QString& filters, QString* selectedFilter,
                                 QFileDialog::Options options) {
    RecordRequest(caption, proposed, filters, selectedFilter, options);
    QString path;
    if (TakeFileName(path, selectedFilter) || SkipFileDialog()) return path;
    return QFileDialog::getSaveFileName(parent, caption, proposed, filters, selectedFilter,
                                        FileDialogOptions(options));
}

QString DialogSeam::ExistingFolder(QWidget* parent, const QString& caption, const QString& folder) {
    RecordRequest(caption, folder, QString(), nullptr);
    QString path;
    if (TakeFileName(path) || SkipFileDialog()) return path;
    return QFileDialog::getExistingDirectory(parent, caption, folder,
                                             FileDialogOptions(QFileDialog::ShowDirsOnly));
}

void DialogSeam::Report(QDialog& dialog, const QString& text) {
    Shown().append(text);
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    if (TakeAnswer(answer) || Unattended()) return;
    dialog.exec();
}

int DialogSeam::Exec(QDialog& dialog) {
    Dialogs().append(dialog.windowTitle());
    if (!NextDialogs().empty()) {
        const DialogAnswer answer = std::move(NextDialogs().front());
        NextDialogs().pop_front();
        return answer(dialog);
    }
    if (Unattended()) return QDialog::Rejected;
    return dialog.exec();
}

void DialogSeam::OpenUrl(const QUrl& url) {
    Urls().append(url);
    if (!Unattended()) QDesktopServices::openUrl(url);
}

void DialogSeam::SetNextDialog(DialogAnswer answer) {
    NextDialogs().push_back(std::move(answer));
}

void DialogSeam::ClearNextDialogs() {
    NextDialogs().clear();
}

const QStringList& DialogSeam::ShownDialogs() {
    return Dialogs();
}

const QList<QUrl>& DialogSeam::OpenedUrls() {
    return Urls();
}

void DialogSeam::SetNextAnswer(QMessageBox::StandardButton answer) {
    NextAnswers().push_back(answer);
}

void DialogSeam::SetNextFileName(const QString& path, const QString& filter) {
    NextFileNames().push_back({path, filter});
}

const DialogSeam::FileRequest& DialogSeam::LastFileRequest() {
    return LastRequest();
}

const QStringList& DialogSeam::ShownTexts() {
    return Shown();
}

void DialogSeam::SetRealFileDialogs(bool on) {
    RealFileDialogs() = on;
}

void DialogSeam::Reset() {
    RealFileDialogs() = false;
    NextAnswers().clear();
    NextFileNames().clear();
    NextDialogs().clear();
    Shown().clear();
    Dialogs().clear();
    Urls().clear();
    LastRequest() = {};
}

}  // namespace corvane::gui
