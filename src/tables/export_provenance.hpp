#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tables/event_database.hpp"
#include "tables/event_table.hpp"
#include "tables/export_grid.hpp"
#include "timecore/delta_t.hpp"

namespace corvane {

// The author of every file the table windows write.
inline constexpr const char* kExportApplication = "Corvane Astronomical Tables";

// The database's own description (table "Info": key and value, as its generator wrote them, in
// that order): generator version, ephemeris, creation time. Empty when the database has no such table.
std::vector<std::pair<std::string, std::string>> ReadDatabaseInfo(const EventDatabase& database);

// Where the Delta T values of the shown UT instants come from, in words.
std::string DeltaTSourceText(const TDeltaTState& deltaT);

// Where the numbers that `table` shows come from: its title, range, order and statement, the time
// scale, the Delta T source, the database file with its Info table, and the time of the export
// (`exportedAt`, UTC, "yyyy-mm-ddThh:mm:ssZ").
TExportProvenance ExportProvenance(const EventTable& table, const std::string& exportedAt);

// A time in seconds since 1970-01-01 UTC as "yyyy-mm-ddThh:mm:ssZ".
std::string UtcTimestamp(std::int64_t seconds);
// The time an export records: SOURCE_DATE_EPOCH when set (so that two exports of the same rows are
// the same bytes), else now; see CreationTimeSeconds.
std::string ExportTimestamp();

}  // namespace corvane
