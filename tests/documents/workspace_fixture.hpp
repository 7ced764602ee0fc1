#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/workspace.hpp"
#include "event_database_fixture.hpp"
#include "test_support.hpp"

namespace corvane::test_support {

class FixedLookup : public TCompanionLookup {
  public:
    explicit FixedLookup(std::string command = "") : command_(std::move(command)) {}
    std::string OpenCommand() const override { return command_; }
    std::string command_;
};

// Records what the progress window would show.
class RecordingProgress : public TProgressSink {
  public:
    void ShowProgress(std::string_view message) override { events.push_back("show " + std::string(message)); }
    void SetProgress(int value) override { events.push_back(std::to_string(value)); }
    void CloseProgress() override { events.push_back("close"); }
    std::vector<std::string> events;
};

// Two small Delta T files, in the syntax the loader reads.
inline void WriteDeltaTFiles(const std::string& deltaTDir) {
    WriteFile(deltaTDir + "JPL HORIZONS",
              std::string("! test series\n1900.0 : -2.7\n2000.0 : 63.8\n2020.0 : 69.4\n"));
    WriteFile(deltaTDir + "Other series", std::string("1950.0 : 29.2\n2050.0 : 93.0\n"));
}

// An installation folder (its name holds a blank) with folders, Delta T files and an event
// database, and a workspace on it.
class WorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program_ = folder_.path() / "My Tables" / "qel";
        std::filesystem::create_directories(program_.parent_path());
        SetupInstallationPaths(paths_, program_, lookup_);
        ASSERT_TRUE(paths_.InstallationAccessible);
        WriteDeltaTFiles(paths_.DeltaTDir);
        BuildEventDatabase(paths_.InstallationDir + "qel.mdb");
        ws_ = MakeWorkspace();
    }

    std::unique_ptr<Workspace> MakeWorkspace() {
        deltaTs_.push_back(std::make_unique<TDeltaTState>());
        auto ws = std::make_unique<Workspace>(paths_, *deltaTs_.back(), lookup_, program_);
        Workspace::TDatabaseFailure failure;
        EXPECT_TRUE(ws->OpenDatabase(&failure)) << failure.Reason;
        ws->RecalculateAllTables();
        return ws;
    }

    std::string Path(const std::string& name) const { return folder_.dir() + name; }

    TempFolder folder_;
    std::filesystem::path program_;
    FixedLookup lookup_;
    TInstallationPaths paths_;
    std::vector<std::unique_ptr<TDeltaTState>> deltaTs_;
    std::unique_ptr<Workspace> ws_;
};

}  // namespace corvane::test_support
