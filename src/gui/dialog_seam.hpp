#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace corvane::gui {

// The program's caption of message boxes, file dialogs' owner title and the application title.
inline const QString kApplicationTitle = QStringLiteral("Corvane Astronomical Tables");

// Every modal message, question and file choice of the tables program goes through here, so that
// tests can answer them (the next answer or file name queued beforehand) and read what was shown.
// Without a queued answer on a platform without a person in front of it (offscreen, minimal), a box
// is not shown: it is recorded and answered with its default, so no test waits on a modal loop.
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
    static void Reset();
    // True when no person can answer a modal box (offscreen or minimal platform).
    static bool Unattended();
    // Shows Qt's own (non-native) file dialogs even where nobody can answer them, for a test that
    // drives the real dialog itself; queued file names still come first. Reset() turns it off.
    static void SetRealFileDialogs(bool on);
};

}  // namespace corvane::gui
