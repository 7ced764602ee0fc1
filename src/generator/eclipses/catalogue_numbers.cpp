#include "generator/eclipses/catalogue_numbers.hpp"

#include <algorithm>
#include <array>

namespace corvane::eclipses {

namespace {

// Counted over the whole canon (-1999..3000) by qel-gen itself: the first solar and lunar catalogue
// number of each century from 1 January of the year named. A run over the whole canon checks every
// entry (see JoinEclipseCanon), so the table and the method cannot drift apart unseen.
constexpr std::array kAnchors = std::to_array<TCatalogueAnchor>({
    {-1999, 1, 1},        {-1899, 240, 243},    {-1799, 493, 498},    {-1699, 748, 752},
    {-1599, 978, 996},    {-1499, 1203, 1222},  {-1399, 1429, 1450},  {-1299, 1663, 1689},
    {-1199, 1913, 1940},  {-1099, 2165, 2192},  {-999, 2403, 2432},   {-899, 2629, 2660},
    {-799, 2854, 2885},   {-699, 3088, 3123},   {-599, 3341, 3376},   {-499, 3596, 3631},
    {-399, 3837, 3873},   {-299, 4062, 4102},   {-199, 4288, 4330},   {-99, 4525, 4570},
    {1, 4776, 4823},      {101, 5025, 5074},    {201, 5262, 5313},    {301, 5489, 5541},
    {401, 5711, 5768},    {501, 5944, 6012},    {601, 6195, 6266},    {701, 6446, 6521},
    {801, 6679, 6761},    {901, 6901, 6989},    {1001, 7128, 7219},   {1101, 7369, 7465},
    {1201, 7619, 7724},   {1301, 7865, 7975},   {1401, 8094, 8206},   {1501, 8316, 8434},
    {1601, 8544, 8667},   {1701, 8792, 8916},   {1801, 9043, 9172},   {1901, 9285, 9421},
    {2001, 9513, 9650},   {2101, 9737, 9878},   {2201, 9972, 10116},  {2301, 10220, 10368},
    {2401, 10468, 10621}, {2501, 10705, 10858}, {2601, 10930, 11085}, {2701, 11157, 11315},
    {2801, 11399, 11556}, {2901, 11653, 11815},
});

}  // namespace

std::span<const TCatalogueAnchor> CatalogueAnchors() {
    return kAnchors;
}

std::optional<TCatalogueAnchor> CatalogueAnchorFor(int firstYear) {
    if (firstYear < kCanonFirstYear || firstYear > kCanonLastYear) return std::nullopt;
    const auto after = std::upper_bound(kAnchors.begin(), kAnchors.end(), firstYear,
                                        [](int year, const TCatalogueAnchor& a) { return year < a.year; });
    return *(after - 1);
}

}  // namespace corvane::eclipses
