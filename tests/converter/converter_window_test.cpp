#include "converter/converter_window.hpp"

#include "../legacy/legacy_test_support.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "timecore/command_line.hpp"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>

namespace corvane::converter {
namespace {

namespace fs = std::filesystem;
using legacy::TFreeBase;
using legacy::test::Bytes;
using legacy::test::TempDir;

class ConverterWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Dir.Path("bin"));
        Paths = legacy::SetUpZRPaths(Dir.Path("bin"));
        fs::create_directories(Dir.Path("out"));
    }
    TempDir Dir;
    legacy::TZRPaths Paths;
};

// Closes the first message box as soon as it is shown and keeps its caption and text. Nothing
// polls: the application's event filter sees the box appear.
class MessageBoxCloser : public QObject {
  public:
    MessageBoxCloser() { qApp->installEventFilter(this); }
    ~MessageBoxCloser() override { qApp->removeEventFilter(this); }

    // Runs the event loop until the box has been closed; false when none came within 30 s.
    bool WaitUntilClosed() {
        QTimer::singleShot(30000, &closed_, &QEventLoop::quit);
        if (!done_) closed_.exec();
        return done_;
    }

    bool Seen = false;
    QString Caption;
    QString Message;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show && !Seen) {
            Seen = true;
            Caption = box->windowTitle();
            Message = box->text();
            QObject::connect(box, &QDialog::finished, this, [this] {
                done_ = true;
                closed_.quit();
            });
            QMetaObject::invokeMethod(box, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QEventLoop closed_;
    bool done_ = false;
};

QStringList Texts(const QList<QLabel*>& labels) {
    QStringList out;
    for (const QLabel* l : labels) out << l->text();
    return out;
}

TEST_F(ConverterWindow, LooksAsDocumented) {
    TMainForm form(Paths, {});
    EXPECT_EQ(form.windowTitle().toStdString(), "Corvane Document Converter");
    EXPECT_EQ(form.size(), QSize(445, 331));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "dialog border: not resizable";
    const QStringList labels = Texts(form.findChildren<QLabel*>());
    EXPECT_TRUE(labels.contains("Files to convert:"));
    EXPECT_TRUE(labels.contains("Output path:"));
    EXPECT_TRUE(labels.filter(">Add files<").size() == 1) << labels.join(" | ").toStdString();
    EXPECT_TRUE(labels.filter(">Clear list<").size() == 1);
    QStringList buttons;
    for (const QPushButton* b : form.findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_EQ(buttons.join('|').toStdString(), "Start|Exit");
    const auto* input = form.findChild<QPlainTextEdit*>("Input");
    const auto* output = form.findChild<QPlainTextEdit*>("Output");
    ASSERT_TRUE(input && output);
    EXPECT_TRUE(input->isReadOnly());
    EXPECT_TRUE(output->isReadOnly());
    EXPECT_EQ(input->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(input->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.findChild<QLineEdit*>("EOutputPath")->text().toStdString(), Paths.DocumentsDir);
    EXPECT_TRUE(form.acceptDrops());
}

TEST_F(ConverterWindow, ArgumentsThatDoNotFitAreIgnored) {
    const std::string input = Dir.Path("old.qel");
    legacy::test::MakeStore(input, "x", [](TFreeBase&) {});
    struct Case {
        const char* what;
        std::vector<std::string> args;
        QStringList list;
        std::string output;
    };
    const Case cases[] = {
        {"one argument only", {input}, {}, Paths.DocumentsDir},
        {"missing output folder", {input, Dir.Path("none") + "/"}, {}, Paths.DocumentsDir},
        {"missing input", {Dir.Path("none.qel"), Dir.Path("out") + "/"}, {}, Paths.DocumentsDir},
        {"both fit", {input, Dir.Path("out") + "/"}, {QString::fromStdString(input)}, Dir.Path("out") + "/"},
    };
    for (const Case& c : cases) {
        TMainForm form(Paths, c.args);
        EXPECT_EQ(form.InputLines().join('|').toStdString(), c.list.join('|').toStdString()) << c.what;
        EXPECT_EQ(form.findChild<QLineEdit*>("EOutputPath")->text().toStdString(), c.output) << c.what;
    }
}

TEST_F(ConverterWindow, StartReportsEveryLine) {
    legacy::test::MakeEphemerisStore(Dir.Path("doc.zr"), [](TFreeBase&) {});
    legacy::test::MakeEphemerisStore(Dir.Path("doc.zrt"), [](TFreeBase&) {});
    TMainForm form(Paths, {});
    form.AddInput(QString::fromStdString(Dir.Path("doc.zr")));
    form.AddInput(QString::fromStdString(Dir.Path("doc.zrt")));
    form.AddInput(QString::fromStdString(Dir.Path("gone.qel")));
    form.SetOutputPath(QString::fromStdString(Dir.Path("out")));  // without the final separator
    ASSERT_TRUE(form.Start());
    const std::string out = Dir.Path("out") + "/";
    EXPECT_EQ(form.ReportText().toStdString(),
              Dir.Path("doc.zr") + " converted to " + out + "doc.zrx\n" + Dir.Path("doc.zrt") +
                  " converted to " + out + "doc.zrtx\n" + "Input file not found: " + Dir.Path("gone.qel"));
    EXPECT_TRUE(fs::exists(out + "doc.zrx"));
    EXPECT_TRUE(fs::exists(out + "doc.zrtx"));

    // Start again: the report list starts afresh.
    form.SetOutputPath(QString::fromStdString(Dir.Path("none")));
    ASSERT_TRUE(form.Start());
    EXPECT_EQ(form.ReportText().toStdString(), "Output directory does not exist: " + Dir.Path("none") + "/");
}

// An error while an output file is written ends the batch and is shown by the application's error
// display, captioned with the application title; in command-line mode the window then stays open.
TEST_F(ConverterWindow, WriteErrorIsShownAndKeepsTheWindowOpen) {
    legacy::test::MakeEphemerisStore(Dir.Path("doc.zr"), [](TFreeBase&) {});
    legacy::test::MakeStore(Dir.Path("later.qel"), "x", [](TFreeBase&) {});
    fs::create_directories(Dir.Path("out") + "/doc.zrx");  // a folder where the output belongs
    const std::vector<std::string> args = {Dir.Path("doc.zr"), Dir.Path("out") + "/"};
    TMainForm form(Paths, args);
    form.SetPersonPresent(true);  // as on a desktop; the platform of the tests has no screen
    form.AddInput(QString::fromStdString(Dir.Path("later.qel")));

    MessageBoxCloser boxes;
    form.show();
    // The run shows the box from the event loop and goes on once it is closed.
    ASSERT_TRUE(boxes.WaitUntilClosed()) << "no message box appeared";

    EXPECT_EQ(boxes.Caption.toStdString(), "zr ->zrx Converter");
    EXPECT_FALSE(boxes.Message.isEmpty());
    EXPECT_TRUE(form.isVisible()) << "no closing after a failed automatic run";
    EXPECT_EQ(form.ReportText().toStdString(), "") << "no report line, and the later file is not converted";
    EXPECT_FALSE(fs::exists(Dir.Path("out") + "/later.qlx"));
    EXPECT_EQ(form.ExitStatus(), 1);
}

// Without a screen nobody could close a modal box: the error goes to standard error only and the
// automatic run ends the program (it used to wait forever).
TEST_F(ConverterWindow, WithoutAPersonAFailedRunEnds) {
    legacy::test::MakeEphemerisStore(Dir.Path("doc.zr"), [](TFreeBase&) {});
    fs::create_directories(Dir.Path("out") + "/doc.zrx");
    TMainForm form(Paths, {Dir.Path("doc.zr"), Dir.Path("out") + "/"});
    ASSERT_FALSE(form.PersonPresent()) << "the tests run offscreen";
    MessageBoxCloser boxes;
    form.show();
    QElapsedTimer timer;
    timer.start();
    while (form.isVisible() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(boxes.Seen);
    EXPECT_FALSE(form.isVisible()) << "the window closes at once";
    EXPECT_LT(timer.elapsed(), 900) << "without the one-second wait of a successful run";
    EXPECT_EQ(form.ExitStatus(), 1);
}

TEST_F(ConverterWindow, DroppedFilesOfKnownTypesOnly) {
    TMainForm form(Paths, {});
    form.AddDroppedFiles({QUrl::fromLocalFile("/data/a.ZR"), QUrl::fromLocalFile("/data/b.qlx"),
                          QUrl::fromLocalFile("/data/c.Qel"), QUrl::fromLocalFile("/data/d.zrt"),
                          QUrl("https://example.org/e.zr")});
    EXPECT_EQ(form.InputLines().join('|').toStdString(), "/data/a.ZR|/data/c.Qel|/data/d.zrt");
}

// zrx itself, started as the tables program starts it: the quoted folder keeps its final
// separator, the file is converted, the program ends by itself and the input stays as it was.
TEST(ZrxProgram, CommandLineModeConvertsAndEnds) {
    TempDir dir;
    fs::create_directories(dir.Path("My files"));
    fs::create_directories(dir.Path("Temporary"));
    struct Case {
        std::string input;
        std::string output;
        std::function<void(const std::string&)> make;
        const char* root;
    };
    const Case cases[] = {
        {dir.Path("My files") + "/Old Config.QEL", "Old Config.qlx",
         [](const std::string& p) {
             legacy::test::MakeStore(p, "Release 1",
                                     [](TFreeBase& s) { s.WriteInteger("Form_02\\Visible", 1); });
         },
         "QELDocument"},
        {dir.Path("My files") + "/chart.zr", "chart.zrx",
         [](const std::string& p) {
             legacy::test::MakeEphemerisStore(p,
                                              [](TFreeBase& s) { s.WriteInteger("Ephemeris\\EphMode", 7); });
         },
         "ZRDocument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        c.make(c.input);
        const auto before = Bytes(c.input);
        const auto stamp = fs::last_write_time(c.input);
        const std::string commandLine =
            std::string(QEL_INSTALL_DIR) + "/zrx \"" + c.input + "\" \"" + dir.Path("Temporary") + "/\"";
        std::vector<std::string> args = SplitCommandLine(commandLine);
        ASSERT_EQ(args.size(), 3u);
        QStringList arguments;
        for (std::size_t i = 1; i < args.size(); ++i) arguments << QString::fromStdString(args[i]);
        QProcess zrx;
        zrx.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        zrx.start(QString::fromStdString(args[0]), arguments);
        ASSERT_TRUE(zrx.waitForStarted(10000));
        ASSERT_TRUE(zrx.waitForFinished(60000)) << "zrx must end by itself";
        EXPECT_GE(timer.elapsed(), 900) << "it waits about one second after the run";
        EXPECT_EQ(zrx.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zrx.exitCode(), 0);

        const std::string output = dir.Path("Temporary") + "/" + c.output;
        ASSERT_TRUE(fs::exists(output));
        EXPECT_EQ(Bytes(c.input), before) << "the input stays byte for byte";
        EXPECT_EQ(fs::last_write_time(c.input), stamp);
        const auto bytes = Bytes(output);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find("<!--Converted from " + c.input + ", "), std::string::npos);
        EXPECT_NE(text.find(std::string("\r\n<") + c.root + ">\r\n"), std::string::npos);
    }
    // The converted release-1 document: Form_02's flag shows window 01.
    const auto bytes = Bytes(dir.Path("Temporary") + "/Old Config.qlx");
    const std::string text(bytes.begin(), bytes.end());
    const auto form01 = text.find("<Form_01>");
    const auto form02 = text.find("<Form_02>");
    EXPECT_NE(text.substr(form01, form02 - form01).find("<Visible>True</Visible>"), std::string::npos);
    const auto chart = Bytes(dir.Path("Temporary") + "/chart.zrx");
    EXPECT_NE(std::string(chart.begin(), chart.end()).find("<EphemerisType>2</EphemerisType>"),
              std::string::npos);
}

struct ZrxRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quote(const std::string& bytes) {
    std::string q = "'";
    for (char c : bytes) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs zrx (offscreen, as the tests' environment says) through the shell, so that the arguments
// reach it byte for byte, and waits at most a minute for it to end by itself.
ZrxRun RunZrx(const std::vector<std::string>& arguments, const std::string& shellPrefix = "") {
    TempDir streams;
    std::string command = shellPrefix + "timeout 60 " + Quote(QEL_INSTALL_DIR "/zrx");
    for (const std::string& a : arguments) command += " " + Quote(a);
    command += " >" + Quote(streams.Path("out")) + " 2>" + Quote(streams.Path("err"));
    const int raw = std::system(command.c_str());
    ZrxRun run;
    run.exitCode = WIFEXITED(raw) ? WEXITSTATUS(raw) : -2;
    run.out = ReadAll(streams.Path("out"));
    run.err = ReadAll(streams.Path("err"));
    return run;
}

// Command-line mode says what happened: the report line on standard output, an error on standard
// error, status 0 only when the file was converted; it ends by itself in every case.
TEST(ZrxProgram, CommandLineModeSaysWhatHappened) {
    TempDir dir;
    fs::create_directories(dir.Path("out"));
    const std::string out = dir.Path("out") + "/";
    legacy::test::MakeStore(dir.Path("good.qel"), "x", [](TFreeBase&) {});
    std::ofstream(dir.Path("noise.qel"), std::ios::binary) << std::string(300, '\x5A');
    legacy::test::MakeEphemerisStore(dir.Path("blocked.zr"), [](TFreeBase&) {});
    fs::create_directories(out + "blocked.zrx");  // a folder where the output belongs
    fs::create_symlink("/dev/zero", dir.Path("zero.qel"));
    ASSERT_EQ(::mkfifo(dir.Path("fifo.zr").c_str(), 0600), 0);
    std::ofstream(dir.Path("notes.txt")) << "text";
    // Names that are not UTF-8 are bytes like any other (they were lost on the way through Qt).
    const std::string latin1 = dir.Path("caf\xE9.qel");
    legacy::test::MakeStore(latin1, "x", [](TFreeBase&) {});
    const std::string latin1Out = dir.Path("out\xE9") + "/";
    fs::create_directories(latin1Out);
    struct Case {
        std::string input;
        int status;
        std::string out;  // the whole standard output
        std::string err;  // a part of standard error
        std::string output = "";  // the output folder, when not out/
    };
    const Case cases[] = {
        {dir.Path("good.qel"), 0, dir.Path("good.qel") + " converted to " + out + "good.qlx\n", ""},
        {dir.Path("noise.qel"), 1, "Invalid input file format: " + dir.Path("noise.qel") + "\n", ""},
        {dir.Path("zero.qel"), 1, "Invalid input file format: " + dir.Path("zero.qel") + "\n", ""},
        {dir.Path("fifo.zr"), 1, "Invalid input file format: " + dir.Path("fifo.zr") + "\n", ""},
        {dir.Path("notes.txt"), 1, "Unknown file type: " + dir.Path("notes.txt") + "\n", ""},
        {dir.Path("blocked.zr"), 1, "", out + "blocked.zrx"},
        {latin1, 0, latin1 + " converted to " + latin1Out + "caf\xE9.qlx\n", "", latin1Out},
    };
    for (const Case& c : cases) {
        const ZrxRun run = RunZrx({c.input, c.output.empty() ? out : c.output});
        EXPECT_EQ(run.exitCode, c.status) << c.input;
        EXPECT_EQ(run.out, c.out) << c.input;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.input << ": " << run.err;
    }
    EXPECT_FALSE(fs::exists(out + "noise.qlx"));
    EXPECT_TRUE(fs::exists(latin1Out + "caf\xE9.qlx"));
}

// Beyond the file size limit (ulimit -f) the conversion fails with the system's reason instead of
// the program dying by the signal, and no unfinished file is left in the output folder.
TEST(ZrxProgram, AFileSizeLimitIsReportedAndLeavesNothing) {
    TempDir dir;
    fs::create_directories(dir.Path("out"));
    legacy::test::MakeStore(dir.Path("good.qel"), "x", [](TFreeBase& s) { s.WriteInteger("Form_02\\Visible", 1); });
    // One block of 512 bytes: room for the messages (their files are under the limit too), not for
    // the converted document.
    const ZrxRun run = RunZrx({dir.Path("good.qel"), dir.Path("out") + "/"}, "ulimit -f 1; ");
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("File too large"), std::string::npos) << run.out << run.err;
    EXPECT_TRUE(fs::is_empty(dir.Path("out")));
}

TEST(ZrxProgram, HelpAndVersion) {
    const ZrxRun help = RunZrx({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: zrx [--portable DIR] [INPUT-FILE OUTPUT-FOLDER]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("status 0 when the file was converted and 1 otherwise"), std::string::npos);
    const ZrxRun version = RunZrx({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "zrx " QEL_VERSION "\n");
}

}  // namespace
}  // namespace corvane::converter

int main(int argc, char** argv) {
    // The window tests and the zrx runs they start need no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
