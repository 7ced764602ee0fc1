#include "generator/eclipses/eclipse_jobs.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generator/database_writer.hpp"
#include "generator/eclipses/eclipse_canon.hpp"
#include "generator/schema.hpp"
#include "timecore/error.hpp"

namespace corvane::eclipses {

namespace {

using generator::Cell;
using generator::Row;
using generator::RowBuilder;

Cell Text(const std::optional<std::string>& v) {
    return v ? Cell(*v) : Cell(std::monostate{});
}
Cell Int(long v) {
    return Cell(static_cast<std::int64_t>(v));
}

Row SolarRow(const TSolarEclipseRow& r) {
    RowBuilder b(8);
    b.Set("CatNo", Int(r.CatNo)).Set("JD", static_cast<double>(r.JD)).Set("deltaT", Int(r.deltaT));
    b.Set("LunaNum", Int(r.LunaNum)).Set("SarosNum", Int(r.SarosNum)).Set("EclType", r.EclType);
    b.Set("Gamma", static_cast<double>(r.Gamma)).Set("Mag", static_cast<double>(r.Mag));
    b.Set("Latitude", Int(r.Latitude)).Set("Longitude", Int(r.Longitude));
    b.Set("SunAlt", Int(r.SunAlt)).Set("SunAz", Int(r.SunAz));
    b.Set("PathWidth", Text(r.PathWidth)).Set("CentralDur", Text(r.CentralDur));
    return b.Take();
}

Row LunarRow(const TLunarEclipseRow& r) {
    RowBuilder b(9);
    b.Set("CatNo", Int(r.CatNo)).Set("JD", static_cast<double>(r.JD)).Set("deltaT", Int(r.deltaT));
    b.Set("LunaNum", Int(r.LunaNum)).Set("SarosNum", Int(r.SarosNum)).Set("EclType", r.EclType);
    b.Set("Gamma", static_cast<double>(r.Gamma)).Set("QSE", r.QSE);
    b.Set("MagPen", static_cast<double>(r.MagPen)).Set("MagUmbra", static_cast<double>(r.MagUmbra));
    b.Set("DurationPen", Text(r.DurationPen)).Set("DurationPar", Text(r.DurationPar));
    b.Set("DurationTot", Text(r.DurationTot));
    b.Set("Latitude", Int(r.Latitude)).Set("Longitude", Int(r.Longitude));
    return b.Take();
}

// The canon's part of a run's span; empty when they do not overlap.
std::optional<std::pair<int, int>> CanonYears(const generator::Span& span) {
    const int first = std::max(span.fromYear, kCanonFirstYear);
    const int last = std::min(span.toYear, kCanonLastYear);
    if (first > last) return std::nullopt;
    return std::pair{first, last};
}

// What the tasks computed: the solar half travels to the lunar task (which joins the two), the
// canon to the post-pass (which runs after every task has finished).
struct Shared {
    std::promise<std::vector<TSolarEclipseRow>> solarDone;
    std::shared_future<std::vector<TSolarEclipseRow>> solar;
    std::optional<TEclipseCanon> canon;
    std::optional<std::pair<int, int>> years;
};

void Check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        throw Error(std::string("Marking the eclipses of the Moon phases failed (") + what +
                    "): " + sqlite3_errmsg(db));
    }
}

// Fills Eclipse and Eclipse_mag of the phases within one day of an eclipse of the canon.
void MarkPhases(generator::DatabaseWriter& writer, const TEclipseCanon& canon) {
    const TEclipseMarks marks(canon);
    sqlite3* db = writer.Handle();
    struct Hit {
        sqlite3_int64 rowid;
        TEclipseMark mark;
    };
    std::vector<Hit> hits;
    sqlite3_stmt* select = nullptr;
    Check(db,
          sqlite3_prepare_v2(db, "SELECT rowid, JD, Type FROM Table_06 WHERE Type IN (0, 2)", -1, &select,
                             nullptr),
          "read");
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto mark = marks.ForPhase(sqlite3_column_double(select, 1), sqlite3_column_int(select, 2));
        if (mark) hits.push_back({sqlite3_column_int64(select, 0), *mark});
    }
    sqlite3_finalize(select);
    Check(db, rc, "read");

    sqlite3_stmt* update = nullptr;
    Check(db,
          sqlite3_prepare_v2(db, "UPDATE Table_06 SET Eclipse = ?, Eclipse_mag = ? WHERE rowid = ?", -1,
                             &update, nullptr),
          "update");
    for (const Hit& h : hits) {
        sqlite3_bind_text(update, 1, h.mark.Eclipse.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(update, 2, h.mark.Eclipse_mag);
        sqlite3_bind_int64(update, 3, h.rowid);
        rc = sqlite3_step(update);
        sqlite3_reset(update);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(update);
            Check(db, rc, "update");
        }
    }
    sqlite3_finalize(update);
}

}  // namespace

generator::JobList EclipseJobs() {
    auto shared = std::make_shared<Shared>();
    generator::JobList list;

    generator::TableJob job;
    // Table_06 is listed too, so that the canons are computed for its marks when it runs alone; the
    // pipeline writes only the rows of the tables selected.
    job.tables = {6, 8, 9};
    job.plan = [shared](const generator::Span& span) {
        std::vector<generator::Task> tasks;
        shared->canon.reset();
        shared->years = CanonYears(span);
        if (!shared->years) return tasks;
        shared->solarDone = {};
        shared->solar = shared->solarDone.get_future().share();
        const auto [first, last] = *shared->years;
        const std::string years = std::to_string(first) + ".." + std::to_string(last);
        // Two tasks, so that the pipeline's workers (as many as --jobs asks for) share them. The
        // lunar task waits for the solar half and is therefore planned after every other task:
        // workers take tasks in list order, so the solar half is done or being computed by then.
        generator::Task solar;
        solar.table = "Table_08";
        solar.subject = "solar eclipses " + years;
        solar.weight = 0.0046 * (last - first + 1);  // CPU seconds a year (bench/generator/task_costs)
        solar.run = [shared, first, last](const generator::SweSession& swe) {
            try {
                shared->solarDone.set_value(ComputeSolarCanon(swe, first, last));
            } catch (...) {
                shared->solarDone.set_exception(std::current_exception());
                throw;
            }
            return generator::TaskOutput{};
        };
        tasks.push_back(std::move(solar));

        generator::Task lunar;
        lunar.table = "Table_09";
        lunar.subject = "lunar eclipses " + years;
        lunar.weight = 0.0030 * (last - first + 1);
        lunar.waitsForEarlier = true;
        lunar.run = [shared, first, last](const generator::SweSession& swe) {
            auto lunarRows = ComputeLunarCanon(swe, first, last);
            shared->canon = JoinEclipseCanon(shared->solar.get(), std::move(lunarRows), first, last);
            generator::TaskOutput out;
            auto& solarOut = out.RowsOf(8);
            for (const auto& r : shared->canon->solar) solarOut.push_back(SolarRow(r));
            auto& lunarOut = out.RowsOf(9);
            for (const auto& r : shared->canon->lunar) lunarOut.push_back(LunarRow(r));
            return out;
        };
        tasks.push_back(std::move(lunar));
        return tasks;
    };
    list.jobs.push_back(std::move(job));

    generator::PostPass marks;
    marks.label = "eclipse marks of the Moon phases";
    marks.tables = {6};
    marks.run = [shared](generator::DatabaseWriter& writer) {
        if (!shared->canon) return;  // the span lies outside the canons' years
        MarkPhases(writer, *shared->canon);
    };
    list.postPasses.push_back(std::move(marks));
    return list;
}

std::optional<std::string> CanonSpanWarning(const generator::Span& span) {
    if (span.fromYear >= kCanonFirstYear && span.toYear <= kCanonLastYear) return std::nullopt;
    const std::string canon = std::to_string(kCanonFirstYear) + " to " + std::to_string(kCanonLastYear);
    const std::optional<std::pair<int, int>> years = CanonYears(span);
    return "the eclipse canons are defined for the years " + canon + " only: Table_08 and Table_09 " +
           (years
                ? "hold the years " + std::to_string(years->first) + " to " + std::to_string(years->second) +
                      " of " + std::to_string(span.fromYear) + " to " + std::to_string(span.toYear)
                : "stay empty for " + std::to_string(span.fromYear) + " to " + std::to_string(span.toYear));
}

}  // namespace corvane::eclipses
