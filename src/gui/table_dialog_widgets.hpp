#pragma once

#include <QDialog>
#include <QString>

#include <cstddef>
#include <vector>

#include "gui/dialog_parts.hpp"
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

// The eight data selection dialogs ("Data Selection"), TDataSelectionDlg1 to TDataSelectionDlg9 by
// object name: the time range, then the check lists and edits that the window's rules describe,
// OK and Cancel.
class TDataSelectionDlg : public QDialog {
    Q_OBJECT

  public:
    TDataSelectionDlg(DataSelectionRules& rules, QWidget* parent = nullptr);
    QLineEdit* StartEdit() const { return start_; }
    QLineEdit* StopEdit() const { return stop_; }
    // The "Saros number" edit of windows 08 and 09, else nullptr.
    QLineEdit* SarosEdit() const;
    // The check lists from top to bottom, and the list that a refusal focuses (nullptr for none).
    std::size_t CheckListCount() const { return lists_.size(); }
    QListWidget* CheckList(std::size_t index) const;
    QListWidget* ListFor(TDialogFocus focus) const;
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    DataSelectionRules& Rules() const { return rules_; }

    // OK: runs the rules' checks; a refusal shows its message and moves the focus, the dialog stays.
    void accept() override;

  private:
    struct BoundList {
        SelectionList Selection;
        QListWidget* Widget;
    };
    void ShowChecks(const BoundList& list);
    void MoveFocus(TDialogFocus focus);

    DataSelectionRules& rules_;
    EditBindings edits_;
    QLineEdit* start_ = nullptr;
    QLineEdit* stop_ = nullptr;
    std::vector<BoundList> lists_;
    std::vector<QLineEdit*> otherEdits_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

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
    EditBindings edits_;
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
    EditBindings edits_;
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
