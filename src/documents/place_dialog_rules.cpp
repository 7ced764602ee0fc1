#include "documents/place_dialog_rules.hpp"

#include <algorithm>
#include <cctype>

#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

TPlaceDlgRules::TPlaceDlgRules(const std::optional<sky::UserPlace>& current,
                               std::vector<sky::ZoneCity> cities)
    : cities_(std::move(cities)), result_(current) {
    if (!current) return;
    Name = current->name;
    Latitude = FormatGeneral(current->where.lat, 10);
    Longitude = FormatGeneral(current->where.lon, 10);
    Elevation = FormatGeneral(current->where.elevation, 10);
    TimeZone = current->zone;
}

std::vector<int> TPlaceDlgRules::CitiesMatching(std::string_view filter) const {
    const std::string f = Lower(Trim(filter));
    std::vector<int> out;
    for (std::size_t i = 0; i < cities_.size(); ++i) {
        const sky::ZoneCity& c = cities_[i];
        if (f.empty() || Lower(c.name).find(f) != std::string::npos ||
            Lower(c.zone).find(f) != std::string::npos || Lower(c.countries).find(f) != std::string::npos) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

void TPlaceDlgRules::PickCity(int index) {
    if (index < 0 || index >= static_cast<int>(cities_.size())) return;
    const sky::ZoneCity& c = cities_[static_cast<std::size_t>(index)];
    Name = c.name;
    Latitude = FormatFixed(c.lat, 4);
    Longitude = FormatFixed(c.lon, 4);
    Elevation = "0";
    TimeZone = c.zone;
}

std::optional<TPlaceDlgRules::TRefusal> TPlaceDlgRules::OK() {
    sky::UserPlace p;
    try {
        p.where.lat = sky::ParseLatitude(Latitude);
    } catch (const Error& e) {
        return TRefusal{e.what(), pfLatitude};
    }
    try {
        p.where.lon = sky::ParseLongitude(Longitude);
    } catch (const Error& e) {
        return TRefusal{e.what(), pfLongitude};
    }
    if (!Trim(Elevation).empty()) {
        long double elevation = 0;
        if (!ParseNumber(Elevation, elevation)) {
            return TRefusal{
                "The elevation \"" + std::string(Trim(Elevation)) + "\" is not a number of metres.",
                pfElevation};
        }
        p.where.elevation = static_cast<double>(elevation);
    }
    p.zone = std::string(Trim(TimeZone));
    const std::string fault = sky::CheckPlace(p);
    if (!fault.empty())
        return TRefusal{fault, fault.find("time zone") != std::string::npos ? pfTimeZone : pfElevation};
    p.name = std::string(Trim(Name));
    if (p.name.empty()) p.name = FormatGeneral(p.where.lat, 10) + ", " + FormatGeneral(p.where.lon, 10);
    result_ = std::move(p);
    return std::nullopt;
}

void TPlaceDlgRules::NoPlace() {
    result_.reset();
}

}  // namespace corvane
