// The hand-over and the converter write the same document format from one vocabulary: the same
// palette, body list and quantity numbering, written in their own notations.
#include <cstdint>
#include <string>

#include "handover_fixture.hpp"
#include "legacy/conversion.hpp"
#include "legacy/freebase.hpp"
#include "xmlio/xml_tools.hpp"

namespace corvane::test {
namespace {

class VocabularyAgreement : public HandoverTest {};

std::uint32_t HexColour(const std::string& text) {
    EXPECT_EQ(text.size(), 9u) << text;
    EXPECT_EQ(text.front(), '$') << text;
    return static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

TEST_F(VocabularyAgreement, PaletteBodiesAndQuantitiesAgreeWithTheConverter) {
    TZRDocumentParameters p;
    p.LayoutFileName = "l0.lyt";
    p.PlotBody = 3;
    p.PlotQty = qtyLon;
    WriteZRTmpFile_1(Environment(), p);
    const auto handover = Written();

    legacy::TFreeBase store;  // no legacy data: the converter's defaults
    const legacy::TConversionContext context{dir_.string() + "/", "12.12.2026 21:30:00"};
    const auto converted = legacy::BuildEphemerisDocument(store, "empty.zr", context);

    // Automatic colours: "$" + hex in the hand-over, decimal in the converter, one palette.
    const pugi::xml_node ours = handover.Root().first_element_by_path("XYDiagram/AutoColors");
    const pugi::xml_node theirs = converted.Root().first_element_by_path("XYDiagram/AutoColors");
    ASSERT_TRUE(ours && theirs);
    int compared = 0;
    pugi::xml_node theirAxis = theirs.child("Axis");
    for (pugi::xml_node axis : ours.children("Axis")) {
        pugi::xml_node theirColour = theirAxis.child("Color");
        for (pugi::xml_node colour : axis.children("Color")) {
            ASSERT_TRUE(theirColour);
            EXPECT_EQ(HexColour(colour.text().get()), std::stoul(theirColour.text().get())) << compared;
            theirColour = theirColour.next_sibling("Color");
            ++compared;
        }
        theirAxis = theirAxis.next_sibling("Axis");
    }
    EXPECT_EQ(compared, 32);

    // The body list: 255 indexed bodies in both.
    const auto count = [](const xmlio::XmlDocument& doc, const char* path) {
        int n = 0, expectedIdx = 0;
        for (pugi::xml_node node : doc.Root().first_element_by_path(path).children()) {
            EXPECT_EQ(node.attribute("idx").as_int(-1), expectedIdx++);
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(handover, "Ephemeris/Bodies"), 255);
    EXPECT_EQ(count(converted, "Ephemeris/Bodies"), 255);
    // Quantities: the hand-over lists all 57 numbers, the converter the first 53 of the same list.
    EXPECT_EQ(count(handover, "Ephemeris/Quantities"), 57);
    EXPECT_EQ(count(converted, "Ephemeris/Quantities"), 53);

    // Plot series identifiers are body * 1000 + quantity in both; an empty series is -1 in both.
    EXPECT_EQ(At(handover, "XYDiagram/PlotInfo/Series/ID"), "3008");
    EXPECT_EQ(At(handover, "XYDiagram/PlotInfo/Series/ID"), std::to_string(SeriesID(3, qtyLon)));
    EXPECT_EQ(At(converted, "XYDiagram/PlotInfo/Series/ID"), "-1");
    // The root and its content text are shared.
    EXPECT_STREQ(converted.Root().name(), handover.Root().name());
    EXPECT_EQ(At(converted, "Content"), At(handover, "Content"));
    EXPECT_EQ(At(converted, "Major"), At(handover, "Major"));
}

}  // namespace
}  // namespace corvane::test
