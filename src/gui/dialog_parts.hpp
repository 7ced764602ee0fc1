#pragma once

#include <QString>

#include <string_view>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace corvane {
class TYearEdit;
}

namespace corvane::gui {

// Small pieces the dialogs share.

inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "OK" (default) and "Cancel" (Escape) side by side, wired to accept and reject; `alignLeft` puts
// them at the bottom left, otherwise at the bottom right. Also gives the dialog its F1 help
// (AddDialogHelp: the topic of its object name).
QBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, bool alignLeft);

// An edit for a year or a number, wide enough for "-3000.00" and a little more.
QLineEdit* MakeNumberEdit(QWidget* parent, const char* objectName);

// Binds a year edit to its rules: shows the rules' text now, and on leaving the edit (or Return)
// hands the typed text to the rules and shows what they hold then: the year read, or the previous
// one when the text was no year of the span. Every dialog with year edits uses this one binding.
void BindYearEdit(QLineEdit* widget, TYearEdit& edit);
// Shows the text of a year edit's rules (after OK read it or swapped start and stop).
void ShowYearEdit(QLineEdit* widget, const TYearEdit& edit);

// Gives the focus to an edit with its whole text selected, as the dialogs do when they open and
// when a refusal sends the user back to it.
void FocusAndSelect(QLineEdit* edit);

// Puts a window in the middle of the screen it is on (the settings dialogs open there).
void CentreOnScreen(QWidget* window);

}  // namespace corvane::gui
