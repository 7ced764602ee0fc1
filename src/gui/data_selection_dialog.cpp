#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "gui/dialog_parts.hpp"
#include "gui/table_dialog_widgets.hpp"

namespace corvane::gui {

namespace {

// A check list sized to show all its items without scrolling.
QListWidget* MakeCheckList(QWidget* parent, const std::vector<TCheckItem>& items) {
    auto* list = new QListWidget(parent);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const TCheckItem& item : items) {
        auto* row = new QListWidgetItem(ToQString(item.Caption), list);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        row->setCheckState(item.Checked ? Qt::Checked : Qt::Unchecked);
    }
    const int rows = std::max(1, list->count());
    const int rowHeight = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height() + 4;
    list->setFixedHeight(rows * rowHeight + 2 * list->frameWidth() + 2);
    list->setMinimumWidth(std::max(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8, 150));
    return list;
}

}  // namespace

TDataSelectionDlg::TDataSelectionDlg(DataSelectionRules& rules, QWidget* parent)
    : QDialog(parent), rules_(rules) {
    setObjectName(ToQString(rules.DialogClass()));
    setWindowTitle(ToQString(DataSelectionRules::kCaption));
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);  // fixed dialog border

    auto* range = new QGroupBox(ToQString(rules.TimeRangeTitle()), this);
    auto* grid = new QGridLayout(range);
    start_ = MakeNumberEdit(range, "StartEdit");
    stop_ = MakeNumberEdit(range, "StopEdit");
    grid->addWidget(new QLabel(QStringLiteral("Start"), range), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Stop"), range), 0, 1);
    grid->addWidget(start_, 1, 0);
    grid->addWidget(stop_, 1, 1);
    main->addWidget(range);
    edits_.Bind(start_, rules_.StartEdit());
    edits_.Bind(stop_, rules_.StopEdit());

    for (const SelectionList& list : rules_.CheckLists()) {
        auto* box = new QGroupBox(ToQString(list.Title), this);
        auto* boxLayout = new QVBoxLayout(box);
        QListWidget* widget = MakeCheckList(box, list.List->Items());
        boxLayout->addWidget(widget);
        main->addWidget(box);
        lists_.push_back({list, widget});
    }
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        QListWidget* widget = lists_[i].Widget;
        connect(widget, &QListWidget::itemChanged, this, [this, i, widget](QListWidgetItem* item) {
            const int row = widget->row(item);
            if (row < 0) return;
            lists_[i].Selection.List->Click(static_cast<std::size_t>(row), item->checkState() == Qt::Checked);
            ShowChecks(lists_[i]);
        });
    }

    for (const SelectionEdit& edit : rules_.Edits()) {
        auto* box = new QGroupBox(ToQString(edit.Title), this);
        auto* row = new QHBoxLayout(box);
        QLineEdit* widget = MakeNumberEdit(box, std::string(edit.Name).c_str());
        row->addWidget(new QLabel(ToQString(edit.Label), box));
        row->addWidget(widget);
        row->addStretch(1);
        main->addWidget(box);
        edits_.Bind(widget, *edit.Edit);
        otherEdits_.push_back(widget);
    }

    main->addLayout(MakeOkCancelRow(this, ok_, cancel_, false));
    FocusAndSelect(start_);
}

QLineEdit* TDataSelectionDlg::SarosEdit() const {
    for (QLineEdit* edit : otherEdits_)
        if (edit->objectName() == QLatin1String("SarosEdit")) return edit;
    return nullptr;
}

QListWidget* TDataSelectionDlg::CheckList(std::size_t index) const {
    return index < lists_.size() ? lists_[index].Widget : nullptr;
}

QListWidget* TDataSelectionDlg::ListFor(TDialogFocus focus) const {
    for (const BoundList& list : lists_)
        if (list.Selection.Focus == focus) return list.Widget;
    return nullptr;
}

// The rules decide what a click means; the boxes then show what the rules hold.
void TDataSelectionDlg::ShowChecks(const BoundList& list) {
    const QSignalBlocker block(list.Widget);
    const std::vector<TCheckItem>& items = list.Selection.List->Items();
    for (int row = 0; row < list.Widget->count() && static_cast<std::size_t>(row) < items.size(); ++row)
        list.Widget->item(row)->setCheckState(items[static_cast<std::size_t>(row)].Checked ? Qt::Checked
                                                                                           : Qt::Unchecked);
}

void TDataSelectionDlg::MoveFocus(TDialogFocus focus) {
    if (focus == TDialogFocus::dfUnchanged) return;
    if (focus == TDialogFocus::dfStartEdit) {
        FocusAndSelect(start_);
        return;
    }
    if (QListWidget* list = ListFor(focus)) list->setFocus(Qt::OtherFocusReason);
}

void TDataSelectionDlg::accept() {
    edits_.Hand();
    const TDialogOutcome refusal = rules_.OK();
    edits_.Show();  // read values and the swap
    if (!refusal) {
        QDialog::accept();
        return;
    }
    TMessageDlg::Show(this, ToQString(refusal->Message));
    MoveFocus(refusal->Focus);
}

}  // namespace corvane::gui
