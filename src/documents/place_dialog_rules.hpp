#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sky/user_place.hpp"

namespace corvane {

// The rules of the "Your place" dialog, without widgets: five typed fields, a list of places to
// pick from (the time zone database's zone cities), OK that checks the texts and "No place" that
// removes the place. The Qt dialog shows what these hold and reports what the user does.
class TPlaceDlgRules {
  public:
    static constexpr std::string_view kCaption = "Your place";
    enum TField { pfName, pfLatitude, pfLongitude, pfElevation, pfTimeZone };
    struct TRefusal {
        std::string Message;
        TField Focus = pfName;
    };

    // The fields start from the current place (all empty without one).
    TPlaceDlgRules(const std::optional<sky::UserPlace>& current, std::vector<sky::ZoneCity> cities);

    std::string Name, Latitude, Longitude, Elevation, TimeZone;

    const std::vector<sky::ZoneCity>& Cities() const { return cities_; }
    // Indexes of the cities whose name, zone or country codes contain the filter (letter case
    // ignored, blanks around it too); all of them for an empty filter.
    std::vector<int> CitiesMatching(std::string_view filter) const;
    // Fills the fields from a city of the list: its name, coordinates, elevation 0 and its zone.
    void PickCity(int index);

    // OK: the place the fields describe becomes the result, or the first fault is returned with
    // the field to focus (the result stays as it was). An empty elevation is 0, an empty time zone
    // local mean time, an empty name the coordinates.
    std::optional<TRefusal> OK();
    // "No place": the result is no place; the local columns disappear.
    void NoPlace();
    const std::optional<sky::UserPlace>& Result() const { return result_; }

  private:
    std::vector<sky::ZoneCity> cities_;
    std::optional<sky::UserPlace> result_;
};

}  // namespace corvane
