#include "gui/table_dialogs.hpp"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/dialog_parts.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/table_dialog_widgets.hpp"
#include "tables/event_table.hpp"
#include "tables/window_dialog_rules.hpp"

namespace corvane::gui {

// ---- TMessageDlg ----

TMessageDlg::TMessageDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMessageDlg"));
    setWindowTitle(ToQString(kMessageDlgCaption));
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("MsgLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    label_->setFixedWidth(280);
    label_->setMinimumHeight(40);
    main->addWidget(label_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    main->addWidget(ok, 0, Qt::AlignHCenter);
}

void TMessageDlg::SetMsg(const QString& msg) {
    label_->setText(msg);
}

QString TMessageDlg::Msg() const {
    return label_->text();
}

void TMessageDlg::Show(QWidget* parent, const QString& msg) {
    TMessageDlg dialog(parent);
    dialog.SetMsg(msg);
    DialogSeam::Report(dialog, msg);
}

// ---- TTimeRangeDlg ----

TTimeRangeDlg::TTimeRangeDlg(TTimeRangeDlgRules& rules, QWidget* parent) : QDialog(parent), rules_(rules) {
    setObjectName(QStringLiteral("TTimeRangeDlg"));
    setWindowTitle(ToQString(TTimeRangeDlgRules::kCaption));
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    start_ = MakeNumberEdit(this, "StartEdit");
    stop_ = MakeNumberEdit(this, "StopEdit");
    grid->addWidget(new QLabel(QStringLiteral("Start"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Stop"), this), 0, 1);
    grid->addWidget(start_, 1, 0);
    grid->addWidget(stop_, 1, 1);
    main->addLayout(grid);
    QPushButton* cancel = nullptr;
    main->addLayout(MakeOkCancelRow(this, ok_, cancel, false));

    edits_.Bind(start_, rules_.StartEdit());
    edits_.Bind(stop_, rules_.StopEdit());
    FocusAndSelect(start_);
}

void TTimeRangeDlg::accept() {
    edits_.Hand();
    rules_.OK();  // never refuses
    edits_.Show();
    QDialog::accept();
}

// ---- TGotoDlg ----

TGotoDlg::TGotoDlg(TGotoDlgRules& rules, QWidget* parent) : QDialog(parent), rules_(rules) {
    setObjectName(QStringLiteral("TGotoDlg"));
    setWindowTitle(ToQString(TGotoDlgRules::kCaption));
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    epoch_ = MakeNumberEdit(this, "EpochEdit");
    main->addWidget(new QLabel(QStringLiteral("Year Number"), this));
    main->addWidget(epoch_);
    QPushButton* cancel = nullptr;
    main->addLayout(MakeOkCancelRow(this, ok_, cancel, false));
    edits_.Bind(epoch_, rules_.EpochEdit());
    FocusAndSelect(epoch_);
}

void TGotoDlg::accept() {
    edits_.Hand();
    rules_.OK();  // never refuses
    edits_.Show();
    QDialog::accept();
}

// ---- TSortDlg ----

TSortDlg::TSortDlg(TSortDlgRules& rules, QWidget* parent) : QDialog(parent), rules_(rules) {
    setObjectName(QStringLiteral("TSortDlg"));
    setWindowTitle(ToQString(TSortDlgRules::kCaption));
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    auto* orderBox = new QGroupBox(QStringLiteral("order by"), this);
    auto* orderLayout = new QVBoxLayout(orderBox);
    captions_ = new QListWidget(orderBox);
    captions_->setObjectName(QStringLiteral("CaptionList"));
    for (const std::string& caption : rules_.Captions()) captions_->addItem(ToQString(caption));
    const int rows = std::max(captions_->count(), 1);
    const int rowHeight = captions_->count() > 0 ? captions_->sizeHintForRow(0) : 18;
    captions_->setFixedHeight(std::min(rows, 12) * rowHeight + 2 * captions_->frameWidth() + 2);
    captions_->setMinimumWidth(std::max(captions_->sizeHintForColumn(0) + 40, 180));
    orderLayout->addWidget(captions_);
    main->addWidget(orderBox);

    auto* directionBox = new QGroupBox(this);
    auto* directionLayout = new QHBoxLayout(directionBox);
    ascending_ = new QRadioButton(QStringLiteral("ascending"), directionBox);
    ascending_->setObjectName(QStringLiteral("AscendingBtn"));
    descending_ = new QRadioButton(QStringLiteral("descending"), directionBox);
    descending_->setObjectName(QStringLiteral("DescendingBtn"));
    directionLayout->addWidget(ascending_);
    directionLayout->addWidget(descending_);
    main->addWidget(directionBox);

    QPushButton* cancel = nullptr;
    main->addLayout(MakeOkCancelRow(this, ok_, cancel, false));

    // The widgets show the order the window set; only then do user clicks reach the rules. The
    // caption list follows its selection, not its current row: a list that gets the focus with
    // nothing selected makes its first row current, which is no click on a caption.
    captions_->setCurrentRow(rules_.Selected());
    ascending_->setChecked(rules_.Ascending());
    descending_->setChecked(rules_.Descending());
    // A caption chosen while no direction is checked sorts ascending: the button shows it.
    const auto clickCaption = [this](int row) {
        rules_.ClickCaption(static_cast<std::size_t>(row));
        if (rules_.Ascending()) ascending_->setChecked(true);
        if (rules_.Descending()) descending_->setChecked(true);
    };
    connect(captions_, &QListWidget::itemSelectionChanged, this, [this, clickCaption] {
        const QList<QListWidgetItem*> selected = captions_->selectedItems();
        if (!selected.isEmpty()) clickCaption(captions_->row(selected.front()));
    });
    connect(captions_, &QListWidget::itemClicked, this,
            [this, clickCaption](QListWidgetItem* item) { clickCaption(captions_->row(item)); });
    connect(captions_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        rules_.ClickCaption(static_cast<std::size_t>(captions_->row(item)));
        accept();
    });
    connect(ascending_, &QRadioButton::clicked, this, [this] { rules_.ClickAscending(); });
    connect(descending_, &QRadioButton::clicked, this, [this] { rules_.ClickDescending(); });
    // With no caption selected the list would mark its first row as current when it gets the focus,
    // which reads like a choice; the checked direction (or OK) takes the focus then.
    if (rules_.Selected() >= 0) {
        captions_->setFocus(Qt::OtherFocusReason);
    } else if (rules_.Ascending() || rules_.Descending()) {
        (rules_.Ascending() ? ascending_ : descending_)->setFocus(Qt::OtherFocusReason);
    } else {
        ok_->setFocus(Qt::OtherFocusReason);
    }
}

// ---- what a table window does with them ----

QCheckBox* AddSeenFilterCheck(QDialog& dialog, const EventTable& table) {
    const std::string caption = table.SeenFilterCaption();
    auto* layout = qobject_cast<QBoxLayout*>(dialog.layout());
    if (caption.empty() || layout == nullptr) return nullptr;
    auto* check = new QCheckBox(ToQString(caption), &dialog);
    check->setObjectName(QStringLiteral("SeenOnlyCheck"));
    check->setChecked(table.State().SeenOnly);
    // Above the row of buttons, which comes last.
    layout->insertWidget(std::max(0, layout->count() - 1), check);
    return check;
}

bool ExecDataSelection(QWidget* parent, EventTable& table) {
    if (table.Definition().Selection == TSelectionKind::TimeRange) {
        TTimeRangeDlgRules rules = MakeTimeRangeDialog(table);
        TTimeRangeDlg dialog(rules, parent);
        if (DialogSeam::Exec(dialog) != QDialog::Accepted) return false;
        table.ApplyDataSelection(TimeRangeResult(table, rules));
        return true;
    }
    const std::unique_ptr<DataSelectionRules> rules = MakeDataSelectionDialog(table);
    if (!rules) return false;
    TDataSelectionDlg dialog(*rules, parent);
    QCheckBox* seen = AddSeenFilterCheck(dialog, table);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted) return false;
    TTableState result = DataSelectionResult(table, *rules);
    if (seen != nullptr) result.SeenOnly = seen->isChecked();
    table.ApplyDataSelection(result);
    return true;
}

bool ExecGoto(QWidget* parent, EventTable& table) {
    TGotoDlgRules rules = MakeGotoDialog(table);
    TGotoDlg dialog(rules, parent);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted) return false;
    table.SetPosition(rules.Epoch());
    return true;
}

bool ExecSort(QWidget* parent, EventTable& table) {
    std::optional<TSortDlgRules> rules = MakeSortDialog(table);
    if (!rules) return false;
    TSortDlg dialog(*rules, parent);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted) return false;
    // No caption selected leaves no order to apply: the window keeps its own.
    const std::optional<std::string> order = rules->OK();
    if (!order) return false;
    table.SetOrder(*order);
    return true;
}

}  // namespace corvane::gui
