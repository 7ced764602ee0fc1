#pragma once

#include "legacy/converter_batch.hpp"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QUrl;

namespace corvane::converter {

// The application title; the application's error display shows it as its caption.
inline constexpr const char* kApplicationTitle = "zr ->zrx Converter";

// The converter's one window: a list of legacy files, the output folder and the report of the
// last run. Started with an input file and an existing output folder it converts that file by
// itself once it is shown and closes one second later (at once when it failed and nobody can
// answer the error).
class TMainForm : public QWidget {
    Q_OBJECT

  public:
    TMainForm(const legacy::TZRPaths& Paths, const std::vector<std::string>& Arguments);

    // Adds a path to the input list.
    void AddInput(const QString& Path);
    QStringList InputLines() const { return FInputLines; }
    QString ReportText() const;
    void SetOutputPath(const QString& Path);
    // Files dropped from the desktop: local ".zr", ".zrt" and ".qel" files join the input list.
    void AddDroppedFiles(const QList<QUrl>& Urls);

    // Runs the batch over the input list; false when an error ended it (after showing the error).
    bool Start();
    // Whether the last Start converted every input (false also after an error).
    bool LastRunConverted() const { return FLastRunConverted; }

    // Started with an input file and an existing output folder: report lines also go to standard
    // output and errors to standard error.
    bool CommandLineMode() const { return FCommandLineMode; }
    // The exit status of the program: 0, or 1 once the automatic run did not convert its file.
    int ExitStatus() const { return FExitStatus; }

    // Whether a person can answer a modal box. Without one (the offscreen and minimal platforms)
    // an error goes to standard error only, and an automatic run ends the program even after one.
    bool PersonPresent() const { return FPersonPresent; }
    void SetPersonPresent(bool Value) { FPersonPresent = Value; }

  protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void Idle();
    void AddFiles();
    void ClearList();
    void BrowseOutputPath();
    void ShowInputMenu(const QPoint& Pos);

    // File names are bytes; a name that is not UTF-8 does not survive the way through a QString, so
    // the lines keep the bytes they were given beside the text they show.
    void AddInputBytes(const std::string& Path);
    void SetOutputBytes(const std::string& Path);
    std::string OutputBytes() const;

    legacy::TZRPaths FPaths;
    QStringList FInputLines;
    std::vector<std::string> FInputBytes;
    std::string FOutputBytes;
    bool FAutoRun = false;
    bool FIdleScheduled = false;
    bool FCommandLineMode = false;
    bool FLastRunConverted = false;
    int FExitStatus = 0;
    bool FPersonPresent = true;

    QLabel* FFilesLabel;
    QLabel* FAddLink;
    QLabel* FClearLink;
    QPlainTextEdit* Input;
    QPlainTextEdit* Output;
    QLabel* FOutputLabel;
    QLineEdit* EOutputPath;
    QToolButton* FBrowse;
    QPushButton* FStart;
    QPushButton* FExit;
};

}  // namespace corvane::converter
