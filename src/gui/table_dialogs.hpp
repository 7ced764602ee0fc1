#pragma once

class QCheckBox;
class QDialog;
class QWidget;

namespace corvane {
class EventTable;
}

namespace corvane::gui {

// The dialogs of a table window, each a small Qt dialog bound to its rules object in tables/
// (data selection 1 to 6, 8, 9, the time range, go-to, sort and the message dialog). Each function
// fills the dialog from the table as the window does, shows it modally over `parent` and, when it
// closes with OK, applies the result to the table (whose query then runs) and returns true.
// Cancel (or Escape) changes nothing and returns false. A statement that the database rejects
// raises corvane::Error from the table after the dialog has closed; the caller reports it.

// The data selection dialog of the table, or in window 05 the time-range dialog.
bool ExecDataSelection(QWidget* parent, EventTable& table);
// Where the table offers it (a place is set, not window 05): a check "Only events seen from ..."
// above the dialog's buttons, checked as the table's selection stands; nullptr where not offered.
QCheckBox* AddSeenFilterCheck(QDialog& dialog, const EventTable& table);
bool ExecGoto(QWidget* parent, EventTable& table);
// Window 05 has no sort dialog: false without showing anything. OK with no caption selected keeps
// the table's order and returns false.
bool ExecSort(QWidget* parent, EventTable& table);

}  // namespace corvane::gui
