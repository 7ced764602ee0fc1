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
#include <utility>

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

TDataSelectionDlg::TDataSelectionDlg(TDataSelectionRules& rules, QWidget* parent)
    : QDialog(parent), rules_(rules) {
    setWindowTitle(ToQString(TDataSelectionRules::kCaption));
}

void TDataSelectionDlg::Build(const QString& timeRangeTitle, std::vector<CheckListSpec> lists,
                              SarosSpec saros) {
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);  // fixed dialog border

    auto* range = new QGroupBox(timeRangeTitle, this);
    auto* grid = new QGridLayout(range);
    start_ = MakeNumberEdit(range, "StartEdit");
    stop_ = MakeNumberEdit(range, "StopEdit");
    grid->addWidget(new QLabel(QStringLiteral("Start"), range), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Stop"), range), 0, 1);
    grid->addWidget(start_, 1, 0);
    grid->addWidget(stop_, 1, 1);
    main->addWidget(range);
    BindYearEdit(start_, rules_.StartEdit());
    BindYearEdit(stop_, rules_.StopEdit());

    for (CheckListSpec& list : lists) {
        auto* box = new QGroupBox(list.Title, this);
        auto* boxLayout = new QVBoxLayout(box);
        QListWidget* widget = MakeCheckList(box, *list.Items);
        boxLayout->addWidget(widget);
        main->addWidget(box);
        lists_.push_back({std::move(list), widget});
    }
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        QListWidget* widget = lists_[i].Widget;
        connect(widget, &QListWidget::itemChanged, this, [this, i, widget](QListWidgetItem* item) {
            const int row = widget->row(item);
            if (row < 0) return;
            lists_[i].Spec.Click(static_cast<std::size_t>(row), item->checkState() == Qt::Checked);
            ShowChecks(lists_[i]);
        });
    }

    if (saros.Rules != nullptr) {
        sarosRules_ = saros.Rules;
        auto* box = new QGroupBox(saros.Title, this);
        auto* row = new QHBoxLayout(box);
        saros_ = MakeNumberEdit(box, "SarosEdit");
        row->addWidget(new QLabel(QStringLiteral("Saros number"), box));
        row->addWidget(saros_);
        row->addStretch(1);
        main->addWidget(box);
        connect(saros_, &QLineEdit::editingFinished, this, &TDataSelectionDlg::ReadSaros);
    }

    main->addLayout(MakeOkCancelRow(this, ok_, cancel_, false));
    ShowEdits();
    FocusAndSelect(start_);
}

QListWidget* TDataSelectionDlg::CheckList(std::size_t index) const {
    return index < lists_.size() ? lists_[index].Widget : nullptr;
}

QListWidget* TDataSelectionDlg::ListFor(TDialogFocus focus) const {
    for (const BoundList& list : lists_)
        if (list.Spec.Focus == focus) return list.Widget;
    return nullptr;
}

// The rules decide what a click means; the boxes then show what the rules hold.
void TDataSelectionDlg::ShowChecks(const BoundList& list) {
    const QSignalBlocker block(list.Widget);
    const std::vector<TCheckItem>& items = *list.Spec.Items;
    for (int row = 0; row < list.Widget->count() && static_cast<std::size_t>(row) < items.size(); ++row)
        list.Widget->item(row)->setCheckState(items[static_cast<std::size_t>(row)].Checked ? Qt::Checked
                                                                                           : Qt::Unchecked);
}

void TDataSelectionDlg::ReadSaros() {
    sarosRules_->SetSarosText(saros_->text().toStdString());
    sarosRules_->ReadSarosEdit();
    saros_->setText(ToQString(sarosRules_->SarosText()));
}

void TDataSelectionDlg::ShowEdits() {
    ShowYearEdit(start_, rules_.StartEdit());
    ShowYearEdit(stop_, rules_.StopEdit());
    if (saros_ != nullptr) saros_->setText(ToQString(sarosRules_->SarosText()));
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
    // OK reads every edit itself (Return does not leave the edit first).
    rules_.StartEdit().SetText(start_->text().toStdString());
    rules_.StopEdit().SetText(stop_->text().toStdString());
    if (saros_ != nullptr) sarosRules_->SetSarosText(saros_->text().toStdString());
    const TDialogOutcome refusal = rules_.OK();
    ShowEdits();  // read values and the swap
    if (!refusal) {
        QDialog::accept();
        return;
    }
    TMessageDlg::Show(this, ToQString(refusal->Message));
    MoveFocus(refusal->Focus);
}

// ---- the eight dialogs ----

TDataSelectionDlg1::TDataSelectionDlg1(TDataSelectionDlg1Rules& rules, QWidget* parent)
    : TDataSelectionDlg(rules, parent) {
    setObjectName(QStringLiteral("TDataSelectionDlg1"));
    Build(QStringLiteral("Time range"),
          {{QStringLiteral("Bodies"), &rules.BodyList.Items(),
            [&rules](std::size_t i, bool on) { rules.BodyList.Click(i, on); }, TDialogFocus::dfBodyList}});
}

TDataSelectionDlg2::TDataSelectionDlg2(TDataSelectionDlg2Rules& rules, QWidget* parent)
    : TDataSelectionDlg(rules, parent) {
    setObjectName(QStringLiteral("TDataSelectionDlg2"));
    Build(QStringLiteral("Time range"),
          {{QStringLiteral("Bodies"), &rules.BodyList.Items(),
            [&rules](std::size_t i, bool on) { rules.BodyList.Click(i, on); }, TDialogFocus::dfBodyList},
           {QString(), &rules.SideList.Items(),
            [&rules](std::size_t i, bool on) { rules.SideList.Click(i, on); }, TDialogFocus::dfKindList}});
}

TDataSelectionDlg3::TDataSelectionDlg3(TDataSelectionDlg3Rules& rules, QWidget* parent)
    : TDataSelectionDlg(rules, parent) {
    setObjectName(QStringLiteral("TDataSelectionDlg3"));
    Build(QStringLiteral("Time range"),
          {{QStringLiteral("Phases"), &rules.PhaseItems(),
            [&rules](std::size_t i, bool on) { rules.ClickPhase(i, on); }, TDialogFocus::dfPhaseList}});
}

TDataSelectionDlg4::TDataSelectionDlg4(TDataSelectionDlg4Rules& rules, QWidget* parent)
    : TDataSelectionDlg(rules, parent) {
    setObjectName(QStringLiteral("TDataSelectionDlg4"));
    Build(QStringLiteral("Time range"),
          {{QStringLiteral("Bodies"), &rules.BodyList.Items(),
            [&rules](std::size_t i, bool on) { rules.BodyList.Click(i, on); }, TDialogFocus::dfBodyList},
           {QString(), &rules.KindList.Items(),
            [&rules](std::size_t i, bool on) { rules.KindList.Click(i, on); }, TDialogFocus::dfKindList}});
}

TDataSelectionDlg5::TDataSelectionDlg5(TDataSelectionDlg5Rules& rules, QWidget* parent)
    : TDataSelectionDlg(rules, parent) {
    setObjectName(QStringLiteral("TDataSelectionDlg5"));
    Build(QStringLiteral("Time range"),
          {{QStringLiteral("Bodies"), &rules.BodyList.Items(),
            [&rules](std::size_t i, bool on) { rules.BodyList.Click(i, on); }, TDialogFocus::dfBodyList},
           {QString(), &rules.KindList.Items(),
            [&rules](std::size_t i, bool on) { rules.KindList.Click(i, on); }, TDialogFocus::dfKindList}});
}

TDataSelectionDlg6::TDataSelectionDlg6(TDataSelectionDlg6Rules& rules, QWidget* parent)
    : TDataSelectionDlg(rules, parent) {
    setObjectName(QStringLiteral("TDataSelectionDlg6"));
    Build(QStringLiteral("Time range"),
          {{QStringLiteral("Conjunctions"), &rules.PairItems(),
            [&rules](std::size_t i, bool on) { rules.ClickPair(i, on); }, TDialogFocus::dfPairList}});
}

TDataSelectionDlg8::TDataSelectionDlg8(TDataSelectionDlg8Rules& rules, QWidget* parent)
    : TDataSelectionDlg(rules, parent) {
    setObjectName(QStringLiteral("TDataSelectionDlg8"));
    Build(QStringLiteral("Time range"),
          {{QStringLiteral("Eclipse Types"), &rules.TypeItems(),
            [&rules](std::size_t i, bool on) { rules.ClickType(i, on); }, TDialogFocus::dfTypeList}},
          {QStringLiteral("Saros"), &rules});
}

TDataSelectionDlg9::TDataSelectionDlg9(TDataSelectionDlg9Rules& rules, QWidget* parent)
    : TDataSelectionDlg(rules, parent) {
    setObjectName(QStringLiteral("TDataSelectionDlg9"));
    Build(QStringLiteral(" Time range "),
          {{QStringLiteral(" Eclipse Types "), &rules.TypeItems(),
            [&rules](std::size_t i, bool on) { rules.ClickType(i, on); }, TDialogFocus::dfTypeList}},
          {QStringLiteral(" Saros "), &rules});
}

std::unique_ptr<TDataSelectionDlg> CreateDataSelectionDlg(TDataSelectionRules& rules, QWidget* parent) {
    if (auto* r = dynamic_cast<TDataSelectionDlg1Rules*>(&rules))
        return std::make_unique<TDataSelectionDlg1>(*r, parent);
    if (auto* r = dynamic_cast<TDataSelectionDlg2Rules*>(&rules))
        return std::make_unique<TDataSelectionDlg2>(*r, parent);
    if (auto* r = dynamic_cast<TDataSelectionDlg3Rules*>(&rules))
        return std::make_unique<TDataSelectionDlg3>(*r, parent);
    if (auto* r = dynamic_cast<TDataSelectionDlg4Rules*>(&rules))
        return std::make_unique<TDataSelectionDlg4>(*r, parent);
    if (auto* r = dynamic_cast<TDataSelectionDlg5Rules*>(&rules))
        return std::make_unique<TDataSelectionDlg5>(*r, parent);
    if (auto* r = dynamic_cast<TDataSelectionDlg6Rules*>(&rules))
        return std::make_unique<TDataSelectionDlg6>(*r, parent);
    if (auto* r = dynamic_cast<TDataSelectionDlg8Rules*>(&rules))
        return std::make_unique<TDataSelectionDlg8>(*r, parent);
    if (auto* r = dynamic_cast<TDataSelectionDlg9Rules*>(&rules))
        return std::make_unique<TDataSelectionDlg9>(*r, parent);
    return nullptr;
}

}  // namespace corvane::gui
