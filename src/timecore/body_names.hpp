#pragma once

#include <cstdint>
#include <string>

namespace corvane {

// Body codes shared by the event database, the selection sets and the ephemeris document.
inline constexpr std::int32_t bcMercury = 0, bcVenus = 1, bcEMB = 2, bcMars = 3, bcJupiter = 4, bcSaturn = 5,
                              bcUranus = 6, bcNeptune = 7, bcPluto = 8, bcMoon = 9, bcSun = 10,
                              bcNutation = 11, bcLibration = 12, bcEarth = 13;

// Name of a body code: "Mercury" .. "Earth" for 0..13, "Small Body" for 14..16, "Fixed Star" for
// 17..19, satellites as name and designation ("Io (JI)" for 140, "Titan (SVI)" for 164);
// every other code gives "".
std::string BodyName(std::int32_t Code);

}  // namespace corvane
