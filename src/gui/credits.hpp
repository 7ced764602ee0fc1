#pragma once

namespace corvane::gui {

// The product name shown by the splash and about windows.
inline constexpr const char* kProductName = "Corvane Astronomical Tables";

// The credits text of the splash and about windows (rich text; the link opens the web page).
inline constexpr const char* kCreditsText =
    "Copyright the Corvane developers. Free software under the GNU Affero General Public License, "
    "version 3 or later.<br>"
    "<a href=\"https://corvane.org/tables/\">https://corvane.org/tables/</a><br><br>"
    "Events computed with the Swiss Ephemeris of Astrodienst AG (DE431 ephemeris files).<br>"
    "Eclipse canons for the years -1999 to +3000 after the Five Millennium Canons of Solar and Lunar "
    "Eclipses: eclipse predictions by Fred Espenak and Jean Meeus, NASA's Goddard Space Flight Center.<br>"
    "Delta T: JPL Horizons; Stephenson, Morrison and Hohenkerk; Espenak and Meeus; Morrison and "
    "Stephenson; U.S. Naval Observatory.";

}  // namespace corvane::gui
