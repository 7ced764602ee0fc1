#pragma once

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace corvane {
struct TDisplayFormats;
class TDeltaTState;
class TCompanionLookup;
class TFormattingDlgRules;
class TDeltaTDlgRules;
}  // namespace corvane

namespace corvane::gui {

// "&Formatting": shows the formatting dialog over `formats`; true (and `formats` changed) on OK.
bool ExecFormattingDialog(QWidget* parent, TDisplayFormats& formats);

// "Delta &T": shows the Delta T dialog (the files of `deltaTDir`, the internal-table switch) and
// loads the chosen file; true on OK (the caller then recalculates the tables). The switch acts at
// once, also when the dialog is cancelled; a file that does not load is reported and the one in use
// before stays; Cancel always closes.
bool ExecDeltaTDialog(QWidget* parent, TDeltaTState& deltaT, const std::string& deltaTDir,
                      const std::string& installedDeltaTDir = std::string());

// TFormattingDlg ("Formatting"): the radio groups "Angles" and "Date and Time" over its rules.
class TFormattingDlg : public QDialog {
    Q_OBJECT

  public:
    TFormattingDlg(TFormattingDlgRules& rules, QWidget* parent = nullptr);
    QRadioButton* AngleButton(int item) const;
    QRadioButton* DateTimeButton(int item) const;
    QPushButton* OkButton() const { return ok_; }
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TFormattingDlgRules& rules_;
    std::vector<QRadioButton*> angles_, dateTimes_;
    QPushButton* ok_ = nullptr;
};

// TDeltaTDlg ("delta T"): the Delta T files and the internal-table switch over its rules.
class TDeltaTDlg : public QDialog {
    Q_OBJECT

  public:
    TDeltaTDlg(TDeltaTDlgRules& rules, QWidget* parent = nullptr);
    QListWidget* FileList() const { return files_; }
    QCheckBox* InternalTableBox() const { return internal_; }
    QPushButton* OkButton() const { return ok_; }
    // OK loads the chosen file; one that does not load is reported and the dialog stays.
    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Load(const std::optional<std::string>& refusal);
    void ShowSelection();

    TDeltaTDlgRules& rules_;
    QListWidget* files_ = nullptr;
    QCheckBox* internal_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// The companion location dialog ("Corvane Ephemeris Installation"), created once at start-up and
// reused.
class TPathToZRDlg : public QDialog {
    Q_OBJECT

  public:
    TPathToZRDlg(const TCompanionLookup& lookup, QWidget* parent = nullptr);
    ~TPathToZRDlg() override;
    void SetAutoDetectPathToZR(bool value);
    void SetZRInstallationPath(const std::string& path);
    bool AutoDetectPathToZR() const;
    std::string ZRInstallationPath() const;

    // The controls, for tests.
    QCheckBox* AutoDetectBox() const;
    QLineEdit* FolderEdit() const;
    QToolButton* BrowseButton() const;
    QLabel* StatusLabel() const;
    QLabel* HomePageLink() const;
    QPushButton* OkButton() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Shows what the rules hold: check box, field text and state, status line.
    void ShowRules();
    void Browse();

    struct Widgets;
    std::unique_ptr<Widgets> w_;
};

}  // namespace corvane::gui
