// The hand-over of an event to the companion ephemeris program.
#include <QTableView>

#include "gui/send_to_zr_dialogs.hpp"
#include "gui/table_form.hpp"
#include "gui/window_context.hpp"

namespace corvane::gui {

void TableForm::actRunInZRExecute() {
    const WindowContext& context = Context();
    const ApplicationObjects& objects = context.Objects;
    const THandoverEnvironment environment{objects.Paths, objects.DeltaT, objects.Lookup, context.CompanionPort};
    const QModelIndex current = Grid()->currentIndex();
    ExecRunInZR(this, Table(), current.isValid() ? current.column() : -1, context.SendToZRDlg,
                context.SendToZRShortDlg, environment);
}

}  // namespace corvane::gui
