#pragma once

#include <optional>
#include <span>

// Catalogue numbers (CatNo) of the eclipse canons. They count the eclipses from the first one of the
// canon's first year, -1999, whatever span a run computes, so that a number names the same eclipse
// in every database (as the printed canon's numbers do). A run that starts later numbers from the
// nearest anchor at or before its first year: the catalogue numbers of the first solar and lunar
// eclipse of each century of the canon, counted once over the whole canon. The canon is computed
// from the anchor's year and cut to the span afterwards; a run that passes further anchors checks
// that its count arrives at them, so a change of method that moves the numbers cannot go unnoticed.
namespace corvane::eclipses {

// The canons cover these years whatever the span of the other tables.
inline constexpr int kCanonFirstYear = -1999;
inline constexpr int kCanonLastYear = 3000;

struct TCatalogueAnchor {
    int year;   // 1 January, 0h TD, of this year
    int solar;  // CatNo of the first solar eclipse from then on
    int lunar;  // CatNo of the first lunar eclipse from then on
};

// Every anchor, ascending by year; the first is the canon's first year with numbers 1 and 1.
std::span<const TCatalogueAnchor> CatalogueAnchors();

// The anchor at or before firstYear; nothing outside the canon's years (the numbers then count
// from 1 at firstYear, and mean nothing beyond the run).
std::optional<TCatalogueAnchor> CatalogueAnchorFor(int firstYear);

}  // namespace corvane::eclipses
