#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

#include "documents/installation_paths.hpp"
#include "pe_builder.hpp"
#include "test_support.hpp"
#include "timecore/error.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;
using test_support::WriteFile;

class FixedLookup : public TCompanionLookup {
  public:
    explicit FixedLookup(std::string command) : command_(std::move(command)) {}
    std::string OpenCommand() const override { return command_; }

  private:
    std::string command_;
};

void InstallCompanion(const fs::path& folder, const std::string& version) {
    fs::create_directories(folder);
    test_support::VersionResourceSpec resource;
    resource.Strings = {{"FileVersion", version}};
    WriteFile(folder / "zr.exe", test_support::PeImage(&resource));
}

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(InstallationPaths, AddTrailingBackslash) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"/opt/zr", "/opt/zr/"},
        {"/opt/zr/", "/opt/zr/"},
        {"  /opt/zr ", "/opt/zr/"},
        {"", ""},
        {"   ", ""},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        AddTrailingBackslash(s);
        EXPECT_EQ(s, c.out) << "\"" << c.in << "\"";
    }
}

TEST(InstallationPaths, WriteTestLeavesNoFile) {
    TempFolder dir;
    EXPECT_TRUE(CanWriteToDirectory(dir.dir()));
    EXPECT_FALSE(fs::exists(dir.path() / "tmp~.dat"));
    EXPECT_FALSE(CanWriteToDirectory(dir.dir() + "missing/"));
    EXPECT_FALSE(CanWriteToDirectory(""));
    // A folder named like the scratch file makes the test fail instead of harming it.
    fs::create_directory(dir.path() / "tmp~.dat");
    EXPECT_FALSE(CanWriteToDirectory(dir.dir()));
    EXPECT_TRUE(fs::is_directory(dir.path() / "tmp~.dat"));
}

TEST(InstallationPaths, DetectTakesTheFolderOfTheOpenCommand) {
    TempFolder dir;
    fs::create_directories(dir.path() / "Corvane Ephemeris");
    const std::string folder = dir.dir() + "Corvane Ephemeris/";
    struct Case {
        std::string command;
        std::string expected;
    };
    const Case cases[] = {
        {"\"" + folder + "zr.exe\" \"%1\"", folder},
        {folder + "zr.exe %f", folder},
        {"\"" + dir.dir() + "Gone/zr.exe\" \"%1\"", ""},
        {"zr.exe %f", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectZRInstallation(FixedLookup(c.command)), c.expected) << c.command;
    }
}

TEST(InstallationPaths, DesktopLookupReadsMimeAssociationsAndHonoursTheOverride) {
    TempFolder dir;
    const fs::path config = dir.path() / "config";
    const fs::path data = dir.path() / "data";
    fs::create_directories(config);
    fs::create_directories(data / "applications");
    WriteFile(config / "mimeapps.list",
              "[Default Applications]\ntext/plain=editor.desktop\n"
              "application/x-corvane-zrx=corvane-zr.desktop;other.desktop;\n");
    WriteFile(data / "applications" / "corvane-zr.desktop",
              "[Desktop Entry]\nName=Corvane Ephemeris\nExec=\"/opt/corvane zr/zr.exe\" %f\n"
              "[Desktop Action New]\nExec=/elsewhere/zr.exe --new\n");
    ScopedEnv config_home("XDG_CONFIG_HOME", config.c_str());
    ScopedEnv config_dirs("XDG_CONFIG_DIRS", (dir.path() / "none").c_str());
    ScopedEnv data_home("XDG_DATA_HOME", data.c_str());
    ScopedEnv data_dirs("XDG_DATA_DIRS", (dir.path() / "none").c_str());
    {
        ScopedEnv no_override("QEL_ZR_OPEN_COMMAND", nullptr);
        EXPECT_EQ(TDesktopCompanionLookup().OpenCommand(), "\"/opt/corvane zr/zr.exe\" %f");
    }
    {
        ScopedEnv overridden("QEL_ZR_OPEN_COMMAND", "/test/zr.exe \"%1\"");
        EXPECT_EQ(TDesktopCompanionLookup().OpenCommand(), "/test/zr.exe \"%1\"");
    }
    {
        ScopedEnv unregistered("QEL_ZR_OPEN_COMMAND", "");
        EXPECT_EQ(TDesktopCompanionLookup().OpenCommand(), "");
    }
}

TEST(InstallationPaths, SetupCreatesFoldersAndFindsTheCompanion) {
    TempFolder dir;
    const fs::path program = dir.path() / "bin" / "qel";
    fs::create_directories(program.parent_path());
    InstallCompanion(dir.path() / "zr", "4.0.0.0");

    TInstallationPaths paths;
    SetupInstallationPaths(paths, program, FixedLookup("\"" + dir.dir() + "zr/zr.exe\" \"%1\""));
    const std::string inst = dir.dir() + "bin/";
    EXPECT_EQ(paths.InstallationDir, inst);
    EXPECT_EQ(paths.TemporaryDir, inst + "Temporary/");
    EXPECT_EQ(paths.DocumentsDir, inst + "Documents/");
    EXPECT_EQ(paths.TemplatesDir, inst + "Templates/");
    EXPECT_EQ(paths.DeltaTDir, inst + "DeltaT/");
    for (const auto* f : {&paths.TemporaryDir, &paths.DocumentsDir, &paths.TemplatesDir, &paths.DeltaTDir}) {
        EXPECT_TRUE(fs::is_directory(*f)) << *f;
    }
    EXPECT_TRUE(paths.ZRAvailable);
    EXPECT_EQ(paths.ZRInstallationDir, dir.dir() + "zr/");
    EXPECT_EQ(paths.ZRTemporaryDir, dir.dir() + "zr/Temporary/");
    EXPECT_TRUE(fs::is_directory(paths.ZRTemporaryDir));
    EXPECT_TRUE(paths.InstallationAccessible);
}

TEST(InstallationPaths, OldOrMissingCompanionOnlyClearsAvailability) {
    TempFolder dir;
    const fs::path program = dir.path() / "qel";
    InstallCompanion(dir.path() / "zr", "3.9.9.9");
    TInstallationPaths paths;
    paths.ZRInstallationDir = "/stale/";
    paths.ZRAvailable = true;
    SetupInstallationPaths(paths, program, FixedLookup(dir.dir() + "zr/zr.exe"));
    EXPECT_FALSE(paths.ZRAvailable);
    EXPECT_EQ(paths.ZRInstallationDir, "");
    EXPECT_EQ(paths.ZRTemporaryDir, "");
    EXPECT_FALSE(fs::exists(dir.path() / "zr" / "Temporary"));
    EXPECT_TRUE(paths.InstallationAccessible);
}

TEST(InstallationPaths, FailedCreationStopsFurtherCreations) {
    TempFolder dir;
    // "DeltaT" is taken by a file: Documents is created, DeltaT fails, Temporary and Templates are
    // not attempted.
    WriteFile(dir.path() / "DeltaT", std::string("in the way"));
    TInstallationPaths paths;
    SetupInstallationPaths(paths, dir.path() / "qel", FixedLookup(""));
    EXPECT_FALSE(paths.InstallationAccessible);
    EXPECT_TRUE(fs::is_directory(dir.path() / "Documents"));
    EXPECT_FALSE(fs::exists(dir.path() / "Temporary"));
    EXPECT_FALSE(fs::exists(dir.path() / "Templates"));
    EXPECT_FALSE(paths.ZRAvailable);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Every file and folder below `root`, relative to it, sorted.
std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) out.push_back(e.path().lexically_relative(root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// The folder values that show which mode a set-up chose, one per line, so that a set-up run in a
// child process can report them.
std::string Describe(const TInstallationPaths& p) {
    std::string out;
    for (const std::string* v : {&p.InstallationDir, &p.ConfigDir, &p.DocumentsDir, &p.DeltaTDir,
                                 &p.TemporaryDir, &p.TemplatesDir, &p.DataDir, &p.InstalledDeltaTDir,
                                 &p.FailedFolder})
        out += *v + "\n";
    out += p.Portable ? "portable\n" : "installed\n";
    out += p.InstallationAccessible ? "accessible\n" : "inaccessible\n";
    return out;
}

// Runs `body` as a user who cannot write what root owns. As a normal user it runs here; as root it
// runs in a child process that has dropped to the user "nobody" (65534), since root writes into a
// folder whatever its mode bits. Returns what the body returned, or nothing when the drop failed.
std::optional<std::string> AsUnprivilegedUser(const std::function<std::string()>& body) {
    if (::geteuid() != 0) return body();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const std::string out = body();
        if (::write(pipeFds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(4);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// An installation as a package lays it out: <prefix>/bin/qel and <prefix>/share/corvane-tables/
// with the built-in Delta T table, the installed Delta T files, templates and examples.
fs::path MakePackageLayout(const fs::path& prefix) {
    fs::create_directories(prefix / "bin");
    const fs::path share = prefix / "share" / "corvane-tables";
    fs::create_directories(share / "DeltaT");
    fs::create_directories(share / "Templates");
    fs::create_directories(share / "Documents");
    WriteFile(share / "deltaT.dat", std::string("table"));
    WriteFile(share / "DeltaT" / "JPL HORIZONS", std::string("installed"));
    WriteFile(share / "Documents" / "Example.qlx", std::string("<QELDocument/>"));
    return prefix / "bin" / "qel";
}

class InstallationModes : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = dir_.path() / "home";
        fs::create_directories(home_);
        // The user's home belongs to the user who runs the set-up (nobody, when the test runs as root).
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(home_.c_str(), 65534, 65534), 0);
            fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
        }
    }
    std::string Home(const char* sub) const { return (home_ / sub).string() + "/corvane-tables/"; }

    TempFolder dir_;
    fs::path home_;
    ScopedEnv config_{"XDG_CONFIG_HOME", (dir_.path() / "home" / "config").c_str()};
    ScopedEnv data_{"XDG_DATA_HOME", (dir_.path() / "home" / "data").c_str()};
    ScopedEnv cache_{"XDG_CACHE_HOME", (dir_.path() / "home" / "cache").c_str()};
    ScopedEnv portable_{"QEL_PORTABLE_DIR", nullptr};
};

TEST_F(InstallationModes, APackageLayoutKeepsTheUsersStateInTheXdgFolders) {
    // Holds for root as well: the mode follows the layout, so root's state does not land in /usr.
    const fs::path program = MakePackageLayout(dir_.path() / "usr");
    const std::string share = dir_.dir() + "usr/share/corvane-tables/";
    TInstallationPaths paths;
    SetupInstallationPaths(paths, program, FixedLookup(""));
    EXPECT_FALSE(paths.Portable);
    EXPECT_TRUE(paths.InstallationAccessible) << paths.FailedFolder;
    EXPECT_EQ(paths.ProgramDir, dir_.dir() + "usr/bin/");
    EXPECT_EQ(paths.DataDir, share);
    EXPECT_EQ(paths.TemplatesDir, share + "Templates/");
    EXPECT_EQ(paths.InstalledDeltaTDir, share + "DeltaT/");
    EXPECT_EQ(paths.ConfigDir, Home("config"));
    EXPECT_EQ(paths.InstallationDir, Home("data"));
    EXPECT_EQ(paths.DocumentsDir, Home("data") + "Documents/");
    EXPECT_EQ(paths.DeltaTDir, Home("data") + "DeltaT/");
    EXPECT_EQ(paths.TemporaryDir, Home("cache") + "Temporary/");
    for (const std::string* f : {&paths.ConfigDir, &paths.DocumentsDir, &paths.DeltaTDir, &paths.TemporaryDir})
        EXPECT_TRUE(fs::is_directory(*f)) << *f;
    // The examples are copied at the first start, and a user's changed copy is kept afterwards.
    EXPECT_EQ(test_support::ReadFile(paths.DocumentsDir + "Example.qlx"), "<QELDocument/>");
    WriteFile(paths.DocumentsDir + "Example.qlx", std::string("mine"));
    SetupInstallationPaths(paths, program, FixedLookup(""));
    EXPECT_EQ(test_support::ReadFile(paths.DocumentsDir + "Example.qlx"), "mine");
    // Nothing was written into the installation.
    EXPECT_FALSE(fs::exists(dir_.path() / "usr" / "bin" / "Documents"));
    EXPECT_FALSE(fs::exists(dir_.path() / "usr" / "share" / "corvane-tables" / "Temporary"));
    EXPECT_FALSE(fs::exists(dir_.path() / "usr" / "bin" / "tmp~.dat"));
}

TEST_F(InstallationModes, AProgramFolderThatCannotBeWrittenIsUsedAsAnInstallation) {
    // A build's bin/ folder (the data beside the program) whose write bit is removed.
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin / "Documents");
    WriteFile(bin / "deltaT.dat", std::string("table"));
    WriteFile(bin / "Documents" / "Example.qlx", std::string("<QELDocument/>"));
    fs::permissions(bin, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const auto seen = AsUnprivilegedUser([&] {
        TInstallationPaths paths;
        SetupInstallationPaths(paths, bin / "qel", FixedLookup(""));
        return Describe(paths);
    });
    fs::permissions(bin, fs::perms::owner_write, fs::perm_options::add);
    if (!seen) GTEST_SKIP() << "could not drop root's privileges to the user nobody for this check";
    const std::string expected = Home("data") + "\n" + Home("config") + "\n" + Home("data") + "Documents/\n" +
                                 Home("data") + "DeltaT/\n" + Home("cache") + "Temporary/\n" + bin.string() +
                                 "/Templates/\n" + bin.string() + "/\n" + bin.string() + "/DeltaT/\n" +
                                 "\ninstalled\naccessible\n";
    EXPECT_EQ(*seen, expected);
    EXPECT_TRUE(fs::exists(Home("data") + "Documents/Example.qlx"));
    EXPECT_EQ(FilesBelow(bin), (std::vector<std::string>{"Documents", "Documents/Example.qlx", "deltaT.dat"}))
        << "nothing may be written into the program's folder";
}

TEST_F(InstallationModes, TheWritableProgramFolderIsPortable) {
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    WriteFile(bin / "deltaT.dat", std::string("table"));
    TInstallationPaths paths;
    SetupInstallationPaths(paths, bin / "qel", FixedLookup(""));
    const std::string b = bin.string() + "/";
    EXPECT_EQ(Describe(paths), b + "\n" + b + "\n" + b + "Documents/\n" + b + "DeltaT/\n" + b + "Temporary/\n" + b +
                                   "Templates/\n" + b + "\n\n\nportable\naccessible\n");
    EXPECT_FALSE(fs::exists(home_ / "config")) << "portable mode leaves the XDG folders alone";
}

// A program folder that holds the data but cannot take a file for a reason other than rights (a
// full disk; here the file size limit of ulimit -f) stays portable, and the failure keeps the
// system's reason instead of passing for missing privileges.
TEST_F(InstallationModes, AWriteTestThatFailsForwardsTheSystemsReason) {
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    WriteFile(bin / "deltaT.dat", std::string("table"));
    TInstallationPaths paths;
    const auto old = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = 16;  // the write test writes 32 bytes
    ::setrlimit(RLIMIT_FSIZE, &limit);
    SetupInstallationPaths(paths, bin / "qel", FixedLookup(""));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, old);
    EXPECT_TRUE(paths.Portable);
    EXPECT_FALSE(paths.InstallationAccessible);
    EXPECT_EQ(paths.FailedFolder, bin.string() + "/");
    EXPECT_EQ(paths.FailedError, EFBIG);
    EXPECT_FALSE(IsPermissionError(paths.FailedError));
    EXPECT_FALSE(fs::exists(bin / "tmp~.dat"));
    EXPECT_FALSE(fs::exists(home_ / "config")) << "not taken for an installed program";
}

TEST_F(InstallationModes, ANamedFolderHoldsTheStateOfAnInstalledProgram) {
    const fs::path program = MakePackageLayout(dir_.path() / "usr");
    const std::string share = dir_.dir() + "usr/share/corvane-tables/";
    const std::string stick = dir_.dir() + "stick/state/";
    for (const bool byVariable : {false, true}) {
        fs::remove_all(dir_.path() / "stick");
        TInstallationPaths paths;
        std::vector<std::string> args = {"--portable", stick, "doc.qlx"};
        std::optional<ScopedEnv> variable;
        if (byVariable) {
            args = {"doc.qlx"};
            variable.emplace("QEL_PORTABLE_DIR", stick.c_str());
        }
        paths.PortableDir = TakePortableOption(args);
        EXPECT_EQ(args, std::vector<std::string>{"doc.qlx"});
        SetupInstallationPaths(paths, program, FixedLookup(""));
        EXPECT_EQ(Describe(paths), stick + "\n" + stick + "\n" + stick + "Documents/\n" + stick + "DeltaT/\n" +
                                       stick + "Temporary/\n" + share + "Templates/\n" + share + "\n" + share +
                                       "DeltaT/\n\nportable\naccessible\n")
            << (byVariable ? "QEL_PORTABLE_DIR" : "--portable");
        EXPECT_TRUE(fs::exists(stick + "Documents/Example.qlx"));
        EXPECT_FALSE(fs::exists(home_ / "config"));
        // A repeated set-up (automatic companion detection) keeps the choice.
        SetupInstallationPaths(paths, program, FixedLookup(""));
        EXPECT_EQ(paths.ConfigDir, stick);
    }
}

TEST(InstallationPathsOptions, ThePortableOption) {
    ScopedEnv variable("QEL_PORTABLE_DIR", nullptr);
    struct Case {
        std::vector<std::string> args;
        std::string dir;
        std::vector<std::string> rest;
    };
    const Case cases[] = {
        {{}, "", {}},
        {{"a.qlx"}, "", {"a.qlx"}},
        {{"--portable", "/p", "a.qlx"}, "/p", {"a.qlx"}},
        {{"a.qlx", "--portable=/p q"}, "/p q", {"a.qlx"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        EXPECT_EQ(TakePortableOption(args), c.dir);
        EXPECT_EQ(args, c.rest);
    }
    for (std::vector<std::string> bad : {std::vector<std::string>{"--portable"},
                                         std::vector<std::string>{"--portable="}}) {
        EXPECT_THROW(TakePortableOption(bad), Error);
    }
}

TEST_F(InstallationModes, AStateFolderThatCannotBeMadeIsNamed) {
    const fs::path program = MakePackageLayout(dir_.path() / "usr");
    // A file where the configuration folder's parent should be: it cannot be created, even by root.
    WriteFile(home_ / "config", std::string("in the way"));
    TInstallationPaths paths;
    SetupInstallationPaths(paths, program, FixedLookup(""));
    EXPECT_FALSE(paths.InstallationAccessible);
    EXPECT_EQ(paths.FailedFolder, Home("config"));
    EXPECT_FALSE(fs::exists(home_ / "data")) << "no creation after the first failure";
}

TEST_F(InstallationModes, ACompanionWhoseTemporaryFolderCannotBeMadeIsOnlyUnavailable) {
    InstallCompanion(dir_.path() / "zr", "4.0.0.0");
    WriteFile(dir_.path() / "zr" / "Temporary", std::string("in the way"));
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    TInstallationPaths paths;
    SetupInstallationPaths(paths, bin / "qel", FixedLookup(dir_.dir() + "zr/zr.exe"));
    EXPECT_TRUE(paths.InstallationAccessible);
    EXPECT_FALSE(paths.ZRAvailable);
    EXPECT_EQ(paths.ZRInstallationDir, dir_.dir() + "zr/");
    EXPECT_EQ(paths.ZRTemporaryDir, "");
    EXPECT_NE(paths.ZRUnavailableReason.find(dir_.dir() + "zr/Temporary/"), std::string::npos)
        << paths.ZRUnavailableReason;
    EXPECT_NE(ZRTemporaryProblem(dir_.dir() + "zr/"), "") << "the dialog's check sees the same";
}

TEST_F(InstallationModes, ADocumentsDeltaTFileIsTheUsersOwnElseTheInstalledOne) {
    const fs::path program = MakePackageLayout(dir_.path() / "usr");
    TInstallationPaths paths;
    SetupInstallationPaths(paths, program, FixedLookup(""));
    EXPECT_EQ(DeltaTFilePath(paths, "JPL HORIZONS"), paths.InstalledDeltaTDir + "JPL HORIZONS");
    EXPECT_EQ(DeltaTFilePath(paths, "Missing"), paths.DeltaTDir + "Missing");
    WriteFile(paths.DeltaTDir + "JPL HORIZONS", std::string("mine"));
    EXPECT_EQ(DeltaTFilePath(paths, "JPL HORIZONS"), paths.DeltaTDir + "JPL HORIZONS");
}

}  // namespace
}  // namespace corvane
