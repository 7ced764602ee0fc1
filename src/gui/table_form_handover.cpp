// The hand-over of an event to the companion ephemeris program.
#include <QTableView>

#include "gui/send_to_zr_dialogs.hpp"
#include "gui/table_form.hpp"
#include "gui/window_context.hpp"

namespace corvane::gui {

void TTableForm::actRunInZRExecute() {
    const TWindowContext& context = Context();
    const TApplicationObjects& objects = context.Objects;
    const THandoverEnvironment environment{objects.Paths, objects.DeltaT, objects.Lookup, context.CompanionPort};
    const QModelIndex current = Grid()->currentIndex();
    ExecRunInZR(this, Table(), current.isValid() ? current.column() : -1, context.SendToZRDlg,
                context.SendToZRShortDlg, environment);
}

}  // namespace corvane::gui
