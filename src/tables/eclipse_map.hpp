#pragma once

#include <ostream>
#include <string>

#include "sky/map_export.hpp"
#include "tables/event_database.hpp"
#include "timecore/delta_t.hpp"

// The map of one eclipse of the canons (windows 08 and 09): its row, found by catalogue number,
// and the geometry of where it is seen, computed at run time.
namespace corvane {

struct TEclipseMapSubject {
    int Table = 8;  // 8 solar, 9 lunar
    int CatNo = 0;
    long double JD = 0;       // greatest eclipse, TD
    std::string EclType;      // the stored code ("T", "A+", "Hm", ...)
    double DeltaTDays = 0;    // the program's Delta T at JD, as the table's UT and longitudes use it
    sky::EclipseLabel Label;  // catalogue number, date and time in UT, type in words
};

// The subject of a row already read (the table window's current row).
TEclipseMapSubject EclipseMapSubjectOf(int table, int catNo, long double jd, const std::string& eclType,
                                       const TDeltaTState& deltaT);

// Reads the row of that catalogue number; throws corvane::Error when the table is not 8 or 9 or
// holds no such row.
TEclipseMapSubject FindEclipseMapSubject(const EventDatabase& db, int table, int catNo,
                                         const TDeltaTState& deltaT);

// The subject's geometry (path or visibility) written as a map file.
void WriteEclipseMap(const TEclipseMapSubject& subject, const sky::SkyEphemeris& eph, sky::MapFormat format,
                     std::ostream& out);

}  // namespace corvane
