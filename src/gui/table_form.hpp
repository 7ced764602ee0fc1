#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>

#include <array>
#include <initializer_list>
#include <memory>

#include "documents/table_window.hpp"
#include "documents/window_placement.hpp"

class QAction;
class QLabel;
class QMenu;
class QProgressDialog;
class QTableView;

namespace corvane::gui {

class EventTableModel;
class ChartForm;
class TwoRowHeaderView;
struct WindowContext;

// The frame of the ten table windows TForm_00 .. TForm_09: one class, the per-table differences
// (columns, headers, captions, panel widths, dialogs) read from the table's catalogue entry.
// The window binds its grid to the core's event table; closing only hides it. What it reads from
// the program comes with its context; what it asks of the program it says with its signals.
class TableForm : public QMainWindow {
    Q_OBJECT

  public:
    TableForm(TTableWindow& window, const WindowContext& context);
    ~TableForm() override;

    int Number() const { return window_.Table.Number(); }
    EventTable& Table() { return window_.Table; }
    const EventTable& Table() const { return window_.Table; }
    TTableWindow& TableWindow() { return window_; }
    const WindowContext& Context() const { return context_; }
    QTableView* Grid() const { return grid_; }
    EventTableModel* Model() const { return model_; }
    // The window's actions by object name ("actGoto", "actRunInZR", ...); nullptr for none.
    QAction* Action(const QString& objectName) const;
    // The text of status-bar panel 0 .. 4.
    QString StatusPanelText(int panel) const;

    // Re-runs the query; a rejected statement is reported in a message box.
    void Calculate();
    // Applies a whole result again: headers, station columns, widths, current row, status bar.
    void RefreshFromTable();
    void UpdateStatusBar();
    // Makes the grid's current row follow the table's current row.
    void ShowCurrentRow();
    // Enables or disables actRunInZR.
    void SetZRAvailable(bool available);
    // Takes the window's placement (rectangle, state, visibility) from and to its table window.
    // The rectangle applied is the stored one fitted to the screens and, where it would overlap
    // the main window, moved beside it; what is stored is what the window really has.
    void ApplyPlacement();
    void StorePlacement();
    // Before a hidden window is shown: moves it beside the main window when it would open over it.
    void KeepClearOfMainWindow();
    // The window's position in the main window's list (its cascade step beside the main window).
    int ListPosition() const;

    // --- Action handlers ---
    void actFirstExecute();
    void actGotoExecute();
    void actLastExecute();
    void actSortExecute();
    void actDataSelectionExecute();
    void actDocumentationExecute();
    void actCloseExecute();
    // Export, printing and the clipboard (table_form_report.cpp).
    void actPrintExecute();
    void actExportExecute();
    void actCopyToClipboardExecute();
    // The hand-over to the companion program (table_form_handover.cpp).
    void actRunInZRExecute();
    // Opens (or brings up) the chart window of the result.
    void actChartExecute();
    // Windows 08 and 09: the map of the current row's eclipse in a window of its own.
    void actMapExecute();
    // The chart window; nullptr until "Chart..." first opened it.
    ChartForm* ChartWindow() const { return chart_.get(); }

    // How long a computation of the local columns over all rows runs before its progress dialog
    // (with Cancel) appears; tests shorten it.
    void SetLocalProgressDelay(int milliseconds) { localProgressDelay_ = milliseconds; }

    // A press on the status bar at x (window coordinates of the status bar): panel actions.
    void StatusBarPressed(int x);
    // The panel under x (0 .. 4) as the panels are laid out side by side from the bar's left edge,
    // or -1 right of all of them.
    int StatusPanelAt(int x) const;

  signals:
    // The help topic of `keyword` is asked for (Documentation here, or in its chart or map window).
    void HelpRequested(const QString& keyword);
    // A click on the time scale's panel: every window to the other time scale.
    void TimeScaleToggled();
    // The window was hidden (closed) by the user or the program.
    void Hidden();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QAction* MakeAction(const char* name, const QString& caption, const QKeySequence& shortcut,
                        const QString& hint, const char* icon, void (TableForm::*handler)());
    void CreateActions();
    // Moves and sizes the window to `wanted` (its frame's place, its own size) fitted to the screens
    // and beside the main window where it would overlap it.
    void PlaceClearOfMainWindow(const TScreenRect& wanted);
    // Adds the named actions in order to a toolbar or menu; "|" is a separator.
    void AddActions(QWidget* target, std::initializer_list<const char*> names);
    void CreateToolBar();
    void CreateGrid();
    void CreateStatusBar();
    void CreateContextMenu();
    void FitColumnWidths();
    void ReportError(const std::exception& e);
    // What the table could not do as asked (a cancelled search or order), in a message box.
    void ShowLocalNotice();
    // The progress of a local computation over all rows, with Cancel (false).
    bool LocalProgress(int done, int total);

    TTableWindow& window_;
    const WindowContext& context_;
    EventTableModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    TwoRowHeaderView* header_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    std::array<QLabel*, 5> panels_{};
    bool syncingRow_ = false;
    std::unique_ptr<ChartForm> chart_;
    std::unique_ptr<QProgressDialog> localProgress_;
    QElapsedTimer localClock_;
    qint64 localShown_ = 0;
    int localProgressDelay_ = 300;
};

}  // namespace corvane::gui
