// Export, printing and the clipboard of the table windows.
#include "gui/table_form.hpp"

namespace corvane::gui {

void TTableForm::actPrintExecute() {}

void TTableForm::actExportExecute() {}

void TTableForm::actCopyToClipboardExecute() {}

}  // namespace corvane::gui
