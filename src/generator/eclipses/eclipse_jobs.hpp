#pragma once

#include "generator/jobs.hpp"

// The eclipse canons as qel-gen jobs: one task computes Table_08 and Table_09 (their series
// remarks, QSE codes and catalogue numbers need the whole span at once), and a post-pass marks the
// Moon phases of Table_06 that coincide with an eclipse.
namespace corvane::eclipses {

// The canons cover the years -1999..3000 whatever the span of the other tables.
inline constexpr int kCanonFirstYear = -1999;
inline constexpr int kCanonLastYear = 3000;

generator::JobList EclipseJobs();

}  // namespace corvane::eclipses
