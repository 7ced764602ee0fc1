// The built qel-gen: the target is checked before any work, a file size limit is reported, the
// eclipse tables asked for outside the canons are warned about; every program prints the one
// project version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../timecore/file_limits.hpp"

namespace corvane::generator {
namespace {

namespace fs = std::filesystem;
constexpr const char* kEphe = "/usr/share/libswe/ephe";

class GeneratorProgram : public ::testing::Test {
  protected:
    static fs::path Program() { return fs::path(QEL_INSTALL_DIR) / "qel-gen"; }

    void SetUp() override {
        if (!fs::exists(Program())) GTEST_SKIP() << "qel-gen is not built: " << Program();
        std::string pattern = (fs::temp_directory_path() / "qel-gen-program-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // qel-gen with `args` after the shell commands `before`.
    static test::TShellResult Run(const std::vector<std::string>& args, const std::string& before = "") {
        std::string command = before + "exec " + test::ShellQuote(Program().string());
        for (const auto& a : args) command += " " + test::ShellQuote(a);
        return test::RunShell(command);
    }

    fs::path dir_;
};

// A target that cannot be written is reported at once: before the ephemeris files are even looked
// at (here a folder without them), so before any computation.
TEST_F(GeneratorProgram, AnUnwritableTargetIsReportedBeforeAnyWork) {
    const fs::path noEphemeris = dir_ / "no-ephemeris";
    fs::create_directories(noEphemeris);
    fs::create_directories(dir_ / "a folder" / "inside");
    struct Case {
        fs::path out;
        const char* reason;
    };
    const Case cases[] = {{dir_ / "a folder", "Is a directory"},
                          {dir_ / "missing" / "q.mdb", "No such file or directory"}};
    for (const Case& c : cases) {
        const test::TShellResult r = Run({"--ephe", noEphemeris.string(), "--out", c.out.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output,
                  "\nqel-gen: Cannot write the file \"" + c.out.string() + "\": " + c.reason + "\n");
    }
    EXPECT_EQ(test::TemporaryFilesIn(dir_), std::vector<std::string>{});
}

// A mistyped SOURCE_DATE_EPOCH stops the run before any work (it was read as 1970 after it).
TEST_F(GeneratorProgram, AMistypedSourceDateEpochIsReportedBeforeAnyWork) {
    const fs::path noEphemeris = dir_ / "no-ephemeris";
    fs::create_directories(noEphemeris);
    const test::TShellResult r = Run({"--ephe", noEphemeris.string(), "--out", (dir_ / "q.mdb").string()},
                                     "SOURCE_DATE_EPOCH=17e8; export SOURCE_DATE_EPOCH; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.output,
        "\nqel-gen: SOURCE_DATE_EPOCH \"17e8\" is not a whole number of seconds since 1970-01-01 UTC.\n");
    EXPECT_EQ(test::TemporaryFilesIn(dir_), std::vector<std::string>{});
}

// Beyond the file size limit (ulimit -f) qel-gen says so instead of dying silently and leaves no
// temporary file.
TEST_F(GeneratorProgram, TheFileSizeLimitIsReportedAndLeavesNothing) {
    if (!fs::exists(std::string(kEphe) + "/sepl_18.se1")) GTEST_SKIP() << "no Swiss Ephemeris files";
    const fs::path out = dir_ / "q.mdb";
    const test::TShellResult r =
        Run({"--tables", "5", "--from", "2000", "--to", "2000", "--out", out.string()}, "ulimit -f 0; ");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("qel-gen: Cannot write the file \"" + out.string() + "\": File too large\n"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(test::TemporaryFilesIn(dir_), std::vector<std::string>{});
}

// The eclipse tables asked for outside -1999..3000 get a warning (and --help says so); other
// tables do not.
TEST_F(GeneratorProgram, EclipseTablesOutsideTheCanonsAreWarnedAbout) {
    const test::TShellResult help = Run({"--help"});
    EXPECT_NE(help.output.find("The eclipse canons are defined for the years -1999\nto 3000 only"),
              std::string::npos)
        << help.output;
    if (!fs::exists(std::string(kEphe) + "/sepl_18.se1")) GTEST_SKIP() << "no Swiss Ephemeris files";
    const std::string warning =
        "qel-gen: warning: the eclipse canons are defined for the years -1999 to 3000 "
        "only: Table_08 and Table_09 stay empty for -2001 to -2000\n";
    const test::TShellResult eclipses =
        Run({"--tables", "8", "--from", "-2001", "--to", "-2000", "--out", (dir_ / "e.mdb").string()});
    EXPECT_EQ(eclipses.status, 0) << eclipses.output;
    EXPECT_NE(eclipses.output.find(warning), std::string::npos) << eclipses.output;
    const test::TShellResult phases =
        Run({"--tables", "6", "--from", "-2001", "--to", "-2000", "--out", (dir_ / "p.mdb").string()});
    EXPECT_EQ(phases.status, 0) << phases.output;
    EXPECT_EQ(phases.output.find("warning"), std::string::npos) << phases.output;
}

// --version of all four programs prints the project's one version, also without a display (the
// tables program answers before Qt starts).
TEST_F(GeneratorProgram, EveryProgramPrintsTheProjectVersion) {
    for (const char* name : {"qel-gen", "qel-cli", "zrx", "qel"}) {
        const fs::path program = fs::path(QEL_INSTALL_DIR) / name;
        if (!fs::exists(program)) {
            ADD_FAILURE() << name << " is not built: " << program;
            continue;
        }
        const test::TShellResult r = test::RunShell("unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; exec " +
                                                    test::ShellQuote(program.string()) + " --version");
        EXPECT_EQ(r.status, 0) << name << ": " << r.output;
        EXPECT_EQ(r.output, std::string(name) + " " + QEL_VERSION + "\n") << name;
    }
    const test::TShellResult help = Run({"--help"});
    EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;
}

// Without any display the two window programs say that they need one and end with status 1,
// instead of Qt's abort (status 134); X11 named but not there the same.
TEST_F(GeneratorProgram, WindowProgramsWithoutADisplaySaySoAndEnd) {
    for (const char* name : {"qel", "zrx"}) {
        const fs::path program = fs::path(QEL_INSTALL_DIR) / name;
        if (!fs::exists(program)) {
            ADD_FAILURE() << name << " is not built: " << program;
            continue;
        }
        for (const char* display : {"unset DISPLAY; ", "export DISPLAY=:97; "}) {
            const test::TShellResult r =
                test::RunShell(std::string("unset WAYLAND_DISPLAY QT_QPA_PLATFORM; ") + display + "exec timeout 60 " +
                               test::ShellQuote(program.string()));
            EXPECT_EQ(r.status, 1) << name << ", " << display << r.output;
            EXPECT_NE(r.output.find(std::string(name) + ": no display could be opened"), std::string::npos)
                << name << ", " << display << r.output;
        }
    }
}

}  // namespace
}  // namespace corvane::generator
