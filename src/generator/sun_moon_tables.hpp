#pragma once

#include "generator/rows.hpp"
#include "generator/swe_session.hpp"

namespace corvane::generator {

// Table_05: one row per year from fromYear to toYear: the March equinox of that calendar year
// and the solstice and equinoxes that follow it.
void ComputeSeasons(const SweSession& swe, int fromYear, int toYear, TaskOutput& out);

// Table_06: the phases of the Moon whose instant lies in [jdFrom, jdTo), in order.
void ComputeMoonPhases(const SweSession& swe, double jdFrom, double jdTo, TaskOutput& out);

// Mean phase (Meeus, Astronomical Algorithms 49.1) of lunation k (k + 0.25 q for phase q), TT.
double MeanPhase(double k);

}  // namespace corvane::generator
