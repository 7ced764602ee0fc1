#include "tables/event_database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

#include "timecore/ascii_text.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

std::string DatabaseMessage(sqlite3* db) {
    return sqlite3_errmsg(db);
}

}  // namespace

EventDatabase::EventDatabase(const std::filesystem::path& path) : path_(path) {
    const std::string name = path.string();
    const auto fail = [&](const std::string& why, bool missing = false) {
        if (db_ != nullptr) sqlite3_close_v2(db_);  // v2: also when a statement is still open
        db_ = nullptr;
        throw DatabaseOpenError(name, why, missing);
    };
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) fail("the file does not exist.", !ec);
    if (std::filesystem::is_directory(path, ec)) fail("this is a folder, not a database file.");
    // A FIFO or a device would block or never end.
    if (!std::filesystem::is_regular_file(path, ec)) fail("this is not a regular file.");
    // SQLite would take an empty file for an empty database; it cannot be the event database.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0)
        fail("the file is empty.");
    // Read-only and without the create flag: the program never writes the event database.
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(db_ != nullptr ? DatabaseMessage(db_) : std::string("out of memory"));
    // SQLite reads the file only on first use; read the schema now so that an unreadable or
    // non-database file is reported here, before any table is created.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &raw, nullptr) != SQLITE_OK)
        fail(DatabaseMessage(db_));
    Statement check(raw);
    if (sqlite3_step(check.get()) != SQLITE_ROW) fail(DatabaseMessage(db_));
}

EventDatabase::~EventDatabase() {
    if (db_ != nullptr) sqlite3_close_v2(db_);  // v2: also when a statement is still open
}

void TEventResult::Clear() {
    rows_ = 0;
    for (Column& c : columns_) {
        c.reals.clear();
        c.ints.clear();
        c.text.clear();
        c.nulls.clear();
        if (c.type == TFieldType::Text) c.offsets.assign(1, 0);
    }
}

TEventResult TEventResult::Rows(std::span<const int> rows) const {
    TEventResult out;
    out.rows_ = static_cast<int>(rows.size());
    out.columns_.resize(columns_.size());
    for (std::size_t f = 0; f < columns_.size(); ++f) {
        const Column& from = columns_[f];
        Column& to = out.columns_[f];
        to.type = from.type;
        to.nulls.reserve(rows.size());
        if (from.type == TFieldType::Text) to.offsets.assign(1, 0);
        for (const int r : rows) {
            const std::size_t i = Index(r);
            to.nulls.push_back(from.nulls[i]);
            switch (from.type) {
                case TFieldType::Real:
                    to.reals.push_back(from.reals[i]);
                    break;
                case TFieldType::Integer:
                    to.ints.push_back(from.ints[i]);
                    break;
                case TFieldType::Text:
                    to.text.append(from.text, from.offsets[i], from.offsets[i + 1] - from.offsets[i]);
                    to.offsets.push_back(static_cast<std::uint32_t>(to.text.size()));
                    break;
            }
        }
    }
    return out;
}

namespace {

// A prepared statement with the result column of each requested field.
struct TPrepared {
    Statement Stmt;
    std::vector<int> Source;
};

TPrepared Prepare(sqlite3* db, const std::string& sql, std::span<const TStoredField> fields) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw Error("Database error: " + DatabaseMessage(db));
    TPrepared p{Statement(raw), std::vector<int>(fields.size(), -1)};

    // Map the requested fields to result columns, names without regard to case.
    const int resultColumns = sqlite3_column_count(p.Stmt.get());
    for (std::size_t f = 0; f < fields.size(); ++f) {
        for (int c = 0; c < resultColumns; ++c) {
            const char* name = sqlite3_column_name(p.Stmt.get(), c);
            if (name != nullptr && EqualsIgnoringCase(name, fields[f].Name)) {
                p.Source[f] = c;
                break;
            }
        }
        if (p.Source[f] < 0)
            throw Error("Database error: the field \"" + std::string(fields[f].Name) +
                        "\" is missing from the result of the statement.");
    }
    return p;
}

}  // namespace

void EventDatabase::CheckStatement(const std::string& sql, std::span<const TStoredField> fields) const {
    Prepare(db_, sql, fields);
}

void EventDatabase::Run(const std::string& sql, std::span<const TStoredField> fields, int batchRows,
                        const std::function<void(TEventResult&)>& full) const {
    TPrepared prepared = Prepare(db_, sql, fields);
    Statement& stmt = prepared.Stmt;
    const std::vector<int>& source = prepared.Source;

    TEventResult result;
    result.columns_.resize(fields.size());
    for (std::size_t f = 0; f < fields.size(); ++f) {
        result.columns_[f].type = fields[f].Type;
        if (fields[f].Type == TFieldType::Text) result.columns_[f].offsets.push_back(0);
    }

    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            auto& col = result.columns_[f];
            const int c = source[f];
            const bool null = sqlite3_column_type(stmt.get(), c) == SQLITE_NULL;
            col.nulls.push_back(null);
            switch (col.type) {
                case TFieldType::Real:
                    col.reals.push_back(sqlite3_column_double(stmt.get(), c));
                    break;
                case TFieldType::Integer:
                    col.ints.push_back(sqlite3_column_int64(stmt.get(), c));
                    break;
                case TFieldType::Text: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c));
                    if (text != nullptr)
                        col.text.append(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), c)));
                    col.offsets.push_back(static_cast<std::uint32_t>(col.text.size()));
                    break;
                }
            }
        }
        ++result.rows_;
        if (batchRows > 0 && result.rows_ >= batchRows) {
            full(result);
            result.Clear();
        }
    }
    if (rc != SQLITE_DONE) throw Error("Database error: " + DatabaseMessage(db_));
    if (batchRows == 0 || result.rows_ > 0) full(result);
}

TEventResult EventDatabase::Query(const std::string& sql, std::span<const TStoredField> fields) const {
    TEventResult all;
    Run(sql, fields, 0, [&](TEventResult& result) { all = std::move(result); });
    return all;
}

void EventDatabase::QueryBatches(const std::string& sql, std::span<const TStoredField> fields, int batchRows,
                                 const std::function<void(const TEventResult&)>& each) const {
    Run(sql, fields, std::max(batchRows, 1), [&](TEventResult& batch) { each(batch); });
}

}  // namespace corvane
