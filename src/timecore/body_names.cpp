#include "timecore/body_names.hpp"

#include <array>
#include <string_view>

namespace corvane {

namespace {

struct Satellite {
    std::string_view Name;
    std::string_view Designation;
};

constexpr std::array<std::string_view, 14> Major = {"Mercury", "Venus",    "EMB",       "Mars",  "Jupiter",
                                                    "Saturn",  "Uranus",   "Neptune",   "Pluto", "Moon",
                                                    "Sun",     "Nutation", "Libration", "Earth"};

constexpr std::array<Satellite, 4> Jupiter = {
    {{"Io", "JI"}, {"Europa", "JII"}, {"Ganymede", "JIII"}, {"Callisto", "JIV"}}};

constexpr std::array<Satellite, 18> Saturn = {{{"Pan", "SXVIII"},
                                               {"Atlas", "SXV"},
                                               {"Prometheus", "SXVI"},
                                               {"Pandora", "SXVII"},
                                               {"Epimetheus", "SXI"},
                                               {"Janus", "SX"},
                                               {"Mimas", "SI"},
                                               {"Enceladus", "SII"},
                                               {"Tethys", "SIII"},
                                               {"Telesto", "SXIII"},
                                               {"Calypso", "SXIV"},
                                               {"Dione", "SIV"},
                                               {"Helene", "SXII"},
                                               {"Rhea", "SV"},
                                               {"Titan", "SVI"},
                                               {"Hyperion", "SVII"},
                                               {"Iapetus", "SVIII"},
                                               {"Phoebe", "SIX"}}};

constexpr std::array<Satellite, 5> Uranus = {
    {{"Miranda", "UV"}, {"Ariel", "UI"}, {"Umbriel", "UII"}, {"Titania", "UIII"}, {"Oberon", "UIV"}}};

template <std::size_t N>
std::string SatelliteName(const std::array<Satellite, N>& list, std::int32_t index) {
    const Satellite& s = list[static_cast<std::size_t>(index)];
    std::string out(s.Name);
    out += " (";
    out += s.Designation;
    out += ')';
    return out;
}

}  // namespace

std::string BodyName(std::int32_t Code) {
    if (Code >= 0 && Code <= 13) return std::string(Major[static_cast<std::size_t>(Code)]);
    if (Code >= 14 && Code <= 16) return "Small Body";
    if (Code >= 17 && Code <= 19) return "Fixed Star";
    if (Code >= 140 && Code <= 143) return SatelliteName(Jupiter, Code - 140);
    if (Code >= 150 && Code <= 167) return SatelliteName(Saturn, Code - 150);
    if (Code >= 170 && Code <= 174) return SatelliteName(Uranus, Code - 170);
    return {};
}

}  // namespace corvane
