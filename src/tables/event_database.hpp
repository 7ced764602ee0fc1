#pragma once

#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_catalogue.hpp"
#include "timecore/error.hpp"

struct sqlite3;

namespace corvane {

// The whole result of one statement, held column by column in the types the window reads
// (reals, integers, texts in one buffer), in the order of the requested fields.
class TEventResult {
  public:
    int RowCount() const { return rows_; }
    int FieldCount() const { return static_cast<int>(columns_.size()); }

    // Values of field `field` (index into the requested field list) in row `row` (0-based).
    // Null reads as 0 or "". Callers stay within RowCount/FieldCount; debug builds check it.
    double Real(int field, int row) const { return At(field, row).reals[Index(row)]; }
    std::int64_t Integer(int field, int row) const { return At(field, row).ints[Index(row)]; }
    std::string_view Text(int field, int row) const {
        const auto& c = At(field, row);
        const auto r = Index(row);
        return std::string_view(c.text).substr(c.offsets[r], c.offsets[r + 1] - c.offsets[r]);
    }
    bool IsNull(int field, int row) const { return At(field, row).nulls[Index(row)]; }

    // A result of the same fields holding the given rows of this one, in the given order.
    TEventResult Rows(std::span<const int> rows) const;

  private:
    friend class EventDatabase;
    // Empties the result, keeping its fields and the room it has.
    void Clear();
    struct Column {
        TFieldType type = TFieldType::Real;
        std::vector<double> reals;
        std::vector<std::int64_t> ints;
        std::vector<std::uint32_t> offsets;  // texts: row i is text[offsets[i], offsets[i+1])
        std::string text;
        std::vector<bool> nulls;
    };
    const Column& At([[maybe_unused]] int field, [[maybe_unused]] int row) const {
        assert(field >= 0 && field < FieldCount() && "TEventResult: field index out of range");
        assert(row >= 0 && row < rows_ && "TEventResult: row index out of range");
        return columns_[static_cast<std::size_t>(field)];
    }
    static std::size_t Index(int row) { return static_cast<std::size_t>(row); }

    int rows_ = 0;
    std::vector<Column> columns_;
};

// Why a database file could not be opened: the message names the path; Reason() is the cause
// alone ("the file does not exist."), for a caller that shows the path by itself.
class DatabaseOpenError : public Error {
  public:
    DatabaseOpenError(const std::string& path, std::string reason, bool fileMissing)
        : Error("Error opening database \"" + path + "\": " + reason),
          reason_(std::move(reason)),
          fileMissing_(fileMissing) {}
    const std::string& Reason() const { return reason_; }
    // No file at the path (it is still to be computed), as opposed to one that cannot serve.
    bool FileMissing() const { return fileMissing_; }

  private:
    std::string reason_;
    bool fileMissing_;
};

// The event database: one SQLite file opened read-only, shared by the ten tables.
class EventDatabase {
  public:
    // Opens the file read-only. A missing, unreadable or non-database file raises
    // DatabaseOpenError with a message naming the path; nothing is created or written.
    explicit EventDatabase(const std::filesystem::path& path);
    ~EventDatabase();
    EventDatabase(const EventDatabase&) = delete;
    EventDatabase& operator=(const EventDatabase&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Runs a SELECT and fetches the whole result. Every requested field must be a result column
    // (names matched without regard to case); a missing field or a statement the database rejects
    // raises corvane::Error with the database's message.
    TEventResult Query(const std::string& sql, std::span<const TStoredField> fields) const;
    // Checks a statement as Query would (the database takes it, every field is a result column)
    // without reading a row; raises the same errors.
    void CheckStatement(const std::string& sql, std::span<const TStoredField> fields) const;
    // The same statement's rows handed to `each` in batches of at most `batchRows` rows (one batch
    // object, emptied before it is filled again), so that memory does not grow with the result.
    // Errors as Query; a batch already handed over stays handed over.
    void QueryBatches(const std::string& sql, std::span<const TStoredField> fields, int batchRows,
                      const std::function<void(const TEventResult&)>& each) const;

  private:
    // Runs the statement; `full` is called with the batch whenever it holds `batchRows` rows
    // (0: never) and once at the end with the rest.
    void Run(const std::string& sql, std::span<const TStoredField> fields, int batchRows,
             const std::function<void(TEventResult&)>& full) const;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
};

}  // namespace corvane
