#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace corvane {
struct TDisplayFormats;
class TDeltaTState;
class TCompanionLookup;
}  // namespace corvane

namespace corvane::gui {

// "&Formatting": shows the formatting dialog over `formats`; true (and `formats` changed) on OK.
bool ExecFormattingDialog(QWidget* parent, TDisplayFormats& formats);

// "Delta &T": shows the Delta T dialog (the files of `deltaTDir`, the internal-table switch) and
// loads the chosen file; true on OK.
bool ExecDeltaTDialog(QWidget* parent, TDeltaTState& deltaT, const std::string& deltaTDir);

// The companion location dialog, created once at start-up and reused.
class TPathToZRDlg : public QDialog {
    Q_OBJECT

  public:
    TPathToZRDlg(const TCompanionLookup& lookup, QWidget* parent = nullptr);
    ~TPathToZRDlg() override;
    void SetAutoDetectPathToZR(bool value);
    void SetZRInstallationPath(const std::string& path);
    bool AutoDetectPathToZR() const;
    std::string ZRInstallationPath() const;

  private:
    struct Widgets;
    std::unique_ptr<Widgets> w_;
};

}  // namespace corvane::gui
