#include "legacy/converter_batch.hpp"

#include "legacy_test_support.hpp"
#include "timecore/command_line.hpp"
#include "timecore/error.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace corvane::legacy {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(ConverterPaths, FoldersCreatedBesideTheProgram) {
    TempDir dir;
    fs::create_directory(dir.Path("bin"));
    const TZRPaths paths = SetUpZRPaths(dir.Path("bin"));
    EXPECT_EQ(paths.InstallationDir, dir.Path("bin") + "/");
    EXPECT_EQ(paths.DocumentsDir, dir.Path("bin") + "/Documents/");
    EXPECT_EQ(paths.TemporaryDir, dir.Path("bin") + "/Temporary/");

    SetUpZRPaths(dir.Path("bin") + "/");
    for (const char* folder : {"Documents", "Documents/Scripts", "Documents/Export", "Documents/Templates",
                               "Temporary", "DeltaT", "Data Files", "Layouts"})
        EXPECT_TRUE(fs::is_directory(dir.Path("bin") + "/" + folder)) << folder;
}

TEST(ConverterPaths, AnInstalledConverterWorksInTheUsersFoldersOrInTheNamedOne) {
    TempDir dir;
    // <prefix>/bin/zrx with the data in <prefix>/share/corvane-tables/: an installation.
    fs::create_directories(dir.Path("usr/bin"));
    fs::create_directories(dir.Path("usr/share/corvane-tables"));
    const std::string data = dir.Path("home/data"), cache = dir.Path("home/cache");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const TZRPaths installed = SetUpZRPaths(dir.Path("usr/bin"));
    EXPECT_EQ(installed.InstallationDir, data + "/corvane-tables/");
    EXPECT_EQ(installed.DocumentsDir, data + "/corvane-tables/Documents/");
    EXPECT_EQ(installed.TemporaryDir, cache + "/corvane-tables/Temporary/");
    for (const std::string& folder : {installed.DocumentsDir + "Scripts", installed.TemporaryDir,
                                     installed.InstallationDir + "Layouts"})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_FALSE(fs::exists(dir.Path("usr/bin/Documents")));

    const TZRPaths named = SetUpZRPaths(dir.Path("usr/bin"), dir.Path("stick"));
    EXPECT_EQ(named.InstallationDir, dir.Path("stick") + "/");
    EXPECT_EQ(named.TemporaryDir, dir.Path("stick") + "/Temporary/");
    EXPECT_TRUE(fs::is_directory(dir.Path("stick/Documents/Export")));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CACHE_HOME");
}

TEST(ConverterPaths, NoFurtherFolderAfterTheFirstFailure) {
    TempDir dir;
    fs::create_directories(dir.Path("bin/Documents"));
    std::ofstream(dir.Path("bin/Documents/Export")) << "a file in the way";
    SetUpZRPaths(dir.Path("bin"));
    EXPECT_TRUE(fs::is_directory(dir.Path("bin/Documents/Scripts")));
    for (const char* folder : {"Documents/Templates", "Temporary", "DeltaT", "Data Files", "Layouts"})
        EXPECT_FALSE(fs::exists(dir.Path("bin") + "/" + folder)) << folder;
}

TEST(ConverterArguments, WhenTheRunIsAutomatic) {
    TempDir dir;
    const std::string input = dir.Path("old.qel");
    std::ofstream(input) << "x";
    fs::create_directory(dir.Path("Temporary"));
    const std::string folder = dir.Path("Temporary") + "/";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool hasArguments;
        bool autoRun;
    };
    const Case cases[] = {
        {"no arguments", {}, false, false},
        {"one argument only", {input}, false, false},
        {"input and folder", {input, folder}, true, true},
        {"further arguments are ignored", {input, folder, "extra"}, true, true},
        {"folder without separator: its parent decides", {input, dir.Path("Temporary")}, true, true},
        {"missing input", {dir.Path("none.qel"), folder}, true, false},
        {"missing output folder", {input, dir.Path("none") + "/"}, true, false},
        {"output without any separator", {input, "Temporary"}, true, false},
    };
    for (const Case& c : cases) {
        const TCommandLineRun run = ReadConverterArguments(c.args);
        EXPECT_EQ(run.HasArguments, c.hasArguments) << c.what;
        EXPECT_EQ(run.AutoRun, c.autoRun) << c.what;
        if (c.hasArguments) {
            EXPECT_EQ(run.Input, c.args[0]) << c.what;
            EXPECT_EQ(run.Output, c.args[1]) << c.what << ": the output text is kept unchanged";
        }
    }
}

// The tables program builds the converter's command line; split by the converter's rules the quoted
// folder keeps its final separator.
TEST(ConverterArguments, CommandLineOfTheTablesProgram) {
    TempDir dir;
    fs::create_directory(dir.Path("My files"));
    fs::create_directory(dir.Path("Temporary"));
    const std::string input = dir.Path("My files") + "/old.qel";
    std::ofstream(input) << "x";
    const std::string line = dir.Path("zrx") + " \"" + input + "\" \"" + dir.Path("Temporary") + "/\"";
    std::vector<std::string> args = SplitCommandLine(line);
    ASSERT_EQ(args.size(), 3u);
    args.erase(args.begin());
    const TCommandLineRun run = ReadConverterArguments(args);
    EXPECT_EQ(run.Input, input);
    EXPECT_EQ(run.Output, dir.Path("Temporary") + "/");
    EXPECT_TRUE(run.AutoRun);
}

TEST(ConverterInputs, KindsAndDroppedFiles) {
    struct Case {
        const char* path;
        TInputKind kind;
    };
    const Case cases[] = {
        {"/a/doc.zr", TInputKind::Ephemeris},
        {"/a/doc.ZRT", TInputKind::Ephemeris},
        {"/a/old.Qel", TInputKind::TableConfiguration},
        {"/a/doc.qlx", TInputKind::Other},
        {"/a/doc.zrx", TInputKind::Other},
        {"/a/zr", TInputKind::Other},
        {"/a.zr/doc", TInputKind::Other},
        {"/a/doc.zr.txt", TInputKind::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputKind(c.path), c.kind) << c.path;
        EXPECT_EQ(AcceptDroppedFile(c.path), c.kind != TInputKind::Other) << c.path;
    }
    const std::string longPath = "/" + std::string(2000, 'x') + ".zr";
    EXPECT_EQ(CutDroppedPath(longPath).size(), 1024u);
    EXPECT_EQ(CutDroppedPath("/short.zr"), "/short.zr");
    std::string umlauts;
    for (int i = 0; i < 1100; ++i) umlauts += "\xC3\xA4";  // 1100 characters of two bytes each
    EXPECT_EQ(CutDroppedPath(umlauts), umlauts.substr(0, 2048)) << "cut after 1024 characters";
    const std::string exact(1024, 'x');
    EXPECT_EQ(CutDroppedPath(exact), exact);
}

class ConverterBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Dir.Path("out"));
        fs::create_directories(Dir.Path("tmp"));
        test::MakeEphemerisStore(Dir.Path("a.zr"), [](TFreeBase&) {});
        test::MakeStore(Dir.Path("b.qel"), "x", [](TFreeBase&) {});
        test::MakeEphemerisStore(Dir.Path("c.zrt"), [](TFreeBase&) {});
    }
    std::vector<std::string> Run(const std::vector<std::string>& lines, const std::string& folder,
                                 bool* allConverted = nullptr) {
        std::vector<std::string> reports;
        const bool converted = RunConversionBatch(
            lines, folder, Dir.Path("tmp") + "/", [] { return std::string("now"); },
            [&](const std::string& r) { reports.push_back(r); });
        if (allConverted != nullptr) *allConverted = converted;
        return reports;
    }
    TempDir Dir;
};

// Every input gets a line that says what happened (an unknown type too), and the result says
// whether all were converted.
TEST_F(ConverterBatch, OneReportLinePerInput) {
    const std::string out = Dir.Path("out") + "/";
    bool allConverted = true;
    const auto reports =
        Run({Dir.Path("a.zr"), Dir.Path("notes.txt"), Dir.Path("b.qel"), Dir.Path("gone.zr")},
            Dir.Path("out"), &allConverted);  // without the final separator
    EXPECT_FALSE(allConverted);
    EXPECT_EQ(reports, (std::vector<std::string>{
                           Dir.Path("a.zr") + " converted to " + out + "a.zrx",
                           "Unknown file type: " + Dir.Path("notes.txt"),
                           Dir.Path("b.qel") + " converted to " + out + "b.qlx",
                           "Input file not found: " + Dir.Path("gone.zr"),
                       }));
    EXPECT_TRUE(fs::exists(out + "a.zrx"));
    EXPECT_TRUE(fs::exists(out + "b.qlx"));

    Run({Dir.Path("a.zr"), Dir.Path("b.qel"), Dir.Path("c.zrt")}, out, &allConverted);
    EXPECT_TRUE(allConverted);
    for (const auto& lines : {std::vector<std::string>{Dir.Path("notes.txt")}, std::vector<std::string>{}}) {
        Run(lines, Dir.Path("none"), &allConverted);
        EXPECT_FALSE(allConverted) << "a missing output folder converts nothing";
    }
}

TEST_F(ConverterBatch, MissingOrEmptyOutputFolder) {
    EXPECT_EQ(Run({Dir.Path("a.zr")}, Dir.Path("none")),
              (std::vector<std::string>{"Output directory does not exist: " + Dir.Path("none") + "/"}));
    EXPECT_EQ(Run({Dir.Path("a.zr")}, ""), (std::vector<std::string>{"Output directory does not exist: "}));
    EXPECT_FALSE(fs::exists(Dir.Path("none")));
}

TEST_F(ConverterBatch, WriteErrorEndsTheBatch) {
    const std::string out = Dir.Path("out") + "/";
    fs::create_directory(out + "b.qlx");  // a folder where the output file should go
    std::vector<std::string> reports;
    EXPECT_THROW(RunConversionBatch(
                     {Dir.Path("a.zr"), Dir.Path("b.qel"), Dir.Path("c.zrt")}, out, Dir.Path("tmp") + "/",
                     [] { return std::string("now"); }, [&](const std::string& r) { reports.push_back(r); }),
                 Error);
    EXPECT_EQ(reports, (std::vector<std::string>{Dir.Path("a.zr") + " converted to " + out + "a.zrx"}));
    EXPECT_FALSE(fs::exists(out + "c.zrtx")) << "files after the failing one are not converted";
}

}  // namespace
}  // namespace corvane::legacy
