#pragma once

#include "generator/rows.hpp"
#include "generator/swe_session.hpp"

namespace corvane::generator {

// Each function computes the events of one body (or pair) whose instant lies in [jdFrom, jdTo)
// and appends their rows, in chronological order, to `out`. Neighbouring events that a row
// depends on are searched in a margin around the range, so that ranges can be computed
// independently and joined.

// Table_00 (conjunctions of Mercury or Venus with the Sun, nearest/furthest instant, stations
// around inferior conjunctions) and Table_01 (greatest elongations), as selected.
void ComputeInnerPlanet(const SweSession& swe, int body, double jdFrom, double jdTo, bool table00,
                        bool table01, TaskOutput& out);

// Table_02 (conjunctions of Mars..Neptune with the Sun and the furthest instant) and Table_03
// (oppositions with magnitude, nearest instant and stations), as selected.
void ComputeOuterPlanet(const SweSession& swe, int body, double jdFrom, double jdTo, bool table02,
                        bool table03, TaskOutput& out);

// Table_04: aphelia and perihelia, the extrema of the geometric heliocentric distance.
void ComputeApsides(const SweSession& swe, int body, double jdFrom, double jdTo, TaskOutput& out);

// Table_07: geocentric conjunctions in longitude of two planets (body1 < body2).
void ComputePairConjunctions(const SweSession& swe, int body1, int body2, double jdFrom, double jdTo,
                             TaskOutput& out);

// Great-circle angle between two directions, degrees.
double Separation(double lon1, double lat1, double lon2, double lat2);

}  // namespace corvane::generator
