#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tables/event_database.hpp"
#include "tables/event_table.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/formatting.hpp"

namespace corvane::test {

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A real SQLite file built from the readable fixtures in tests/fixtures/tables/, plus the
// application objects a table needs. Delta T is a constant hour (a user table, the built-in one
// switched off) so that UT texts are the TD texts one hour earlier.
class TablesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("qel-tables-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        dbPath_ = dir_ / "qel.mdb";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.string().c_str(), &db), SQLITE_OK);
        // No journal and no syncing: the file is scratch, and building it must be quick.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        for (int t = 0; t < 10; ++t) {
            const auto file = std::filesystem::path(QEL_TEST_FIXTURES) / "tables" /
                              ("table_0" + std::to_string(t) + ".sql");
            char* err = nullptr;
            const int rc = sqlite3_exec(db, ReadText(file).c_str(), nullptr, nullptr, &err);
            EXPECT_EQ(rc, SQLITE_OK) << file << ": " << (err ? err : "");
            sqlite3_free(err);
        }
        EXPECT_EQ(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        const auto dtFile = dir_ / "constant hour.txt";
        std::ofstream(dtFile) << "! one hour everywhere\n-3000 : 3600\n3000 : 3600\n";
        deltaT_ = std::make_unique<TDeltaTState>();
        deltaT_->LoadDeltaTTable(dtFile.string());
        deltaT_->SetUseInternalDeltaTTable(false);
        database_ = std::make_unique<EventDatabase>(dbPath_);
    }
    void TearDown() override {
        database_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A table on the fixture database, queried once with its initial state.
    std::unique_ptr<EventTable> Open(int number, bool calculate = true) {
        auto t = std::make_unique<EventTable>(number, formats_, *deltaT_, database_.get());
        if (calculate) t->Calculate();
        return t;
    }

    std::filesystem::path dir_;
    std::filesystem::path dbPath_;
    TDisplayFormats formats_;
    std::unique_ptr<TDeltaTState> deltaT_;
    std::unique_ptr<EventDatabase> database_;
};

}  // namespace corvane::test
