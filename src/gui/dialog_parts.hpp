#pragma once

#include <utility>
#include <vector>

#include "gui/qt_text.hpp"

class QBoxLayout;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

namespace corvane {
class LineEditRules;
}

namespace corvane::gui {

// Small pieces the dialogs share.

// "OK" (default) and "Cancel" (Escape) side by side, wired to accept and reject; `alignLeft` puts
// them at the bottom left, otherwise at the bottom right. Also gives the dialog its F1 help
// (AddDialogHelp: the topic of its object name).
QBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, bool alignLeft);

// An edit for a year or a number, wide enough for "-3000.00" and a little more.
QLineEdit* MakeNumberEdit(QWidget* parent, const char* objectName);

// The edits of a dialog bound to their rules (years, the Saros number); every dialog with edits
// uses this one binding.
class EditBindings {
  public:
    // Shows the rules' text now, and on leaving the edit (or Return) hands the typed text to the
    // rules, which read it, and shows what they hold then (the previous year for a text that is no
    // year of the span).
    void Bind(QLineEdit* widget, LineEditRules& edit);
    // Before OK: every typed text to its rules (Return does not leave the edit first).
    void Hand() const;
    // After OK: every edit shows what its rules hold (values read, start and stop swapped).
    void Show() const;

  private:
    std::vector<std::pair<QLineEdit*, LineEditRules*>> edits_;
};

// Gives the focus to an edit with its whole text selected, as the dialogs do when they open and
// when a refusal sends the user back to it.
void FocusAndSelect(QLineEdit* edit);

// Puts a window in the middle of the screen it is on (the settings dialogs open there).
void CentreOnScreen(QWidget* window);

}  // namespace corvane::gui
