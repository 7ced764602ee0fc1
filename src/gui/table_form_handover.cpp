// The hand-over of an event to the companion ephemeris program.
#include <QTableView>

#include "gui/main_form.hpp"
#include "gui/send_to_zr_dialogs.hpp"
#include "gui/table_form.hpp"

namespace corvane::gui {

void TTableForm::actRunInZRExecute() {
    TMainForm& main = MainForm();
    const TApplicationObjects& objects = main.Objects();
    const THandoverEnvironment environment{objects.Paths, objects.DeltaT, objects.Lookup,
                                           main.CompanionPort()};
    const QModelIndex current = Grid()->currentIndex();
    ExecRunInZR(this, Table(), current.isValid() ? current.column() : -1, main.SendToZRDlg(),
                main.SendToZRShortDlg(), environment);
}

}  // namespace corvane::gui
