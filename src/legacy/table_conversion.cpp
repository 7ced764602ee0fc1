// A release-1 table configuration (".qel") as a table configuration document (".qlx").

#include "legacy/conversion.hpp"
#include "legacy/conversion_support.hpp"

namespace corvane::legacy {
namespace {

// The release-1 windows kept their visibility under other nodes than the current numbering.
constexpr const char* kVisibilityNode[8] = {"Form_00", "Form_02", "Form_01", "Form_03",
                                            "Form_06", "Form_05", "Form_07", "Form_04"};

void WriteFlags(ElementBuilder group, const LegacyReader& L, const std::string& legacyPrefix,
                const char* elementPrefix, std::initializer_list<int> numbers) {
    for (const int n : numbers)
        group.Bool((elementPrefix + std::to_string(n)).c_str(), L.IsOne(legacyPrefix + std::to_string(n), 0));
}

void WriteWindow(ElementBuilder root, const LegacyReader& L, int window) {
    const std::string name = "Form_0" + std::to_string(window);
    const std::string p = name + "\\";
    ElementBuilder w = root.Group(name.c_str());
    w.Int("Left", L.Int(p + "Left", 1));
    w.Int("Top", L.Int(p + "Top", 1));
    w.Int("Width", L.Int(p + "Width", 500));
    w.Int("Height", L.Int(p + "Height", 400));
    w.Int("WindowState", L.Int(p + "WindowState", 0));
    w.Int("Position", L.Int(p + "Position", 0));
    w.Float("T0", L.Float(p + "T0", 1900));
    w.Float("T1", L.Float(p + "T1", 2100));
    w.Text("Title", L.Text(p + "Title", name));
    // Only the equinox window is ordered by year; the phases of the Moon have no such field.
    w.Text("Order", L.Text(p + "Order", window == 5 ? "Year asc" : "JD asc"));
    w.Bool("UseET", L.IsOne(p + "UseET", 0));
    w.Bool("Visible", L.IsOne(std::string(kVisibilityNode[window]) + "\\Visible", 0));
    switch (window) {
        case 0:
            w.Int("Type", L.Int(p + "Type", 1));
            WriteFlags(w.Group("Bodies"), L, p + "Bodies\\Body ", "Body_", {0, 1});
            break;
        case 1:
            w.Int("Elongation", L.Int(p + "Elongation", 1));
            WriteFlags(w.Group("Bodies"), L, p + "Bodies\\Body ", "Body_", {0, 1});
            break;
        case 2:
        case 3:
            WriteFlags(w.Group("Bodies"), L, p + "Bodies\\Body ", "Body_", {3, 4, 5, 6});
            break;
        case 4:
            w.Int("AP", L.Int(p + "AP", 3));
            WriteFlags(w.Group("Bodies"), L, p + "Bodies\\Body ", "Body_",
                       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
            break;
        case 6:
            w.Bool("EclipsesOnly", L.IsOne(p + "Eclipses only", 0));
            WriteFlags(w.Group("Phases"), L, p + "Phases\\Phase ", "Phase_", {0, 1, 2, 3});
            break;
        case 7:
            WriteFlags(w.Group("Bodies"), L, p + "Bodies\\BC ", "BC_", {1, 3, 4, 5, 13, 14, 15, 34, 35, 45});
            break;
        default:
            break;
    }
}

// Release 1 had no eclipse windows; they get constant settings.
void WriteEclipseWindow(ElementBuilder root, bool solar) {
    ElementBuilder w = root.Group(solar ? "Form_08" : "Form_09");
    w.Int("Left", 1);
    w.Int("Top", 1);
    w.Int("Width", 600);
    w.Int("Height", 500);
    w.Int("WindowState", 0);
    w.Int("Position", 0);
    w.Float("T0", 1900);
    w.Float("T1", 2100);
    w.Text("Title",
           solar ? "Five Millennium Canon of Solar Eclipses" : "Five Millennium Canon of Lunar Eclipses");
    w.Text("Order", "JD asc");
    w.Bool("UseET", false);
    w.Bool("Visible", false);
    ElementBuilder types = w.Group("EclipseTypes");
    if (solar) {
        for (const char* t : {"Total", "Annular", "Hybrid", "Partial"}) types.Bool(t, true);
    } else {
        types.Bool("Total", true);
        types.Bool("Partial", true);
        types.Bool("Penumbral", false);
    }
    w.Int("Saros", -100);
}

}  // namespace

xmlio::XmlDocument BuildTableConfiguration(TFreeBase& Store, const std::string& InputPath,
                                           const TConversionContext& Context) {
    const LegacyReader L(Store);
    xmlio::XmlDocument doc = xmlio::XmlDocument::Create("QELDocument");
    doc.AddCommentBeforeRoot("Converted from " + InputPath + ", " + Context.DateTimeText);
    ElementBuilder root(doc.Root());
    root.Int("Major", 2);
    root.Int("Minor", 0);
    root.Text("Content", "Corvane Astronomical Tables Document File");
    ElementBuilder format = root.Group("Format");
    format.Int("DateTimeFmt", L.Int("Main\\DateTimeFmt", 0));
    format.Int("AngleFmt", L.Int("Main\\AngleFmt", 0));
    ElementBuilder dt = root.Group("DeltaT");
    dt.Text("DeltaTFile", L.Text("Main\\Delta T", "JPL HORIZONS"));
    dt.Bool("UseInternalDeltaTTable", L.NonZero("Main\\Use iternal delta T table", 1));
    root.Bool("UseET", L.IsOne("Main\\UseET", 0));
    for (int window = 0; window < 8; ++window) WriteWindow(root, L, window);
    WriteEclipseWindow(root, true);
    WriteEclipseWindow(root, false);
    return doc;
}

}  // namespace corvane::legacy
