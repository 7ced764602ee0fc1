#pragma once

#include "generator/jobs.hpp"

// The eclipse canons as qel-gen jobs: a solar and a lunar task on the pipeline's workers (the lunar
// task joins both halves, since QSE codes and catalogue numbers need them together and the rows
// must be written in a fixed order), and a post-pass that marks the Moon phases of Table_06 that
// coincide with an eclipse.
namespace corvane::eclipses {

// The canons cover the years -1999..3000 whatever the span of the other tables.
inline constexpr int kCanonFirstYear = -1999;
inline constexpr int kCanonLastYear = 3000;

generator::JobList EclipseJobs();

}  // namespace corvane::eclipses
