#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_catalogue.hpp"

struct sqlite3;

namespace corvane {

// The whole result of one statement, held column by column in the types the window reads
// (reals, integers, texts in one buffer), in the order of the requested fields.
class TEventResult {
  public:
    int RowCount() const { return rows_; }
    int FieldCount() const { return static_cast<int>(columns_.size()); }

    // Values of field `field` (index into the requested field list) in row `row` (0-based).
    // Null reads as 0 or "". Indexes are not checked: callers stay within RowCount/FieldCount.
    double Real(int field, int row) const { return columns_[field].reals[row]; }
    std::int64_t Integer(int field, int row) const { return columns_[field].ints[row]; }
    std::string_view Text(int field, int row) const {
        const auto& c = columns_[field];
        return std::string_view(c.text).substr(c.offsets[row], c.offsets[row + 1] - c.offsets[row]);
    }
    bool IsNull(int field, int row) const { return columns_[field].nulls[row]; }

  private:
    friend class EventDatabase;
    struct Column {
        TFieldType type = TFieldType::Real;
        std::vector<double> reals;
        std::vector<std::int64_t> ints;
        std::vector<std::uint32_t> offsets;  // texts: row i is text[offsets[i], offsets[i+1])
        std::string text;
        std::vector<bool> nulls;
    };
    int rows_ = 0;
    std::vector<Column> columns_;
};

// The event database: one SQLite file opened read-only, shared by the ten tables.
class EventDatabase {
  public:
    // Opens the file read-only. A missing, unreadable or non-database file raises corvane::Error
    // with a message naming the path; nothing is created or written.
    explicit EventDatabase(const std::filesystem::path& path);
    ~EventDatabase();
    EventDatabase(const EventDatabase&) = delete;
    EventDatabase& operator=(const EventDatabase&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Runs a SELECT and fetches the whole result. Every requested field must be a result column
    // (names matched without regard to case); a missing field or a statement the database rejects
    // raises corvane::Error with the database's message.
    TEventResult Query(const std::string& sql, std::span<const TStoredField> fields) const;

  private:
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

}  // namespace corvane
