/*
 * Tests ConvertTableConfigurationFile, which reads a legacy table store and writes an XML .qlx
 * document into an output folder. The fixture builds each input with TFreeBase as a version 1
 * store, converts it, and loads the result as an xmlio::XmlDocument whose root is a pugixml node
 * queried by slash paths. The tests pin the element order and defaults of an empty store, how
 * legacy node names map to windows, and how values and flags are translated. They also check that
 * input that is no store is refused with a report and produces no output.
 */
#include "legacy/conversion.hpp"

#include "legacy_test_support.hpp"
#include "xmlio/xml_document.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace corvane::legacy {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::MakeStore;
using test::TempDir;

class TableConversion : public ::testing::Test {
  protected:
    // SetUp runs before each test. It creates the out folder and fills Context with the temporary
    // folder and the date text that ends up in the output comment.
    void SetUp() override {
        fs::create_directories(Dir.Path("out"));
        Context.TemporaryDir = Dir.Folder();
        Context.DateTimeText = "2026-12-12 22:00:00";
    }
    // The trailing separator matters because the expected report lines append the file name to it
    // directly.
    std::string OutDir() const { return Dir.Path("out") + "/"; }

    xmlio::XmlDocument Convert(const std::function<void(TFreeBase&)>& fill) {
        const std::string input = Dir.Path("old.qel");
        // Removing the old input first makes CreateNotExists build a fresh store, not reopen the
        // one from an earlier Convert call in the same test.
        fs::remove(input);
        MakeStore(input, "whatever", fill, TSaveAsVersion::Version1);
        // The output keeps the input's stem with the extension .qlx in the out folder, and Line
        // names both paths.
        EXPECT_EQ(ConvertTableConfigurationFile(input, OutDir(), Context).Line,
                  input + " converted to " + OutDir() + "old.qlx");
        return xmlio::XmlDocument::Load(OutDir() + "old.qlx");
    }

    // When the path is missing, At records a failure and returns the empty text of pugixml's null
    // node. The caller's comparison then fails too, without crashing.
    static std::string At(const xmlio::XmlDocument& doc, const std::string& path) {
        const pugi::xml_node node = doc.Root().first_element_by_path(path.c_str());
        EXPECT_TRUE(node) << "no element " << path;
        return node.text().as_string();
    }

    // Names come back in document order, so the comparisons check order as well as presence.
    static std::vector<std::string> ChildNames(pugi::xml_node node) {
        std::vector<std::string> names;
        for (pugi::xml_node n : node.children()) names.emplace_back(n.name());
        return names;
    }

    TempDir Dir;
    TConversionContext Context;
};

TEST_F(TableConversion, EmptyStoreGivesAllDefaults) {
    const auto doc = Convert([](TFreeBase&) {});
    EXPECT_EQ(std::string(doc.Root().name()), "QELDocument");
    // These are the root's children in the order the converter writes them.
    EXPECT_EQ(ChildNames(doc.Root()),
              (std::vector<std::string>{"Major", "Minor", "Content", "Format", "DeltaT", "UseET", "Form_00",
                                        "Form_01", "Form_02", "Form_03", "Form_04", "Form_05", "Form_06",
                                        "Form_07", "Form_08", "Form_09"}));
    EXPECT_EQ(At(doc, "Major"), "2");
    EXPECT_EQ(At(doc, "Content"), "Corvane Astronomical Tables Document File");
    EXPECT_EQ(At(doc, "Format/DateTimeFmt"), "0");
    EXPECT_EQ(At(doc, "DeltaT/DeltaTFile"), "JPL HORIZONS");
    EXPECT_EQ(At(doc, "DeltaT/UseInternalDeltaTTable"), "True");
    EXPECT_EQ(At(doc, "UseET"), "False");
    // All ten windows default to hidden, spanning 1900 to 2100, at Left 1 and Position 0.
    for (int w = 0; w < 10; ++w) {
        const std::string form = "Form_0" + std::to_string(w);
        SCOPED_TRACE(form);
        EXPECT_EQ(At(doc, form + "/Visible"), "False");
        EXPECT_EQ(At(doc, form + "/T0"), "1900");
        EXPECT_EQ(At(doc, form + "/T1"), "2100");
        EXPECT_EQ(At(doc, form + "/Left"), "1");
        EXPECT_EQ(At(doc, form + "/UseET"), "False");
        EXPECT_EQ(At(doc, form + "/Position"), "0");
        // Windows 8 and 9 have their own fixed titles and sizes, checked below.
        if (w < 8) {
            EXPECT_EQ(At(doc, form + "/Title"), form);
            EXPECT_EQ(At(doc, form + "/Height"), "400");
            // Form_05 alone defaults to ordering by year.
            EXPECT_EQ(At(doc, form + "/Order"), w == 5 ? "Year asc" : "JD asc");
        }
    }
    // Every window starts with the same twelve children. Form_00 adds Type and Bodies, Form_06
    // adds EclipsesOnly and Phases, and Form_05 adds nothing after Visible.
    EXPECT_EQ(ChildNames(doc.Root().child("Form_00")),
              (std::vector<std::string>{"Left", "Top", "Width", "Height", "WindowState", "Position", "T0",
                                        "T1", "Title", "Order", "UseET", "Visible", "Type", "Bodies"}));
    EXPECT_EQ(
        ChildNames(doc.Root().child("Form_06")),
        (std::vector<std::string>{"Left", "Top", "Width", "Height", "WindowState", "Position", "T0", "T1",
                                  "Title", "Order", "UseET", "Visible", "EclipsesOnly", "Phases"}));
    EXPECT_EQ(ChildNames(doc.Root().child("Form_05")).back(), "Visible");
    EXPECT_EQ(ChildNames(doc.Root().child("Form_04").child("Bodies")).size(), 14u);
    // Form_02 lists only Body_3 to Body_6, while Form_04 has 14 bodies.
    EXPECT_EQ(ChildNames(doc.Root().child("Form_02").child("Bodies")),
              (std::vector<std::string>{"Body_3", "Body_4", "Body_5", "Body_6"}));
    EXPECT_EQ(ChildNames(doc.Root().child("Form_07").child("Bodies")),
              (std::vector<std::string>{"BC_1", "BC_3", "BC_4", "BC_5", "BC_13", "BC_14", "BC_15", "BC_34",
                                        "BC_35", "BC_45"}));
    EXPECT_EQ(At(doc, "Form_00/Type"), "1");
    EXPECT_EQ(At(doc, "Form_01/Elongation"), "1");
    EXPECT_EQ(At(doc, "Form_04/AP"), "3");
    EXPECT_EQ(At(doc, "Form_04/Bodies/Body_13"), "False");

    // The eclipse windows are constant.
    EXPECT_EQ(
        ChildNames(doc.Root().child("Form_08")),
        (std::vector<std::string>{"Left", "Top", "Width", "Height", "WindowState", "Position", "T0", "T1",
                                  "Title", "Order", "UseET", "Visible", "EclipseTypes", "Saros"}));
    // Their sizes and titles are fixed.
    EXPECT_EQ(At(doc, "Form_08/Width"), "600");
    EXPECT_EQ(At(doc, "Form_09/Height"), "500");
    EXPECT_EQ(At(doc, "Form_08/Title"), "Five Millennium Canon of Solar Eclipses");
    EXPECT_EQ(At(doc, "Form_09/Title"), "Five Millennium Canon of Lunar Eclipses");
    EXPECT_EQ(ChildNames(doc.Root().child("Form_08").child("EclipseTypes")),
              (std::vector<std::string>{"Total", "Annular", "Hybrid", "Partial"}));
    EXPECT_EQ(At(doc, "Form_08/EclipseTypes/Hybrid"), "True");
    EXPECT_EQ(At(doc, "Form_09/EclipseTypes/Partial"), "True");
    // Form_09's eclipse types include Penumbral, which is off by default.
    EXPECT_EQ(At(doc, "Form_09/EclipseTypes/Penumbral"), "False");
    EXPECT_EQ(At(doc, "Form_09/Saros"), "-100");
}

// Each legacy node's Visible flag and the window it makes visible.
TEST_F(TableConversion, VisibilityMapping) {
    // Most legacy node numbers differ from the window numbers. Legacy Form_02 drives Form_01 and
    // legacy Form_01 drives Form_02, for example. Form_08 and Form_09 do not appear in this table.
    const std::pair<const char*, const char*> mapping[] = {
        {"Form_00", "Form_00"}, {"Form_02", "Form_01"}, {"Form_01", "Form_02"}, {"Form_03", "Form_03"},
        {"Form_06", "Form_04"}, {"Form_05", "Form_05"}, {"Form_07", "Form_06"}, {"Form_04", "Form_07"},
    };
    for (const auto& [legacyNode, window] : mapping) {
        SCOPED_TRACE(legacyNode);
        // Each run converts a fresh store holding just this one flag, so exactly one window must
        // come out visible.
        const auto doc =
            Convert([&](TFreeBase& s) { s.WriteInteger(std::string(legacyNode) + "\\Visible", 1); });
        for (int w = 0; w < 10; ++w) {
            const std::string form = "Form_0" + std::to_string(w);
            EXPECT_EQ(At(doc, form + "/Visible"), form == window ? "True" : "False") << form;
        }
    }
    // Only the value 1 turns a flag on.
    const auto doc = Convert([](TFreeBase& s) { s.WriteInteger("Form_02\\Visible", 2); });
    EXPECT_EQ(At(doc, "Form_01/Visible"), "False") << "a value of 2 counts as not visible";
}

TEST_F(TableConversion, LegacyValuesAndFlags) {
    const auto doc = Convert([](TFreeBase& s) {
        s.WriteInteger("Main\\DateTimeFmt", 3);
        s.WriteInteger("Main\\AngleFmt", 1);
        s.WriteString("Main\\Delta T", "Espenak Meeus 2006");
        // Legacy key names are given exactly as the converter looks them up, spaces included.
        s.WriteInteger("Main\\Use iternal delta T table", 0);
        s.WriteInteger("Main\\UseET", 1);
        s.WriteInteger("Form_00\\Left", 120);
        s.WriteInteger("Form_00\\WindowState", 2);
        s.WriteFloat("Form_00\\T0", -500.25L);
        s.WriteFloat("Form_00\\T1", 0.5L);
        // The single byte 0xE4 comes out as 0xC3 0xA4: the title text is re-encoded as UTF-8.
        s.WriteString("Form_00\\Title", "Konjunktionen \xE4");
        s.WriteString("Form_00\\Order", "l desc");
        s.WriteInteger("Form_00\\UseET", 1);
        s.WriteInteger("Form_00\\Type", 2);
        s.WriteInteger("Form_00\\Bodies\\Body 1", 1);
        // Body 0 holds 2, which reads as False, just as it does for Visible. Spaces in legacy
        // names become underscores in element names.
        s.WriteInteger("Form_00\\Bodies\\Body 0", 2);
        // A value of 3 is not a true flag either.
        s.WriteInteger("Form_01\\UseET", 3);
        s.WriteInteger("Form_04\\AP", 1);
        s.WriteInteger("Form_04\\Bodies\\Body 13", 1);
        s.WriteInteger("Form_06\\Eclipses only", 1);
        s.WriteInteger("Form_06\\Phases\\Phase 2", 1);
        s.WriteInteger("Form_07\\Bodies\\BC 34", 1);
        s.WriteInteger("Form_03\\Bodies\\Body 6", 1);
    });
    struct Case {
        const char* path;
        const char* text;
    };
    // T1 of 0.5 is written as ".5", with no leading zero. Siblings that were never written, such
    // as Phase_1 and BC_35, keep their False defaults.
    const Case cases[] = {
        {"Format/DateTimeFmt", "3"},
        {"Format/AngleFmt", "1"},
        {"DeltaT/DeltaTFile", "Espenak Meeus 2006"},
        {"DeltaT/UseInternalDeltaTTable", "False"},
        {"UseET", "True"},
        {"Form_00/Left", "120"},
        {"Form_00/WindowState", "2"},
        {"Form_00/T0", "-500.25"},
        {"Form_00/T1", ".5"},
        {"Form_00/Title", "Konjunktionen \xC3\xA4"},
        {"Form_00/Order", "l desc"},
        {"Form_00/UseET", "True"},
        {"Form_00/Type", "2"},
        {"Form_00/Bodies/Body_0", "False"},
        {"Form_00/Bodies/Body_1", "True"},
        {"Form_01/UseET", "False"},
        {"Form_04/AP", "1"},
        {"Form_04/Bodies/Body_13", "True"},
        {"Form_06/EclipsesOnly", "True"},
        {"Form_06/Phases/Phase_2", "True"},
        {"Form_06/Phases/Phase_1", "False"},
        {"Form_07/Bodies/BC_34", "True"},
        {"Form_07/Bodies/BC_35", "False"},
        {"Form_03/Bodies/Body_6", "True"},
    };
    for (const Case& c : cases) EXPECT_EQ(At(doc, c.path), c.text) << c.path;
}

// A file that is no store is refused and nothing is written: it used to convert into a document
// of defaults, reported as a success. A store without entries still converts (all defaults).
TEST_F(TableConversion, ReportsAndInputsThatAreNoStores) {
    const std::string out = OutDir();
    const std::string in = Dir.Path("in") + "/";
    fs::create_directories(in);
    // Each fixture fails ParseStore in a different way. The copies go into the in folder so the
    // loop below finds them.
    for (const char* fixture : {"truncated.qel", "bad-header-check.qel", "bad-data-check.qel", "huge-length.qel"})
        fs::copy_file(test::Fixture(fixture), in + fixture);
    std::ofstream(in + "empty.qel").close();
    // The explicit length 15 keeps the embedded zero byte in the random content.
    std::ofstream(in + "random.qel", std::ios::binary) << std::string("\x93\x11RRFX\0\xFF noise", 15);
    // A folder, a symlink to /dev/zero and a FIFO are not regular files, but they must be refused
    // in the same way.
    fs::create_directory(in + "folder.qel");
    fs::create_symlink("/dev/zero", in + "zero.qel");
    ASSERT_EQ(::mkfifo((in + "fifo.qel").c_str(), 0600), 0);
    // Every entry in the folder must give the same invalid-format line and Converted false.
    for (const auto& entry : fs::directory_iterator(in)) {
        const std::string input = entry.path().string();
        const bool regular = fs::is_regular_file(input);
        // Contents are read only from regular files. The other entries are never read.
        const auto before = regular ? Bytes(input) : std::vector<std::uint8_t>{};
        const TConversionReport report = ConvertTableConfigurationFile(input, out, Context);
        EXPECT_EQ(report.Line, "Invalid input file format: " + input);
        EXPECT_FALSE(report.Converted) << input;
        // Refused regular inputs must keep their exact bytes.
        if (regular) {
            EXPECT_EQ(Bytes(input), before);
        }
    }
    EXPECT_TRUE(fs::is_empty(out)) << "nothing is written for an input that is no store";

    const std::string missing = Dir.Path("missing.qel");
    // A missing input gets its own line, different from the invalid-format one.
    EXPECT_EQ(ConvertTableConfigurationFile(missing, out, Context).Line, "Input file not found: " + missing);

    // The comment names the input and the time of the conversion.
    const std::string empty = Dir.Path("Empty.QEL");
    // MakeStore's default version 2 store with no entries still converts, giving all defaults.
    MakeStore(empty, "x", [](TFreeBase&) {});
    const TConversionReport report = ConvertTableConfigurationFile(empty, out, Context);
    // The stem keeps its case, and the upper-case extension becomes .qlx.
    EXPECT_EQ(report.Line, empty + " converted to " + out + "Empty.qlx");
    EXPECT_TRUE(report.Converted);
    const auto bytes = Bytes(out + "Empty.qlx");
    const std::string text(bytes.begin(), bytes.end());
    // The XML comment joins the input path and Context.DateTimeText.
    EXPECT_NE(text.find("<!--Converted from " + empty + ", 2026-12-12 22:00:00-->"), std::string::npos);
}

}  // namespace
}  // namespace corvane::legacy
