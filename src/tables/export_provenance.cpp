#include "tables/export_provenance.hpp"

#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "timecore/creation_time.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

std::vector<std::pair<std::string, std::string>> ReadDatabaseInfo(const EventDatabase& database) {
    static const std::array<TStoredField, 1> nameField{{{"name", TFieldType::Text}}};
    const TEventResult tables =
        database.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Info'", nameField);
    std::vector<std::pair<std::string, std::string>> info;
    if (tables.RowCount() == 0) return info;
    static const std::array<TStoredField, 2> fields{{{"key", TFieldType::Text}, {"value", TFieldType::Text}}};
    const TEventResult rows = database.Query("SELECT key, value FROM Info ORDER BY rowid", fields);
    for (int r = 0; r < rows.RowCount(); ++r) info.emplace_back(rows.Text(0, r), rows.Text(1, r));
    return info;
}

std::string DeltaTSourceText(const TDeltaTState& deltaT) {
    const TDeltaTTable& user = deltaT.DeltaTTable();
    std::string before;
    if (user.IsLoaded && user.NumValues > 0)
        before = "the file \"" + std::filesystem::path(user.FileName).filename().string() + "\" (" +
                 std::to_string(user.NumValues) + " values)";
    else
        before = "the program's long-term formulas";
    if (!deltaT.UseInternalDeltaTTable()) return before;
    return "the built-in table (version " + std::string(deltaT.BuiltInVersion()) + ") from 1620 on, " +
           before + " before 1620";
}

namespace {

// "Berlin: 52.52 N, 13.40 E, 35 m, Europe/Berlin" (local mean time without a zone).
std::string PlaceText(const sky::UserPlace& place) {
    const sky::Place& w = place.where;
    std::string text = place.name.empty() ? std::string() : place.name + ": ";
    text += FormatFixed(std::fabs(w.lat), 4) + (w.lat < 0 ? " S, " : " N, ") + FormatFixed(std::fabs(w.lon), 4) +
            (w.lon < 0 ? " W, " : " E, ") + FormatFixed(w.elevation, 0) + " m, " +
            (place.zone.empty() ? std::string("local mean time") : place.zone);
    return text;
}

}  // namespace

TExportProvenance ExportProvenance(const EventTable& table, const std::string& exportedAt) {
    TExportProvenance p;
    p.Application = kExportApplication;
    const std::array<std::string, 4> status = table.StatusTexts();
    const std::string scale = table.UseET() ? "TD" : "UT";
    p.Subject = table.Title() + ", " + status[1] + ", all times in " + scale;
    p.Details = {
        {"table", table.Title()},
        {"range", status[1]},
        {"order", table.Order()},
        {"statement", table.SQL()},
        {"time-scale", table.UseET() ? "TD (dynamical time)" : "UT (universal time)"},
        {"delta-t", DeltaTSourceText(table.DeltaTState())},
    };
    if (const EventDatabase* database = table.Database()) {
        p.Details.emplace_back("database", database->Path().filename().string());
        for (auto& [key, value] : ReadDatabaseInfo(*database))
            p.Details.emplace_back("database-" + key, std::move(value));
    }
    // The place of the columns seen from it, only when they are there.
    if (const TLocalSky* sky = table.LocalColumnCount() > 0 ? table.LocalSky() : nullptr)
        p.Details.emplace_back("place", PlaceText(sky->Place()));
    p.Details.emplace_back("exported", exportedAt);
    return p;
}

std::string UtcTimestamp(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    std::array<char, 32> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text.data(), n);
}

std::string ExportTimestamp() {
    return UtcTimestamp(CreationTimeSeconds());
}

}  // namespace corvane
