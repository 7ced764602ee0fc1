#pragma once

namespace corvane::gui {

// The product name shown by the splash and about windows.
inline constexpr const char* kProductName = "Corvane Astronomical Tables";

// The credits text of the splash and about windows (rich text; the link opens the web page, which
// is kProductWebPage of main_form.hpp): the maker's notice, the licence and the sources of the data.
inline constexpr const char* kCreditsText =
    "Copyright the Corvane developers. Free software under the GNU Affero General Public License, "
    "version 3 or later.<br>"
    "<a href=\"https://corvane.org/tables/\">https://corvane.org/tables/</a><br><br>"
    "Events computed with the Swiss Ephemeris of Astrodienst AG, based on the JPL ephemeris DE431.<br>"
    "The eclipse tables follow the Five Millennium Canon of Solar Eclipses and the Five Millennium "
    "Canon of Lunar Eclipses, -1999 to +3000, by Fred Espenak and Jean Meeus, NASA's Goddard Space "
    "Flight Center; computed anew here and checked against their eclipse predictions (courtesy of "
    "Fred Espenak, NASA's GSFC).<br>"
    "Delta T: Stephenson, Morrison and Hohenkerk (2016); Morrison, Stephenson, Hohenkerk and "
    "Zawilski (2021); Espenak and Meeus (2006); Morrison and Stephenson (2004); JPL Horizons; "
    "U.S. Naval Observatory.";

}  // namespace corvane::gui
