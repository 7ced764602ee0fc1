#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "generator/rows.hpp"

struct sqlite3;

namespace corvane::generator {

// Writes the event database. All rows go into a new file beside the target; only Commit()
// renames it over the target, so an interrupted or failed run never leaves a broken database
// (the destructor removes the unfinished file).
class DatabaseWriter {
  public:
    explicit DatabaseWriter(std::filesystem::path target);
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;

    // Appends rows to a table (cells in the schema's column order).
    void Insert(int table, const std::vector<Row>& rows);
    // Records one line of the Info table (key, value).
    void SetInfo(const std::string& key, const std::string& value);
    // Runs a statement on the open connection (for the post-passes).
    void Execute(const std::string& sql);
    sqlite3* Handle() { return db_; }

    // Builds the indexes, closes the file and renames it over the target.
    void Commit();

    const std::filesystem::path& TemporaryPath() const { return temp_; }

  private:
    void Check(int rc, const std::string& what);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    sqlite3* db_ = nullptr;
    bool committed_ = false;
};

}  // namespace corvane::generator
