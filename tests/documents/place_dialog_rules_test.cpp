#include "documents/place_dialog_rules.hpp"

#include <gtest/gtest.h>

namespace corvane {
namespace {

std::vector<sky::ZoneCity> Cities() {
    return {{"Berlin", "Europe/Berlin", "DE,DK,NO,SE,SJ", 52.5, 13.3667},
            {"New York", "America/New_York", "US", 40.7142, -74.0064},
            {"Sydney", "Australia/Sydney", "AU", -33.8667, 151.2167}};
}

TEST(PlaceDialogRules, StartsFromTheCurrentPlaceOrEmpty) {
    const TPlaceDlgRules none(std::nullopt, Cities());
    EXPECT_EQ(none.Latitude, "");
    EXPECT_FALSE(none.Result().has_value());
    const TPlaceDlgRules some(sky::UserPlace{"Home", {48.1375, 11.575, 519}, "Europe/Berlin"}, Cities());
    EXPECT_EQ(some.Name, "Home");
    EXPECT_EQ(some.Latitude, "48.1375");
    EXPECT_EQ(some.Longitude, "11.575");
    EXPECT_EQ(some.Elevation, "519");
    EXPECT_EQ(some.TimeZone, "Europe/Berlin");
}

TEST(PlaceDialogRules, FiltersAndPicksACity) {
    TPlaceDlgRules r(std::nullopt, Cities());
    EXPECT_EQ(r.CitiesMatching(""), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.CitiesMatching(" york "), (std::vector<int>{1}));
    EXPECT_EQ(r.CitiesMatching("AUSTRALIA"), (std::vector<int>{2}));
    EXPECT_EQ(r.CitiesMatching("se"), (std::vector<int>{0}));  // Sweden's code in Berlin's zone
    EXPECT_TRUE(r.CitiesMatching("Paris").empty());
    r.PickCity(2);
    EXPECT_EQ(r.Name, "Sydney");
    EXPECT_EQ(r.Latitude, "-33.8667");
    EXPECT_EQ(r.Longitude, "151.2167");
    EXPECT_EQ(r.TimeZone, "Australia/Sydney");
    ASSERT_FALSE(r.OK().has_value());
    ASSERT_TRUE(r.Result().has_value());
    EXPECT_EQ(*r.Result(), (sky::UserPlace{"Sydney", {-33.8667, 151.2167, 0}, "Australia/Sydney"}));
}

TEST(PlaceDialogRules, OKRefusesTheFirstFaultAndFocusesItsField) {
    struct Case {
        const char* lat;
        const char* lon;
        const char* elevation;
        const char* zone;
        TPlaceDlgRules::TField focus;
        const char* says;
    };
    const Case cases[] = {
        {"", "13.4", "", "", TPlaceDlgRules::pfLatitude, "latitude"},
        {"52.5 N", "200", "", "", TPlaceDlgRules::pfLongitude, "longitude must lie between"},
        {"52.5", "13.4", "high", "", TPlaceDlgRules::pfElevation, "elevation \"high\""},
        {"52.5", "13.4", "12000", "", TPlaceDlgRules::pfElevation, "elevation must lie between"},
        {"52.5", "13.4", "35", "Europe/Atlantis", TPlaceDlgRules::pfTimeZone, "Europe/Atlantis"},
    };
    const sky::UserPlace before{"Before", {1, 2, 3}, ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon + " " + c.elevation + " " + c.zone);
        TPlaceDlgRules r(before, Cities());
        r.Latitude = c.lat;
        r.Longitude = c.lon;
        r.Elevation = c.elevation;
        r.TimeZone = c.zone;
        const auto refusal = r.OK();
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->Focus, c.focus);
        EXPECT_NE(refusal->Message.find(c.says), std::string::npos) << refusal->Message;
        EXPECT_EQ(*r.Result(), before);
    }
}

TEST(PlaceDialogRules, EmptyFieldsTakeTheirDefaultsAndNoPlaceRemovesIt) {
    TPlaceDlgRules r(sky::UserPlace{"Before", {1, 2, 3}, "Europe/Berlin"}, Cities());
    r.Name = "  ";
    r.Latitude = "33.87S";
    r.Longitude = "151.21 E";
    r.Elevation = "";
    r.TimeZone = "";
    ASSERT_FALSE(r.OK().has_value());
    EXPECT_EQ(*r.Result(), (sky::UserPlace{"-33.87, 151.21", {-33.87, 151.21, 0}, ""}));
    r.NoPlace();
    EXPECT_FALSE(r.Result().has_value());
}

}  // namespace
}  // namespace corvane
