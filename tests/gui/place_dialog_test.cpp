// The "Your place" dialog driven as a user drives it.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "../documents/test_support.hpp"
#include "documents/place_dialog_rules.hpp"
#include "gui/dialog_seam.hpp"
#include "gui/place_dialog.hpp"
#include "modal_dialog.hpp"

namespace corvane::gui {
namespace {

class PlaceDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DialogSeam::Reset();
        cities_ = folder_.path() / "zone1970.tab";
        std::ofstream(cities_) << "# zone cities\n"
                               << "DE,DK,NO,SE,SJ\t+5230+01322\tEurope/Berlin\tmost of Germany\n"
                               << "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
                               << "AU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n";
    }
    void TearDown() override { DialogSeam::Reset(); }

    bool Run(std::optional<sky::UserPlace>& place, std::function<void(QDialog&)> drive) {
        return DriveModal([&] { return ExecPlaceDialog(nullptr, place, cities_.string()); },
                          std::move(drive));
    }

    test_support::TempFolder folder_;
    std::filesystem::path cities_;
};

TEST_F(PlaceDialogTest, FindingAndPickingACityFillsTheFieldsAndOKKeepsIt) {
    std::optional<sky::UserPlace> place;
    const bool ok = Run(place, [](QDialog& d) {
        auto& dialog = static_cast<PlaceDlg&>(d);
        EXPECT_EQ(dialog.CityList()->count(), 3);
        QTest::keyClicks(dialog.FilterEdit(), QStringLiteral("york"));
        ASSERT_EQ(dialog.CityList()->count(), 1);
        EXPECT_EQ(dialog.CityList()->item(0)->text(), QStringLiteral("New York  (America/New_York)"));
        dialog.CityList()->setCurrentRow(0);
        EXPECT_EQ(dialog.Edit(TPlaceDlgRules::pfLatitude)->text(), QStringLiteral("40.7142"));
        EXPECT_EQ(dialog.Edit(TPlaceDlgRules::pfTimeZone)->text(), QStringLiteral("America/New_York"));
        dialog.Edit(TPlaceDlgRules::pfElevation)->setText(QStringLiteral("10"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->name, "New York");
    EXPECT_NEAR(place->where.lon, -74.0064, 1e-9);
    EXPECT_EQ(place->where.elevation, 10.0);
    EXPECT_EQ(place->zone, "America/New_York");
}

TEST_F(PlaceDialogTest, AFaultyFieldIsReportedAndFocusedAndTheDialogStaysOpen) {
    std::optional<sky::UserPlace> place = sky::UserPlace{"Home", {48.1, 11.6, 500}, "Europe/Berlin"};
    const auto before = place;
    const bool ok = Run(place, [](QDialog& d) {
        auto& dialog = static_cast<PlaceDlg&>(d);
        EXPECT_EQ(dialog.Edit(TPlaceDlgRules::pfName)->text(), QStringLiteral("Home"));
        dialog.Edit(TPlaceDlgRules::pfLongitude)->setText(QStringLiteral("east"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(DialogSeam::ShownTexts().isEmpty());
        EXPECT_TRUE(DialogSeam::ShownTexts().last().contains(QStringLiteral("longitude \"east\"")));
        EXPECT_TRUE(dialog.Edit(TPlaceDlgRules::pfLongitude)->hasFocus());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(place, before);
}

TEST_F(PlaceDialogTest, NoPlaceRemovesThePlace) {
    std::optional<sky::UserPlace> place = sky::UserPlace{"Home", {48.1, 11.6, 500}, ""};
    const bool ok = Run(place, [](QDialog& d) {
        QTest::mouseClick(static_cast<PlaceDlg&>(d).NoPlaceButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(place.has_value());
}

}  // namespace
}  // namespace corvane::gui
