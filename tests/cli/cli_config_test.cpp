#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/cli_run.hpp"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// qel-cli run in process on an installation folder of its own: the fixture
// database as qel.mdb, two Delta T files in DeltaT/, and table configuration
// documents written by the tests.
class CliConfig : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qel-cli-config-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "DeltaT");
    std::ifstream in(fs::path(QEL_TEST_FIXTURES) / "cli" / "qel_cli.sql");
    std::ostringstream sql;
    sql << in.rdbuf();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "qel.mdb").c_str(), &db), SQLITE_OK);
    const int rc =
        sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    Write(dir_ / "DeltaT" / "JPL HORIZONS",
          "1900.0 : -2.7\n2000.0 : 63.8\n2020.0 : 69.4\n");
    Write(dir_ / "DeltaT" / "Other series", "1900.0 : 3000\n2100.0 : 3000\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void Write(const fs::path &p, const std::string &text) {
    std::ofstream(p, std::ios::binary) << text;
  }

  // A document with the given header values and one window element.
  std::string Document(const std::string &window,
                       const std::string &header = "") {
    const fs::path p = dir_ / ("doc" + std::to_string(++documents_) + ".qlx");
    Write(p,
          "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<QELDocument>" +
              header + window + "</QELDocument>\r\n");
    return p.string();
  }

  struct Result {
    int status;
    std::string out, err;
  };
  Result Run(const std::vector<std::string> &args) {
    std::ostringstream out, err;
    const int status = RunCli(args, dir_, out, err);
    return {status, out.str(), err.str()};
  }
  // Runs both command lines and expects the same output and success.
  void ExpectSame(const std::vector<std::string> &withConfig,
                  const std::vector<std::string> &withOptions) {
    const Result a = Run(withConfig);
    const Result b = Run(withOptions);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_FALSE(a.out.empty());
  }

  fs::path dir_;
  int documents_ = 0;
};

const std::string kPairsWindow =
    "<Form_07><T0>1990.5</T0><T1>2030</T1><Order>JD "
    "desc</Order><UseET>True</UseET>"
    "<Bodies><BC_45>True</BC_45><BC_14>True</BC_14></Bodies></Form_07>";

TEST_F(CliConfig, TheWindowElementSelectsAsTheOptionsWould) {
  const std::string doc = Document(kPairsWindow);
  ExpectSame({"sql", "--table", "7", "--config", doc},
             {"sql", "--table", "7", "--from", "1990.5", "--to", "2030",
              "--order", "JD desc", "--td", "--pairs", "14,45"});
  // A window the document does not describe takes the defaults of its element.
  ExpectSame({"sql", "--table", "5", "--config", doc},
             {"sql", "--table", "5", "--from", "1950", "--to", "2050"});
}

// Without --table the document names the table when it shows exactly one window.
TEST_F(CliConfig, TheOneVisibleWindowNamesTheTable) {
  const std::string window =
      "<Form_07><T0>1990.5</T0><T1>2030</T1><Visible>True</Visible></Form_07>";
  const std::string one = Document(window);
  ExpectSame({"sql", "--config", one}, {"sql", "--table", "7", "--config", one});
  for (const std::string& doc :
       {Document(window + "<Form_02><Visible>True</Visible></Form_02>"), Document("")}) {
    const Result r = Run({"sql", "--config", doc});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("does not show exactly one window"), std::string::npos) << r.err;
  }
}

// Without --config and --deltat the Delta T file is the one a document without "DeltaT" element
// names, "JPL HORIZONS" of DeltaT/, as the tables program starts; before, the formulas applied.
TEST_F(CliConfig, WithoutDocumentTheDefaultDeltaTFileIsLoaded) {
  const std::vector<std::string> args = {"export", "--table", "6", "--format", "csv",
                                         "--no-internal-deltat", "--dates", "datetime"};
  std::vector<std::string> named = args;
  named.insert(named.end(), {"--deltat", "JPL HORIZONS"});
  ExpectSame(args, named);
  const std::string withFile = Run(args).out;
  fs::remove(dir_ / "DeltaT" / "JPL HORIZONS");
  const Result formulas = Run(args);
  EXPECT_EQ(formulas.status, 0) << "a missing default file leaves the formulas";
  EXPECT_NE(formulas.out, withFile);
}

TEST_F(CliConfig, OptionsOverrideTheDocument) {
  const std::string doc = Document(kPairsWindow);
  ExpectSame({"sql", "--table", "7", "--from", "2000", "--config", doc, "--ut"},
             {"sql", "--table", "7", "--from", "2000", "--to", "2030",
              "--order", "JD desc", "--ut", "--pairs", "14,45"});
  ExpectSame({"sql", "--table", "7", "--config", doc, "--pairs", "45",
              "--order", "JD asc"},
             {"sql", "--table", "7", "--from", "1990.5", "--to", "2030", "--td",
              "--pairs", "45"});
}

TEST_F(CliConfig, FormatsAndDeltaTComeFromTheDocument) {
  const std::string window =
      "<Form_06><T0>1999</T0><T1>2001</T1><Phases><Phase_0>True</Phase_0>"
      "<Phase_1>True</Phase_1></Phases></Form_06>";
  const std::string header =
      "<Format><DateTimeFmt>3</DateTimeFmt><AngleFmt>1</AngleFmt></Format>"
      "<DeltaT><DeltaTFile>Other "
      "series</DeltaTFile><UseInternalDeltaTTable>False</"
      "UseInternalDeltaTTable>"
      "</DeltaT>";
  const std::string doc = Document(window, header);
  const std::vector<std::string> explicitOptions = {
      "export", "--table", "6",    "--format", "csv", "--from",
      "1999",   "--to",    "2001", "--phases", "0,1"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = explicitOptions;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  ExpectSame({"export", "--table", "6", "--format", "csv", "--config", doc},
             with({"--dates", "year", "--angles", "decimal", "--deltat",
                   "Other series", "--no-internal-deltat"}));
  // The document's Delta T source really changes the universal times.
  EXPECT_NE(Run({"export", "--table", "6", "--format", "csv", "--config", doc,
                 "--dates", "datetime"})
                .out,
            Run(with({"--dates", "datetime", "--angles", "decimal"})).out);
  // Options override formats and the Delta T file.
  ExpectSame({"export", "--table", "6", "--format", "csv", "--config", doc,
              "--angles", "sexagesimal", "--dates", "datetime", "--deltat",
              "JPL HORIZONS"},
             with({"--dates", "datetime", "--deltat", "JPL HORIZONS",
                   "--no-internal-deltat"}));
}

TEST_F(CliConfig, FaultyDocumentsGiveStatus1AndOneLine) {
  struct Case {
    const char *what;
    std::string config;
    std::vector<std::string> extra;
    int status;
    std::string message;
  };
  const std::string missingSeries =
      Document("", "<DeltaT><DeltaTFile>No such series</DeltaTFile></DeltaT>");
  fs::create_directories(dir_ / "sub");
  Write(dir_ / "sub" / "bad.qlx", "<QELDocument><Form_07></QELDocument>");
  const Case cases[] = {
      {"malformed",
       (dir_ / "sub" / "bad.qlx").string(),
       {},
       1,
       "is not well-formed"},
      {"missing", (dir_ / "none.qlx").string(), {}, 1, "none.qlx"},
      {"unknown Delta T file", missingSeries, {}, 1, "File not found:"},
      {"Delta T file given as option",
       missingSeries,
       {"--deltat", "JPL HORIZONS"},
       0,
       ""},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args = {"sql", "--table", "7", "--config",
                                     c.config};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos)
        << c.what << ": " << r.err;
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what;
  }
  const Result usage = Run({"sql", "--table", "7", "--config"});
  EXPECT_EQ(usage.status, 2) << usage.err;
  EXPECT_EQ(Run({"sql", "--table", "7", "--config", ""}).status, 2);
}

} // namespace
} // namespace corvane
