#include "gui/send_to_zr_dialogs.hpp"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <exception>

#include "gui/dialog_parts.hpp"
#include "gui/dialog_seam.hpp"

namespace corvane::gui {

TSendToZRShortDlg::TSendToZRShortDlg(QWidget* parent) : TSendToZRShortDlg(parent, false) {}

TSendToZRShortDlg::TSendToZRShortDlg(QWidget* parent, bool withEventTypes) : QDialog(parent) {
    setObjectName(withEventTypes ? QStringLiteral("SendToZRDlg") : QStringLiteral("SendToZRShortDlg"));
    setWindowTitle(QStringLiteral("Send to Corvane Ephemeris"));
    auto* layout = new QVBoxLayout(this);

    auto* forGroup = new QGroupBox(QStringLiteral(" Calculate ephemeris for "), this);
    auto* forLayout = new QVBoxLayout(forGroup);
    RBSelectedEvent_ = new QRadioButton(QStringLiteral("Selected event"), forGroup);
    RBSelectedEvent_->setObjectName(QStringLiteral("RBSelectedEvent"));
    RBAllEvents_ = new QRadioButton(QStringLiteral("All events in current list"), forGroup);
    RBAllEvents_->setObjectName(QStringLiteral("RBAllEvents"));
    forLayout->addWidget(RBSelectedEvent_);
    forLayout->addWidget(RBAllEvents_);
    layout->addWidget(forGroup);
    connect(RBSelectedEvent_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rules_.SetEphemerisType(etSelected);
    });
    connect(RBAllEvents_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rules_.SetEphemerisType(etAll);
    });

    RGReferenceFrame_ = new QGroupBox(QStringLiteral(" Calculate "), this);
    RGReferenceFrame_->setObjectName(QStringLiteral("RGReferenceFrame"));
    auto* frameLayout = new QVBoxLayout(RGReferenceFrame_);
    frameItems_ = new QButtonGroup(this);
    const QStringList frames{QStringLiteral("Ecliptical coordinates"),
                             QStringLiteral("Equatorial coordinates")};
    for (int item = 0; item < frames.size(); ++item) {
        auto* button = new QRadioButton(frames[item], RGReferenceFrame_);
        button->setObjectName(QStringLiteral("RGReferenceFrameItem%1").arg(item));
        frameItems_->addButton(button, item);
        frameLayout->addWidget(button);
    }
    connect(frameItems_, &QButtonGroup::idClicked, this,
            [this](int item) { rules_.SetReferenceFrameItem(item); });
    layout->addWidget(RGReferenceFrame_);

    if (withEventTypes) {
        RGEventType_ = new QGroupBox(QStringLiteral(" Type of event "), this);
        RGEventType_->setObjectName(QStringLiteral("RGEventType"));
        layout->addWidget(RGEventType_);
    }

    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    layout->addLayout(MakeOkCancelRow(this, ok, cancel, false));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowRules();
}

void TSendToZRShortDlg::SetEphemerisType(TEphemerisType value) {
    rules_.SetEphemerisType(value);
    ShowRules();
}

void TSendToZRShortDlg::SetReferenceFrame(int value) {
    rules_.SetReferenceFrame(value);
    ShowRules();
}

void TSendToZRShortDlg::SetCanSendAll(bool value) {
    rules_.SetCanSendAll(value);
    ShowRules();
}

void TSendToZRShortDlg::ShowRules() {
    (rules_.EphemerisType() == etAll ? RBAllEvents_ : RBSelectedEvent_)->setChecked(true);
    RBAllEvents_->setEnabled(rules_.CanSendAll());
    frameItems_->button(rules_.ReferenceFrameItem())->setChecked(true);
}

std::optional<TSendChoice> TSendToZRShortDlg::Choose(const TSendDialogSetup& setup) {
    ApplySendDialogSetup(rules_, setup);
    ShowRules();
    if (DialogSeam::Exec(*this) != QDialog::Accepted) return std::nullopt;
    return TSendChoice{rules_.EphemerisType(), rules_.ReferenceFrame(), rules_.EventType()};
}

TSendToZRDlg::TSendToZRDlg(QWidget* parent) : TSendToZRShortDlg(parent, true) {
    eventTypeItems_ = new QButtonGroup(this);
    eventTypeLayout_ = new QGridLayout(RGEventType_);
    connect(eventTypeItems_, &QButtonGroup::idClicked, this, [this](int item) { rules_.SetEventType(item); });
}

QString TSendToZRDlg::EventTypeStrings() const {
    QStringList lines;
    for (const std::string& item : rules_.EventTypeStrings()) lines << ToQString(item);
    return lines.join(QStringLiteral("\r\n"));
}

void TSendToZRDlg::SetEventTypeStrings(const QString& text) {
    rules_.SetEventTypeText(text.toStdString());
    ShowRules();
}

void TSendToZRDlg::SetEventType(int value) {
    rules_.SetEventType(value);
    ShowRules();
}

void TSendToZRDlg::ShowRules() {
    TSendToZRShortDlg::ShowRules();
    if (!eventTypeItems_) return;  // still being built
    if (shownTypes_ != rules_.EventTypeStrings()) RebuildEventTypes();
    // No item is chosen until a type is set.
    eventTypeItems_->setExclusive(false);
    for (QAbstractButton* button : eventTypeItems_->buttons())
        button->setChecked(eventTypeItems_->id(button) == rules_.EventType());
    eventTypeItems_->setExclusive(true);
}

void TSendToZRDlg::RebuildEventTypes() {
    for (QAbstractButton* button : eventTypeItems_->buttons()) {
        eventTypeItems_->removeButton(button);
        delete button;
    }
    shownTypes_ = rules_.EventTypeStrings();
    const int count = static_cast<int>(shownTypes_.size());
    const int columns = rules_.EventTypeColumns();
    // Items fill the first column from the top, then the second.
    const int perColumn = (count + columns - 1) / columns;
    for (int item = 0; item < count; ++item) {
        auto* button = new QRadioButton(ToQString(shownTypes_[static_cast<std::size_t>(item)]), RGEventType_);
        button->setObjectName(QStringLiteral("RGEventTypeItem%1").arg(item));
        eventTypeItems_->addButton(button, item);
        eventTypeLayout_->addWidget(button, item % perColumn, item / perColumn);
    }
}

bool ExecRunInZR(QWidget* parent, const EventTable& table, int currentColumn, TSendToZRDlg& dialog,
                 TSendToZRShortDlg& shortDialog, const THandoverEnvironment& environment) {
    try {
        return RunInZR(table, currentColumn, environment, [&](const TSendDialogSetup& setup) {
            return setup.Kind == TSendDialogKind::Full ? dialog.Choose(setup) : shortDialog.Choose(setup);
        });
    } catch (const std::exception& e) {
        DialogSeam::Error(parent, QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace corvane::gui
