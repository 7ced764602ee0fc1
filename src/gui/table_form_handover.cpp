// The hand-over of an event to the companion ephemeris program.
#include "gui/table_form.hpp"

namespace corvane::gui {

void TTableForm::actRunInZRExecute() {}

}  // namespace corvane::gui
