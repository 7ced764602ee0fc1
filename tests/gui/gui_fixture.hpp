#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/dialog_seam.hpp"
#include "gui/event_table_model.hpp"
#include "gui/main_form.hpp"
#include "gui/startup.hpp"
#include "gui/table_form.hpp"

namespace corvane::gui::test {

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The event database of the tables tests: real rows of all ten tables from tests/fixtures/tables/.
inline void BuildFixtureDatabase(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=OFF; BEGIN;", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int t = 0; t < 10; ++t) {
        const auto sql =
            std::filesystem::path(QEL_TEST_FIXTURES) / "tables" / ("table_0" + std::to_string(t) + ".sql");
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, ReadText(sql).c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "");
        sqlite3_free(err);
    }
    EXPECT_EQ(sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// An installation folder whose name holds a blank ("My Tables"), with the event database and two
// Delta T files, and the tables program started in it.
class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / ("qel_gui_" + std::to_string(::getpid()) + "_" +
                                                          info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        dir_ = root_ / "My Tables";
        std::filesystem::create_directories(dir_ / "DeltaT");
        programFile_ = dir_ / "qel";
        WriteText(dir_ / "DeltaT" / "JPL HORIZONS",
                  "! test series\n1900.0 : -2.7\n2000.0 : 63.8\n2020.0 : 69.4\n");
        WriteText(dir_ / "DeltaT" / "Constant hour", "-3000 : 3600\n3000 : 3600\n");
        DialogSeam::Reset();
        qputenv("QEL_ZR_OPEN_COMMAND", "");  // no companion registered
    }
    void TearDown() override {
        program_.reset();
        DialogSeam::Reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Starts the program with the fixture database (unless `withDatabase` is false).
    TMainForm* Start(const QStringList& arguments = {}, bool withDatabase = true) {
        std::vector<std::string> bytes;
        for (const QString& a : arguments) bytes.push_back(QFile::encodeName(a).toStdString());
        return StartWithBytes(bytes, withDatabase);
    }
    // The same with the arguments as the bytes a program is given.
    TMainForm* StartWithBytes(const std::vector<std::string>& arguments, bool withDatabase = true) {
        if (withDatabase && !std::filesystem::exists(dir_ / "qel.mdb"))
            BuildFixtureDatabase(dir_ / "qel.mdb");
        program_ = StartTablesProgram(programFile_, arguments);
        return program_ ? program_->MainForm.get() : nullptr;
    }
    TMainForm& Main() { return *program_->MainForm; }
    TableForm& Form(int n) { return *program_->MainForm->Form(n); }

    std::filesystem::path root_, dir_, programFile_;
    std::unique_ptr<TablesProgram> program_;
};

}  // namespace corvane::gui::test
