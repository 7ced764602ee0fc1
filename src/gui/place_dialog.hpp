#pragma once

#include <QDialog>

#include <optional>
#include <string>

#include "sky/user_place.hpp"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvane {
class TPlaceDlgRules;
}

namespace corvane::gui {

// "Your &place...": shows the place dialog over `place` with the zone cities of `citiesFile`; true
// (and `place` changed, perhaps to none) on OK or "No place".
bool ExecPlaceDialog(QWidget* parent, std::optional<sky::UserPlace>& place,
                     const std::string& citiesFile = sky::kZone1970Tab);

// PlaceDlg ("Your place"): five edits, a filter over the list of places to pick from, OK, Cancel
// and "No place".
class PlaceDlg : public QDialog {
    Q_OBJECT

  public:
    PlaceDlg(TPlaceDlgRules& rules, QWidget* parent = nullptr);
    QLineEdit* Edit(int field) const;  // TPlaceDlgRules::TField
    QLineEdit* FilterEdit() const { return filter_; }
    QListWidget* CityList() const { return cities_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* NoPlaceButton() const { return noPlace_; }
    void accept() override;

  private:
    void ShowFields();
    void ShowCities();
    TPlaceDlgRules& rules_;
    QLineEdit* edits_[5] = {};
    QLineEdit* filter_ = nullptr;
    QListWidget* cities_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* noPlace_ = nullptr;
};

}  // namespace corvane::gui
