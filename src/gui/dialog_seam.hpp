#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QDialog;
class QWidget;

namespace corvane::gui {

// The program's caption of message boxes, file dialogs' owner title and the application title.
inline const QString kApplicationTitle = QStringLiteral("Corvane Astronomical Tables");

// Every modal message, question, file choice and dialog of the tables program, and every page it
// hands to the desktop, goes through here, so that tests can answer them (the next answer, file
// name or dialog answer queued beforehand) and read what was shown. A program without a person in
// front of it (the test programs, the fuzzers) says so once with SetUnattended: then what has no
// queued answer is recorded and answered by default (a box with its default button, a file dialog
// and a dialog cancelled, a page not opened), so that nothing waits on a modal loop.
class DialogSeam {
  public:
    // A message box captioned kApplicationTitle with one OK button.
    static void Message(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);
    // An error that reached the event loop: shown like Message with the critical icon.
    static void Error(QWidget* parent, const QString& text);
    // A question with the given buttons; returns the button chosen (`fallback` when answered by default).
    static QMessageBox::StandardButton Ask(QWidget* parent, const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton fallback,
                                           QMessageBox::Icon icon = QMessageBox::Question);
    // File and folder choices: the chosen path, or empty when cancelled. `selectedFilter` is in/out.
    static QString OpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filters, QString* selectedFilter = nullptr);
    // `options` as QFileDialog takes them (DontConfirmOverwrite when the caller asks itself or never asks).
    static QString SaveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                const QString& filters, QString* selectedFilter = nullptr,
                                QFileDialog::Options options = {});
    static QString ExistingFolder(QWidget* parent, const QString& caption, const QString& folder);
    // A dialog of the program's own that only reports `text` and closes with OK (the message dialog
    // through which the table windows' dialogs refuse input): recorded and answered like Message.
    static void Report(QDialog& dialog, const QString& text);
    // Any other modal dialog, the program's own or Qt's (preview, page set-up, print, About): runs
    // it and returns its result (QDialog::Accepted or QDialog::Rejected).
    static int Exec(QDialog& dialog);
    // Hands a page or file to the desktop's program for it (a web page, an exported file).
    static void OpenUrl(const QUrl& url);

    // --- For tests ---
    static void SetNextAnswer(QMessageBox::StandardButton answer);
    // Also answers ExistingFolder; "" = cancel. A non-empty `filter` is the filter the user chose.
    static void SetNextFileName(const QString& path, const QString& filter = QString());
    // What the last file or folder dialog was opened with.
    struct FileRequest {
        QString Caption;
        QString Folder;  // start folder or proposed path
        QString Filters;
        QString SelectedFilter;
        QFileDialog::Options Options;
    };
    static const FileRequest& LastFileRequest();
    // Texts of all messages and questions so far (newest last), and clearing them with the queues.
    static const QStringList& ShownTexts();
    // The next dialog that Exec runs is given to `answer` instead of a person: it may read the
    // dialog, fill in its fields, press its buttons or run it itself, and returns its result.
    using DialogAnswer = std::function<int(QDialog&)>;
    static void SetNextDialog(DialogAnswer answer);
    // Drops the dialog answers no dialog took.
    static void ClearNextDialogs();
    // Window titles of the dialogs Exec ran, and the pages handed to the desktop (newest last).
    static const QStringList& ShownDialogs();
    static const QList<QUrl>& OpenedUrls();
    // Clears the queues and the records (not the unattended mode).
    static void Reset();
    // Nobody answers modal boxes in this process: set once by a program that runs without a person.
    static void SetUnattended(bool on);
    static bool Unattended();
    // Shows Qt's own (non-native) file dialogs even where nobody can answer them, for a test that
    // drives the real dialog itself; queued file names still come first. Reset() turns it off.
    static void SetRealFileDialogs(bool on);
};

}  // namespace corvane::gui
