#pragma once

#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "documents/window_placement.hpp"
#include "documents/workspace.hpp"
#include "gui/window_context.hpp"
#include "handover/companion_port.hpp"

class QAction;
class QActionGroup;
class QPushButton;

namespace corvane::gui {

class TableForm;
class TPathToZRDlg;
class TSendToZRDlg;
class TSendToZRShortDlg;
class SessionPrinter;

// The main window of the tables program: a small tool window with ten table buttons and the
// menus that act on all tables. Its state lives in the workspace it owns; it only presents it.
class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    // Creates the window as the program's start-up does: settings, database, the ten hidden table
    // windows and the start document (`startArgument`: the first command-line argument, if any, as
    // the bytes the program was given: a file name need not be valid UTF-8).
    // Messages go through the dialog seam. When the database does not open, DatabaseOpen() is
    // false and no table window exists; the caller then ends the program.
    TMainForm(const ApplicationObjects& objects, const std::optional<std::string>& startArgument);
    ~TMainForm() override;

    Workspace& workspace() { return workspace_; }
    // The session's printer, which every table window's preview, printing and PDF use.
    SessionPrinter& SharedPrinter() { return *printer_; }
    const ApplicationObjects& Objects() const { return objects_; }
    bool DatabaseOpen() const { return workspace_.DatabaseOpen(); }
    // The table window of table `number`, or nullptr when it does not exist.
    TableForm* Form(int number) const;
    QPushButton* TableButton(int position) const;
    QAction* Action(const QString& objectName) const;
    // The main window's frame on the screen (before it is first shown: where it will stand, with
    // room for the window manager's frame), which no table window opens over.
    TScreenRect FrameRect() const;

    // --- What the table windows say (connected to their signals) ---
    void NotifyWindowClose(TableForm* form);
    // Shows the help topic of a keyword (main_form_help.cpp).
    void HTMLHelpKeyword(const QString& keyword);
    // The time scale of all ten windows (true: TD), recomputed under the progress window.
    void SetUseET(bool useET);
    bool UseET() const { return workspace_.UseET(); }
    void RecalculateAllTables();
    void SetZRAvailable(bool available);
    // The two hand-over dialogs, created once at start-up and keeping their state between uses,
    // and the port to the companion program (what the table windows' actRunInZR use).
    TSendToZRDlg& SendToZRDlg() { return *sendToZRDlg_; }
    TSendToZRShortDlg& SendToZRShortDlg() { return *sendToZRShortDlg_; }
    TCompanionPort& CompanionPort() { return *companionPort_; }

    // --- Documents ---
    void OpenFile(const QString& path);
    void LoadDocument(const QString& path);
    void SaveDocument(const QString& path);

    // --- Commands ---
    void UpdateTableButtons();
    void TableButtonClicked(int position);
    void ToggleTable(int position);
    void CloseAllTables();
    void actFileOpenExecute();
    void actFileSaveExecute();
    void actPrinterSetupExecute();
    void actFormattingExecute();
    void actDeltaTExecute();
    void actYourPlaceExecute();
    void actZRInstallationExecute();
    void actHelpQELonWebExecute();
    void actHelpAboutExecute();

    // The button colours: visible, hidden, absent.
    static constexpr unsigned kVisibleColour = 0xE0E0E0;
    static constexpr unsigned kHiddenColour = 0xC0C0C0;
    static constexpr unsigned kAbsentColour = 0x808080;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QAction* MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                        void (TMainForm::*handler)());
    void CreateMenus();
    void CreateButtons();
    void CreateTableForms();
    void ShowTimeScaleChecks();
    // Runs a workspace operation; a corvane::Error or XML error is shown and the program goes on.
    template <class F>
    bool Guarded(F&& operation);
    void ApplyWorkspaceToWindows();

    ApplicationObjects objects_;
    Workspace workspace_;
    // What the table windows read; it outlives them.
    std::unique_ptr<WindowContext> context_;
    std::array<std::unique_ptr<TableForm>, kTableCount> forms_;
    std::array<QPushButton*, kTableCount> buttons_{};
    std::array<QAction*, kTableCount> tableActions_{};
    QAction* actTimeScaleUT_ = nullptr;
    QAction* actTimeScaleET_ = nullptr;
    std::unique_ptr<TPathToZRDlg> pathToZRDlg_;
    std::unique_ptr<TSendToZRDlg> sendToZRDlg_;
    std::unique_ptr<TSendToZRShortDlg> sendToZRShortDlg_;
    std::unique_ptr<TCompanionPort> companionPort_;
    std::unique_ptr<SessionPrinter> printer_;
    bool destroying_ = false;
};

// The box of a database that does not open: the fixed first line, then the path and the reason,
// and for a missing file the command that computes it.
QString DatabaseErrorText(const std::string& path, const Workspace::TDatabaseFailure& failure,
                          const std::filesystem::path& programFile);

// The web page of the product, opened by "Corvane Astronomical Tables on the &web".
inline constexpr const char* kProductWebPage = "https://corvane.org/tables/";

}  // namespace corvane::gui
