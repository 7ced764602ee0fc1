#pragma once

#include <QDialog>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "tables/common_dialog_rules.hpp"
#include "tables/data_selection_dialog_rules.hpp"
#include "tables/sort_dialog_rules.hpp"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace corvane::gui {

// The dialogs of the table windows as widgets. Each binds its controls to a rules object of
// tables/ that the caller owns and reads after the dialog closed with OK; the widgets keep no state
// of their own. table_dialogs.hpp fills, shows and applies them for a table window.

// TMessageDlg: the small box through which the dialogs refuse input.
class TMessageDlg : public QDialog {
    Q_OBJECT

  public:
    explicit TMessageDlg(QWidget* parent = nullptr);
    void SetMsg(const QString& msg);
    QString Msg() const;
    // Shows `msg` modally over `parent` through the dialog seam (tests read and answer it there).
    static void Show(QWidget* parent, const QString& msg);

  private:
    QLabel* label_;
};

// The frame of the eight data selection dialogs ("Data Selection"): the time range, the check
// lists and the Saros edit that the rules object offers, OK and Cancel. The subclasses
// TDataSelectionDlg1 .. 9 only say which lists, in which group boxes.
class TDataSelectionDlg : public QDialog {
    Q_OBJECT

  public:
    QLineEdit* StartEdit() const { return start_; }
    QLineEdit* StopEdit() const { return stop_; }
    // The "Saros number" edit of dialogs 8 and 9, else nullptr.
    QLineEdit* SarosEdit() const { return saros_; }
    // The check lists from top to bottom, and the list that a refusal focuses (nullptr for none).
    std::size_t CheckListCount() const { return lists_.size(); }
    QListWidget* CheckList(std::size_t index) const;
    QListWidget* ListFor(TDialogFocus focus) const;
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    TDataSelectionRules& Rules() const { return rules_; }

    // OK: runs the rules' checks; a refusal shows its message and moves the focus, the dialog stays.
    void accept() override;

  protected:
    // One check list: its group box title (empty: untitled box), its items and what a click does.
    struct CheckListSpec {
        QString Title;
        const std::vector<TCheckItem>* Items;
        std::function<void(std::size_t, bool)> Click;
        TDialogFocus Focus;
    };
    // The texts of the "Saros" group box; a dialog without Saros passes an empty title.
    struct SarosSpec {
        QString Title;
        TEclipseSelectionRules* Rules;
    };

    TDataSelectionDlg(TDataSelectionRules& rules, QWidget* parent);
    void Build(const QString& timeRangeTitle, std::vector<CheckListSpec> lists,
               SarosSpec saros = {QString(), nullptr});

  private:
    struct BoundList {
        CheckListSpec Spec;
        QListWidget* Widget;
    };
    void ShowChecks(const BoundList& list);
    void ReadSaros();
    void ShowEdits();
    void MoveFocus(TDialogFocus focus);

    TDataSelectionRules& rules_;
    TEclipseSelectionRules* sarosRules_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* stop_ = nullptr;
    QLineEdit* saros_ = nullptr;
    std::vector<BoundList> lists_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Windows 02, 03: "Bodies".
class TDataSelectionDlg1 : public TDataSelectionDlg {
  public:
    TDataSelectionDlg1(TDataSelectionDlg1Rules& rules, QWidget* parent = nullptr);
};
// Window 01: "Bodies" and the elongation side.
class TDataSelectionDlg2 : public TDataSelectionDlg {
  public:
    TDataSelectionDlg2(TDataSelectionDlg2Rules& rules, QWidget* parent = nullptr);
};
// Window 06: "Phases".
class TDataSelectionDlg3 : public TDataSelectionDlg {
  public:
    TDataSelectionDlg3(TDataSelectionDlg3Rules& rules, QWidget* parent = nullptr);
};
// Window 00: "Bodies" and the conjunction kind.
class TDataSelectionDlg4 : public TDataSelectionDlg {
  public:
    TDataSelectionDlg4(TDataSelectionDlg4Rules& rules, QWidget* parent = nullptr);
};
// Window 04: "Bodies" and the passage kind.
class TDataSelectionDlg5 : public TDataSelectionDlg {
  public:
    TDataSelectionDlg5(TDataSelectionDlg5Rules& rules, QWidget* parent = nullptr);
};
// Window 07: "Conjunctions" (the ten pairs).
class TDataSelectionDlg6 : public TDataSelectionDlg {
  public:
    TDataSelectionDlg6(TDataSelectionDlg6Rules& rules, QWidget* parent = nullptr);
};
// Window 08: "Eclipse Types" and "Saros".
class TDataSelectionDlg8 : public TDataSelectionDlg {
  public:
    TDataSelectionDlg8(TDataSelectionDlg8Rules& rules, QWidget* parent = nullptr);
};
// Window 09: " Eclipse Types " and " Saros ".
class TDataSelectionDlg9 : public TDataSelectionDlg {
  public:
    TDataSelectionDlg9(TDataSelectionDlg9Rules& rules, QWidget* parent = nullptr);
};

// The data selection dialog that fits the rules object (by its dialog number).
std::unique_ptr<TDataSelectionDlg> CreateDataSelectionDlg(TDataSelectionRules& rules,
                                                          QWidget* parent = nullptr);

// TTimeRangeDlg ("Time Range") of the equinox window.
class TTimeRangeDlg : public QDialog {
    Q_OBJECT

  public:
    TTimeRangeDlg(TTimeRangeDlgRules& rules, QWidget* parent = nullptr);
    QLineEdit* StartEdit() const { return start_; }
    QLineEdit* StopEdit() const { return stop_; }
    QPushButton* OkButton() const { return ok_; }
    void accept() override;

  private:
    TTimeRangeDlgRules& rules_;
    QLineEdit* start_;
    QLineEdit* stop_;
    QPushButton* ok_;
};

// TGotoDlg ("Go To") with its "Year Number" edit.
class TGotoDlg : public QDialog {
    Q_OBJECT

  public:
    TGotoDlg(TGotoDlgRules& rules, QWidget* parent = nullptr);
    QLineEdit* EpochEdit() const { return epoch_; }
    QPushButton* OkButton() const { return ok_; }
    void accept() override;

  private:
    TGotoDlgRules& rules_;
    QLineEdit* epoch_;
    QPushButton* ok_;
};

// TSortDlg ("Sort Table"): the captions under "order by", the two directions; a double click on a
// caption is OK.
class TSortDlg : public QDialog {
    Q_OBJECT

  public:
    TSortDlg(TSortDlgRules& rules, QWidget* parent = nullptr);
    QListWidget* CaptionList() const { return captions_; }
    QRadioButton* AscendingButton() const { return ascending_; }
    QRadioButton* DescendingButton() const { return descending_; }
    QPushButton* OkButton() const { return ok_; }

  private:
    TSortDlgRules& rules_;
    QListWidget* captions_;
    QRadioButton* ascending_;
    QRadioButton* descending_;
    QPushButton* ok_;
};

}  // namespace corvane::gui
