#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../timecore/file_limits.hpp"
#include "timecore/error.hpp"
#include "xmlio/file_replace.hpp"
#include "xmlio/xml_document.hpp"
#include "xmlio/xml_tools.hpp"

namespace corvane::xmlio {
namespace {

namespace fs = std::filesystem;

// While it lives, files of this process may not grow beyond `bytes` (as on a full disk, also for
// root): writes fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

class XmlFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("xmlio_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void WriteRaw(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    fs::path dir_;
};

TEST_F(XmlFiles, CreateXMLFileWritesExactlyThreeLines) {
    const fs::path p = dir_ / "qel.cf";
    WriteRaw(p, "old content that is longer than the new one");
    CreateXMLFile(p, "1.0", "windows-1252", "QELConfiguration");
    EXPECT_EQ(ReadFileBytes(p),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<QELConfiguration>\r\n"
              "</QELConfiguration>\r\n");
    const XmlDocument doc = XmlDocument::Load(p);
    EXPECT_STREQ(doc.Root().name(), "QELConfiguration");
    EXPECT_FALSE(doc.Root().first_child());
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(XmlFiles, SavedTextIsWindows1252WithReferencesForTheRest) {
    const fs::path p = dir_ / "doc.qlx";
    XmlDocument doc = XmlDocument::Create("QELDocument");
    // "Jupiter & Saturn – Große Konjunktion Ж" with an en dash, sharp s and Cyrillic Zhe.
    const std::string text =
        "Jupiter & Saturn \xE2\x80\x93 Gro\xC3\x9F"
        "e Konjunktion \xD0\x96";
    WriteStringNode(doc.Root(), "Title", text);
    doc.Save(p);
    EXPECT_EQ(ReadFileBytes(p),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<QELDocument><Title>Jupiter "
              "&amp; Saturn \x96 Gro\xDF"
              "e Konjunktion &#1046;</Title></QELDocument>\r\n");
    const XmlDocument back = XmlDocument::Load(p);
    EXPECT_EQ(ReadStringNode(back.Root(), "Title", ""), text);
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(XmlFiles, ControlCharactersThatXmlCannotHoldAreDropped) {
    const fs::path p = dir_ / "doc.zrx";
    XmlDocument doc = XmlDocument::Create("ZRDocument");
    WriteStringNode(doc.Root(), "Memo", std::string("bell\x07 tab\t end\x1F"));
    doc.Save(p);
    EXPECT_EQ(ReadFileBytes(p).find("&#"), std::string::npos);
    const XmlDocument back = XmlDocument::Load(p);
    EXPECT_EQ(ReadStringNode(back.Root(), "Memo", ""), "bell tab\t end");
}

TEST_F(XmlFiles, LineBreaksInsideTextsAreOneCrLfEach) {
    const fs::path p = dir_ / "doc.zrx";
    XmlDocument doc = XmlDocument::Create("ZRDocument");
    WriteStringNode(doc.Root(), "Text", "one\r\ntwo\nthree");
    doc.Save(p);
    EXPECT_EQ(ReadFileBytes(p),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
              "<ZRDocument><Text>one\r\ntwo\r\nthree</Text></ZRDocument>\r\n");
    // XML reads every line break back as LF.
    EXPECT_EQ(ReadStringNode(XmlDocument::Load(p).Root(), "Text", ""), "one\ntwo\nthree");
}

TEST_F(XmlFiles, LoadHonoursTheDeclaredEncoding) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><R><V>M\xE4rz</V></R>"},
        {"upper case name", "<?xml version=\"1.0\" encoding=\"WINDOWS-1252\"?><R><V>M\xE4rz</V></R>"},
        {"iso-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><R><V>M\xE4rz</V></R>"},
        {"utf-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R><V>M\xC3\xA4rz</V></R>"},
        {"utf-8 with BOM", "\xEF\xBB\xBF<?xml version=\"1.0\"?><R><V>M\xC3\xA4rz</V></R>"},
        {"no declaration, single-byte", "<R><V>M\xE4rz</V></R>"},
        {"character reference", "<R><V>M&#228;rz</V></R>"},
    };
    for (const auto& c : cases) {
        const XmlDocument doc = XmlDocument::Parse(c.bytes, c.what);
        EXPECT_EQ(ReadStringNode(doc.Root(), "V", ""), "M\xC3\xA4rz") << c.what;
    }
}

// A document an editor saved as "Unicode" text: UTF-16 of either byte order, with or without a
// byte-order mark, whatever its declaration names; a character beyond 16 bits as a surrogate pair.
TEST_F(XmlFiles, LoadReadsUtf16) {
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><R><V>M\u00E4rz \U0001F311</V></R>";
    auto encode = [&](bool bigEndian, bool mark) {
        std::string bytes;
        auto put = [&](char16_t u) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        };
        if (mark) put(u'\uFEFF');
        for (char16_t u : text) put(u);
        return bytes;
    };
    for (const bool bigEndian : {false, true}) {
        for (const bool mark : {true, false}) {
            const XmlDocument doc = XmlDocument::Parse(encode(bigEndian, mark), "utf-16");
            EXPECT_EQ(ReadStringNode(doc.Root(), "V", ""), "M\xC3\xA4rz \xF0\x9F\x8C\x91")
                << "big-endian " << bigEndian << " mark " << mark;
        }
    }
    // Cut inside a character: the parser's message, not a crash.
    const std::string cut = encode(false, true).substr(0, 41);
    EXPECT_THROW((void)XmlDocument::Parse(cut, "cut"), Error);
}

TEST_F(XmlFiles, MalformedFileRaisesTheParserMessage) {
    const fs::path p = dir_ / "bad.qlx";
    WriteRaw(p, "<?xml version=\"1.0\"?>\r\n<QELDocument>\r\n<Format></QELDocument>\r\n");
    try {
        (void)XmlDocument::Load(p);
        FAIL() << "no error raised";
    } catch (const Error& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("bad.qlx"), std::string::npos) << msg;
        EXPECT_NE(msg.find("not well-formed"), std::string::npos) << msg;
        EXPECT_NE(msg.find("line 3"), std::string::npos) << msg;
    }
    EXPECT_THROW((void)XmlDocument::Parse("", "empty"), Error);
    EXPECT_THROW((void)XmlDocument::Parse("<?xml version=\"1.0\"?>", "declaration only"), Error);
    EXPECT_THROW((void)XmlDocument::Load(dir_ / "missing.qlx"), Error);
}

TEST_F(XmlFiles, ConverterLayoutWithCommentAndCopiedRoot) {
    const fs::path layout = dir_ / "layout.tmp";
    WriteRaw(layout, "<?xml version=\"1.0\"?><Docking version=\"3\"><Pane id=\"a\">x</Pane></Docking>");
    const XmlDocument loaded = XmlDocument::Load(layout);

    XmlDocument doc = XmlDocument::Create("ZRDocument");
    doc.AddCommentBeforeRoot("Converted from C:\\old\\m\xC3\xA4rz.zr, 2026-12-12 21:00:00");
    pugi::xml_node general = GetChildNode(doc.Root(), "General");
    WriteIntegerNode(general, "Version", 4);
    AppendCopy(doc.Root(), loaded.Root());
    EXPECT_EQ(doc.ToBytes(XmlLayout::Indented),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
              "<!--Converted from C:\\old\\m\xE4rz.zr, 2026-12-12 21:00:00-->\r\n"
              "<ZRDocument>\r\n"
              "  <General>\r\n"
              "    <Version>4</Version>\r\n"
              "  </General>\r\n"
              "  <Docking version=\"3\">\r\n"
              "    <Pane id=\"a\">x</Pane>\r\n"
              "  </Docking>\r\n"
              "</ZRDocument>\r\n");
}

TEST_F(XmlFiles, FailedSaveLeavesTheOldFile) {
    const fs::path p = dir_ / "qel.ini";
    CreateXMLFile(p, "1.0", "windows-1252", "QELDocument");
    const std::string before = ReadFileBytes(p);
    XmlDocument doc = XmlDocument::Create("QELDocument");
    WriteIntegerNode(doc.Root(), "Major", 2);

    // A folder that does not exist.
    EXPECT_THROW(doc.Save(dir_ / "no such folder" / "x.qlx"), Error);

    // A path through a regular file, and a name longer than the system allows.
    EXPECT_THROW(doc.Save(p / "child.qlx"), Error);
    EXPECT_THROW(doc.Save(dir_ / (std::string(NAME_MAX + 1, 'n') + ".qlx")), Error);

    // The file system refuses the new version's bytes (a file size limit stands in for a full disk
    // and holds for root as well): the old file stays whole.
    {
        const FileSizeLimit limit(16);
        EXPECT_THROW(doc.Save(p), Error);
    }
    EXPECT_EQ(ReadFileBytes(p), before);
    EXPECT_EQ(FileCount(), 1u) << "no temporary file is left";

    doc.Save(p);
    EXPECT_EQ(ReadFileBytes(p),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
              "<QELDocument><Major>2</Major></QELDocument>\r\n");
}

// Every way a file cannot be read ends in corvane::Error naming the path, never in a stream
// exception: callers show the message and keep their state.
TEST_F(XmlFiles, UnreadableFileRaisesErrorNamingThePath) {
    const fs::path folder = dir_ / "a folder.qlx";
    fs::create_directory(folder);
    struct Case {
        const char* what;
        fs::path path;
    };
    const fs::path plain = dir_ / "plain.qlx";
    WriteRaw(plain, "<QELDocument/>");
    const std::vector<Case> cases = {
        {"a folder", folder},
        {"a missing file", dir_ / "missing.qlx"},
        {"a path through a regular file", plain / "child.qlx"},
        {"a name longer than the system allows", dir_ / (std::string(NAME_MAX + 1, 'n') + ".qlx")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int via_load = 0; via_load < 2; ++via_load) {
            try {
                if (via_load != 0) {
                    (void)XmlDocument::Load(c.path);
                } else {
                    (void)ReadFileBytes(c.path);
                }
                ADD_FAILURE() << "no error for " << c.path;
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "not a corvane::Error: " << e.what();
            }
        }
    }

    // Saving over a folder is refused the same way, with the system's reason (not that of a
    // clean-up after it), and leaves the folder alone and no temporary file.
    XmlDocument doc = XmlDocument::Create("QELDocument");
    try {
        doc.Save(folder);
        ADD_FAILURE() << "saving over a folder succeeded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write the file \"" + folder.string() + "\": Is a directory");
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(test::TemporaryFilesIn(dir_), std::vector<std::string>{});
}

// Permissions refuse what the platform refuses: a read-only file is not replaced and a file
// without read permission is not read. Root may read and write anything, so there (as in CI) these
// two cases cannot be made; the tests above make the same operations fail in ways that hold for root.
TEST_F(XmlFiles, PermissionsAreHonouredOutsideRoot) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, who may read and write any file";
    const fs::path p = dir_ / "qel.ini";
    CreateXMLFile(p, "1.0", "windows-1252", "QELDocument");
    const std::string before = ReadFileBytes(p);
    fs::permissions(p, fs::perms::owner_read, fs::perm_options::replace);
    XmlDocument doc = XmlDocument::Create("QELDocument");
    EXPECT_THROW(doc.Save(p), Error);
    EXPECT_EQ(ReadFileBytes(p), before);
    EXPECT_EQ(FileCount(), 1u);

    fs::permissions(p, fs::perms::none, fs::perm_options::replace);
    EXPECT_THROW((void)ReadFileBytes(p), Error);
    EXPECT_THROW((void)XmlDocument::Load(p), Error);
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
}

// Replacing a file keeps the permissions its owner gave it (a settings file kept private stays
// private); a new file gets the creation mask's permissions.
TEST_F(XmlFiles, ReplacedFileKeepsItsPermissions) {
    const fs::path p = dir_ / "qel.cf";
    CreateXMLFile(p, "1.0", "windows-1252", "QELConfiguration");
    const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(p, kept, fs::perm_options::replace);
    XmlDocument doc = XmlDocument::Create("QELConfiguration");
    WriteIntegerNode(doc.Root(), "Left", 5);
    doc.Save(p);
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, kept);
    CreateXMLFile(p, "1.0", "windows-1252", "QELConfiguration");
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, kept);
}

}  // namespace
}  // namespace corvane::xmlio
