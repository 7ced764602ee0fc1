#include "gui/settings_dialogs.hpp"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/installation_paths.hpp"
#include "documents/settings_dialog_rules.hpp"
#include "gui/dialog_parts.hpp"
#include "gui/dialog_seam.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

namespace corvane::gui {

namespace {

// A radio group: a titled box with one button per item, the buttons in one exclusive group.
template <std::size_t N>
QGroupBox* MakeRadioGroup(QWidget* parent, std::string_view title,
                          const std::array<std::string_view, N>& items, std::vector<QRadioButton*>& buttons,
                          int selected) {
    auto* box = new QGroupBox(ToQString(title), parent);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        auto* button = new QRadioButton(ToQString(items[i]), box);
        group->addButton(button, static_cast<int>(i));
        layout->addWidget(button);
        buttons.push_back(button);
    }
    layout->addStretch(1);
    if (selected >= 0) buttons[static_cast<std::size_t>(selected)]->setChecked(true);
    return box;
}

// The loader's messages break lines with CR LF; a label wants LF only.
QString MessageText(const std::string& message) {
    QString text = ToQString(message);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

// ---- "Formatting" ----

TFormattingDlg::TFormattingDlg(TFormattingDlgRules& rules, QWidget* parent) : QDialog(parent), rules_(rules) {
    setObjectName(QStringLiteral("TFormattingDlg"));
    setWindowTitle(ToQString(TFormattingDlgRules::kCaption));
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    auto* groups = new QHBoxLayout;
    groups->addWidget(MakeRadioGroup(this, TFormattingDlgRules::kAngleCaption,
                                     TFormattingDlgRules::kAngleItems, angles_, rules_.AngleItem()));
    groups->addWidget(MakeRadioGroup(this, TFormattingDlgRules::kDateTimeCaption,
                                     TFormattingDlgRules::kDateTimeItems, dateTimes_, rules_.DateTimeItem()));
    main->addLayout(groups);
    QPushButton* cancel = nullptr;
    main->addLayout(MakeOkCancelRow(this, ok_, cancel, true));
    for (std::size_t i = 0; i < angles_.size(); ++i)
        connect(angles_[i], &QRadioButton::clicked, this,
                [this, i] { rules_.ClickAngleItem(static_cast<int>(i)); });
    for (std::size_t i = 0; i < dateTimes_.size(); ++i)
        connect(dateTimes_[i], &QRadioButton::clicked, this,
                [this, i] { rules_.ClickDateTimeItem(static_cast<int>(i)); });
}

QRadioButton* TFormattingDlg::AngleButton(int item) const {
    return item >= 0 && item < static_cast<int>(angles_.size()) ? angles_[static_cast<std::size_t>(item)]
                                                                : nullptr;
}

QRadioButton* TFormattingDlg::DateTimeButton(int item) const {
    return item >= 0 && item < static_cast<int>(dateTimes_.size())
               ? dateTimes_[static_cast<std::size_t>(item)]
               : nullptr;
}

void TFormattingDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

void TFormattingDlg::accept() {
    rules_.OK();
    QDialog::accept();
}

bool ExecFormattingDialog(QWidget* parent, TDisplayFormats& formats) {
    TFormattingDlgRules rules;
    rules.SetDateTimeFmt(formats.DateTimeFmt);
    rules.SetAngleFormat(formats.AngleFormat);
    TFormattingDlg dialog(rules, parent);
    if (DialogSeam::Exec(dialog) != QDialog::Accepted) return false;
    formats.DateTimeFmt = rules.DateTimeFmt();
    formats.AngleFormat = rules.AngleFormat();
    return true;
}

// ---- "delta T" ----

TDeltaTDlg::TDeltaTDlg(TDeltaTDlgRules& rules, QWidget* parent) : QDialog(parent), rules_(rules) {
    setObjectName(QStringLiteral("TDeltaTDlg"));
    setWindowTitle(ToQString(TDeltaTDlgRules::kCaption));
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    auto* box = new QGroupBox(ToQString(TDeltaTDlgRules::kGroupCaption), this);
    auto* boxLayout = new QVBoxLayout(box);
    files_ = new QListWidget(box);
    files_->setObjectName(QStringLiteral("FileList"));
    for (const std::string& name : rules_.FileNames()) files_->addItem(ToQString(name));
    files_->setFixedSize(340, 10 * files_->fontMetrics().lineSpacing() + 2 * files_->frameWidth() + 6);
    boxLayout->addWidget(files_);
    main->addWidget(box);

    internal_ = new QCheckBox(ToQString(rules_.CheckBoxCaption()), this);
    internal_->setObjectName(QStringLiteral("InternalTableBox"));
    internal_->setChecked(rules_.InternalTableChecked());
    main->addWidget(internal_);

    QPushButton* cancel = nullptr;
    main->addLayout(MakeOkCancelRow(this, ok_, cancel, true));

    ShowSelection();
    connect(files_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = files_->selectedItems();
        if (!selected.isEmpty()) rules_.ClickFile(static_cast<std::size_t>(files_->row(selected.front())));
    });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Load(rules_.DoubleClickFile(static_cast<std::size_t>(files_->row(item))));
    });
    connect(internal_, &QCheckBox::clicked, this,
            [this](bool checked) { rules_.ClickInternalTable(checked); });
    files_->setFocus(Qt::OtherFocusReason);
}

void TDeltaTDlg::ShowSelection() {
    const QSignalBlocker block(files_);
    files_->clearSelection();
    files_->setCurrentRow(rules_.SelectedFile());
    if (QListWidgetItem* item = files_->currentItem()) files_->scrollToItem(item);
}

void TDeltaTDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

void TDeltaTDlg::accept() {
    Load(rules_.OK());
}

void TDeltaTDlg::Load(const std::optional<std::string>& refusal) {
    if (!refusal) {
        QDialog::accept();
        return;
    }
    DialogSeam::Error(this, MessageText(*refusal));
    ShowSelection();  // the file in use, which stays
}

bool ExecDeltaTDialog(QWidget* parent, TDeltaTState& deltaT, const std::string& deltaTDir,
                      const std::string& installedDeltaTDir) {
    TDeltaTDlgRules rules(deltaT, deltaTDir, installedDeltaTDir);
    rules.Show();
    TDeltaTDlg dialog(rules, parent);
    return DialogSeam::Exec(dialog) == QDialog::Accepted;
}

// ---- "Corvane Ephemeris Installation" ----

struct TPathToZRDlg::Widgets {
    explicit Widgets(const TCompanionLookup& lookup) : Rules(lookup) {}
    TPathToZRDlgRules Rules;
    QCheckBox* AutoDetect = nullptr;
    QLineEdit* Folder = nullptr;
    QToolButton* Browse = nullptr;
    QLabel* Status = nullptr;
    QLabel* Link = nullptr;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

TPathToZRDlg::TPathToZRDlg(const TCompanionLookup& lookup, QWidget* parent)
    : QDialog(parent), w_(std::make_unique<Widgets>(lookup)) {
    setObjectName(QStringLiteral("TPathToZRDlg"));
    setWindowTitle(ToQString(TPathToZRDlgRules::kCaption));
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    w_->AutoDetect = new QCheckBox(ToQString(TPathToZRDlgRules::kAutoDetectCaption), this);
    w_->AutoDetect->setObjectName(QStringLiteral("AutoDetectBox"));
    main->addWidget(w_->AutoDetect);

    main->addWidget(new QLabel(ToQString(TPathToZRDlgRules::kFolderLabel), this));
    auto* field = new QHBoxLayout;
    field->setSpacing(2);
    w_->Folder = new QLineEdit(this);
    w_->Folder->setObjectName(QStringLiteral("FolderEdit"));
    w_->Folder->setMinimumWidth(340);
    w_->Browse = new QToolButton(this);
    w_->Browse->setObjectName(QStringLiteral("BrowseBtn"));
    w_->Browse->setText(QStringLiteral("..."));
    w_->Browse->setToolTip(QStringLiteral("Browse for the folder"));
    field->addWidget(w_->Folder);
    field->addWidget(w_->Browse);
    main->addLayout(field);

    w_->Status = new QLabel(this);
    w_->Status->setObjectName(QStringLiteral("StatusLabel"));
    w_->Status->setWordWrap(true);
    w_->Status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w_->Status->setFixedHeight(2 * w_->Status->fontMetrics().lineSpacing() + 4);  // two lines
    main->addWidget(w_->Status);

    // Blue and underlined with a hand cursor; the desktop's browser opens it.
    w_->Link = new QLabel(this);
    w_->Link->setObjectName(QStringLiteral("HomePageLink"));
    w_->Link->setTextFormat(Qt::RichText);
    w_->Link->setText(
        QStringLiteral("<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline\">%2</a>")
            .arg(ToQString(kCompanionWebPage), ToQString(TPathToZRDlgRules::kLinkCaption)));
    connect(w_->Link, &QLabel::linkActivated, this, [](const QString& link) { DialogSeam::OpenUrl(QUrl(link)); });
    w_->Link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    w_->Link->setCursor(Qt::PointingHandCursor);
    main->addWidget(w_->Link);

    main->addLayout(MakeOkCancelRow(this, w_->Ok, w_->Cancel, true));

    connect(w_->AutoDetect, &QCheckBox::clicked, this, [this](bool checked) {
        w_->Rules.ClickAutoDetect(checked);
        ShowRules();
    });
    connect(w_->Folder, &QLineEdit::textChanged, this, [this](const QString& text) {
        w_->Rules.FieldTextChanged(text.toStdString());
        ShowRules();
    });
    connect(w_->Browse, &QToolButton::clicked, this, &TPathToZRDlg::Browse);
    ShowRules();
}

TPathToZRDlg::~TPathToZRDlg() = default;

void TPathToZRDlg::SetAutoDetectPathToZR(bool value) {
    w_->Rules.SetAutoDetectPathToZR(value);
    ShowRules();
}

void TPathToZRDlg::SetZRInstallationPath(const std::string& path) {
    w_->Rules.SetZRInstallationPath(path);
    ShowRules();
}

bool TPathToZRDlg::AutoDetectPathToZR() const {
    return w_->Rules.AutoDetectPathToZR();
}

std::string TPathToZRDlg::ZRInstallationPath() const {
    return w_->Rules.ZRInstallationPath();
}

QCheckBox* TPathToZRDlg::AutoDetectBox() const {
    return w_->AutoDetect;
}
QLineEdit* TPathToZRDlg::FolderEdit() const {
    return w_->Folder;
}
QToolButton* TPathToZRDlg::BrowseButton() const {
    return w_->Browse;
}
QLabel* TPathToZRDlg::StatusLabel() const {
    return w_->Status;
}
QLabel* TPathToZRDlg::HomePageLink() const {
    return w_->Link;
}
QPushButton* TPathToZRDlg::OkButton() const {
    return w_->Ok;
}

void TPathToZRDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

void TPathToZRDlg::ShowRules() {
    const TPathToZRDlgRules& rules = w_->Rules;
    {
        const QSignalBlocker blockBox(w_->AutoDetect);
        const QSignalBlocker blockField(w_->Folder);
        w_->AutoDetect->setChecked(rules.AutoDetectChecked());
        const QString text = ToQString(rules.FieldText());
        if (w_->Folder->text() != text) w_->Folder->setText(text);
    }
    w_->Folder->setEnabled(rules.FieldEnabled());
    w_->Browse->setEnabled(rules.FieldEnabled());
    const TZRStatusLine line = rules.StatusLine();
    w_->Status->setText(ToQString(line.Text));
    QPalette palette = w_->Status->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(line.Colour));
    w_->Status->setPalette(palette);
}

void TPathToZRDlg::Browse() {
    const QString chosen = DialogSeam::ExistingFolder(this, ToQString(TPathToZRDlgRules::kFolderLabel),
                                                      ToQString(w_->Rules.ZRInstallationPath()));
    if (chosen.isEmpty()) return;
    std::string folder = chosen.toStdString();
    AddTrailingBackslash(folder);
    w_->Rules.FieldTextChanged(folder);
    ShowRules();
}

}  // namespace corvane::gui
