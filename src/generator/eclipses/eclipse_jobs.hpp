#pragma once

#include "generator/eclipses/catalogue_numbers.hpp"
#include "generator/jobs.hpp"

// The eclipse canons as qel-gen jobs: a solar and a lunar task on the pipeline's workers (the lunar
// task joins both halves, since QSE codes and catalogue numbers need them together and the rows
// must be written in a fixed order), and a post-pass that marks the Moon phases of Table_06 that
// coincide with an eclipse.
namespace corvane::eclipses {

generator::JobList EclipseJobs();

}  // namespace corvane::eclipses
