#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

#include "handover/recipes.hpp"
#include "handover/send_dialog_rules.hpp"

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QRadioButton;

namespace corvane::gui {

// The hand-over dialog without event types (TSendToZRShortDlg): selected event or all events, and
// the reference frame. Created once at start-up; keeps its state between uses.
class TSendToZRShortDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TSendToZRShortDlg(QWidget* parent = nullptr);

    TEphemerisType EphemerisType() const { return rules_.EphemerisType(); }
    void SetEphemerisType(TEphemerisType value);
    // 1 ecliptical, 0 equatorial; 2 (or any other value) leaves the group as it is.
    int ReferenceFrame() const { return rules_.ReferenceFrame(); }
    void SetReferenceFrame(int value);
    bool CanSendAll() const { return rules_.CanSendAll(); }
    void SetCanSendAll(bool value);

    // Prepares the dialog for a window's set-up and shows it modally: the choice after OK, empty
    // after Cancel.
    std::optional<TSendChoice> Choose(const TSendDialogSetup& setup);

  protected:
    TSendToZRShortDlg(QWidget* parent, bool withEventTypes);
    // Shows the state in the widgets.
    virtual void ShowRules();

    TSendToZRRules rules_;
    QGroupBox* RGEventType_ = nullptr;

  private:
    QRadioButton* RBSelectedEvent_ = nullptr;
    QRadioButton* RBAllEvents_ = nullptr;
    QGroupBox* RGReferenceFrame_ = nullptr;
    QButtonGroup* frameItems_ = nullptr;
};

// The hand-over dialog with the event types of the window (TSendToZRDlg).
class TSendToZRDlg : public TSendToZRShortDlg {
    Q_OBJECT

  public:
    explicit TSendToZRDlg(QWidget* parent = nullptr);

    // One line per event type; more than two are arranged in two columns.
    QString EventTypeStrings() const;
    void SetEventTypeStrings(const QString& text);
    int EventType() const { return rules_.EventType(); }
    void SetEventType(int value);

  protected:
    void ShowRules() override;

  private:
    void RebuildEventTypes();

    QButtonGroup* eventTypeItems_ = nullptr;
    QGridLayout* eventTypeLayout_ = nullptr;
    std::vector<std::string> shownTypes_;
};

// actRunInZR of a table window: the hand-over with the window's dialog, the recipe and the writer.
// An error (a template that is missing, an instant that cannot be read, a file that cannot be
// written) is shown through the dialog seam. True when a document was written.
bool ExecRunInZR(QWidget* parent, const EventTable& table, int currentColumn, TSendToZRDlg& dialog,
                 TSendToZRShortDlg& shortDialog, const THandoverEnvironment& environment);

}  // namespace corvane::gui
