#include "documents/document_xml.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "xmlio/xml_tools.hpp"

namespace corvane {
namespace {

using namespace xmlio;

struct SelectionEntry {
    std::string_view Element;
    int Code;
};

// The body entries of windows 00 .. 04.
constexpr std::array<SelectionEntry, 2> kInferiorBodies{{{"Body_0", 0}, {"Body_1", 1}}};
constexpr std::array<SelectionEntry, 5> kSuperiorBodies{
    {{"Body_3", 3}, {"Body_4", 4}, {"Body_5", 5}, {"Body_6", 6}, {"Body_7", 7}}};
constexpr std::array<std::string_view, 14> kApBodyElements{
    "Body_0", "Body_1", "Body_2", "Body_3",  "Body_4",  "Body_5",  "Body_6",
    "Body_7", "Body_8", "Body_9", "Body_10", "Body_11", "Body_12", "Body_13"};
constexpr std::array<int, 8> kApOfferedBodies{0, 1, 3, 4, 5, 6, 7, 13};
constexpr std::array<SelectionEntry, 4> kPhases{
    {{"Phase_0", 0}, {"Phase_1", 1}, {"Phase_2", 2}, {"Phase_3", 3}}};
// Pairs are written in ascending code order but read with 35 before 34, as the program always has.
constexpr std::array<int, 10> kPairWriteOrder{1, 3, 4, 5, 13, 14, 15, 34, 35, 45};
constexpr std::array<int, 10> kPairReadOrder{1, 3, 4, 5, 13, 14, 15, 35, 34, 45};

struct EclipseEntry {
    std::string_view Element;
    TEclTypeItems Item;
};
constexpr std::array<EclipseEntry, 4> kSolarTypes{
    {{"Total", etTotal}, {"Annular", etAnnular}, {"Hybrid", etHybrid}, {"Partial", etPartial}}};
constexpr std::array<EclipseEntry, 3> kLunarTypes{
    {{"Total", etTotal}, {"Partial", etPartial}, {"Penumbral", etPenumbral}}};

std::string PairElement(int code) {
    return "BC_" + std::to_string(code);
}

bool Contains(const std::array<int, 8>& codes, int code) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

// Body sets as the selection entries of window n; an empty span for windows without bodies.
template <std::size_t N>
void WriteBodies(pugi::xml_node node, const TBodies& bodies, const std::array<SelectionEntry, N>& entries) {
    for (const auto& e : entries) {
        WriteBoolNode(GetChildNode(node, "Bodies"), e.Element, bodies.Contains(e.Code));
    }
}

template <std::size_t N>
TBodies ReadBodies(pugi::xml_node node, const std::array<SelectionEntry, N>& entries) {
    TBodies bodies;
    for (const auto& e : entries) {
        if (ReadBoolNode(GetChildNode(node, "Bodies"), e.Element, false)) bodies.Include(e.Code);
    }
    return bodies;
}

template <std::size_t N>
void WriteEclipseTypes(pugi::xml_node node, const TEclTypes& types,
                       const std::array<EclipseEntry, N>& entries) {
    for (const auto& e : entries) {
        WriteBoolNode(GetChildNode(node, "EclipseTypes"), e.Element, types.Contains(e.Item));
    }
}

template <std::size_t N>
TEclTypes ReadEclipseTypes(pugi::xml_node node, const std::array<EclipseEntry, N>& entries) {
    TEclTypes types;
    for (const auto& e : entries) {
        if (ReadBoolNode(GetChildNode(node, "EclipseTypes"), e.Element, false)) types.Include(e.Item);
    }
    return types;
}

}  // namespace

TDocumentHeader ReadDocumentHeaderValues(pugi::xml_node root) {
    TDocumentHeader h;
    const pugi::xml_node fmt = GetChildNode(root, "Format");
    // A code outside the enumeration would blank every date or angle column: the default instead.
    const std::int32_t dateTime = ReadIntegerNode(fmt, "DateTimeFmt", dtfDateTime);
    const std::int32_t angle = ReadIntegerNode(fmt, "AngleFmt", afmSexagesimal);
    h.Formats.DateTimeFmt = dateTime >= dtfDateTime && dateTime <= dtfYear ? static_cast<TDateTimeFmt>(dateTime)
                                                                           : dtfDateTime;
    h.Formats.AngleFormat = angle >= afmSexagesimal && angle <= afmDecimal ? static_cast<TAngleFormat>(angle)
                                                                          : afmSexagesimal;
    const pugi::xml_node dt = GetChildNode(root, "DeltaT");
    // The value names a file in DeltaTDir; a folder part would reach files elsewhere, so only the
    // file name counts.
    h.DeltaTFile =
        std::filesystem::path(ReadStringNode(dt, "DeltaTFile", "JPL HORIZONS")).filename().string();
    h.UseInternalDeltaTTable = ReadBoolNode(dt, "UseInternalDeltaTTable", true);
    h.UseET = ReadBoolNode(root, "UseET", false);
    h.Place = ReadPlaceNode(root);
    return h;
}

void WriteDocumentHeaderValues(pugi::xml_node root, const TDocumentHeader& h) {
    WriteIntegerNode(root, "Major", 2);
    WriteIntegerNode(root, "Minor", 0);
    WriteStringNode(root, "Content", DocumentContent);
    const pugi::xml_node fmt = GetChildNode(root, "Format");
    WriteIntegerNode(fmt, "DateTimeFmt", h.Formats.DateTimeFmt);
    WriteIntegerNode(fmt, "AngleFmt", h.Formats.AngleFormat);
    const pugi::xml_node dt = GetChildNode(root, "DeltaT");
    WriteStringNode(dt, "DeltaTFile", h.DeltaTFile);
    WriteBoolNode(dt, "UseInternalDeltaTTable", h.UseInternalDeltaTTable);
    WriteBoolNode(root, "UseET", h.UseET);
}

std::optional<sky::UserPlace> ReadPlaceNode(pugi::xml_node parent) {
    const pugi::xml_node node = parent.child("Place");
    if (!node) return std::nullopt;
    sky::UserPlace p;
    const double nan = std::nan("");
    p.where.lat = static_cast<double>(ReadFloatNode(node, "Latitude", nan));
    p.where.lon = static_cast<double>(ReadFloatNode(node, "Longitude", nan));
    if (!(std::fabs(p.where.lat) <= 90.0) || !(std::fabs(p.where.lon) <= 180.0)) return std::nullopt;
    p.name = ReadStringNode(node, "Name", "");
    p.where.elevation = static_cast<double>(ReadFloatNode(node, "Elevation", 0.0L));
    if (!(p.where.elevation >= -500.0 && p.where.elevation <= 9000.0)) p.where.elevation = 0.0;
    p.zone = ReadStringNode(node, "TimeZone", "");
    if (!sky::CheckPlace(p).empty()) p.zone.clear();
    return p;
}

void WritePlaceNode(pugi::xml_node parent, const sky::UserPlace& place) {
    const pugi::xml_node node = GetChildNode(parent, "Place");
    WriteStringNode(node, "Name", place.name);
    WriteFloatNode(node, "Latitude", place.where.lat);
    WriteFloatNode(node, "Longitude", place.where.lon);
    WriteFloatNode(node, "Elevation", place.where.elevation);
    WriteStringNode(node, "TimeZone", place.zone);
}

void WriteIniFile(const TTableWindow& window, pugi::xml_node node) {
    const EventTable& t = window.Table;
    const TTableState& s = t.State();
    const TWindowPlacement& p = window.Placement;
    const int n = t.Number();

    WriteIntegerNode(node, "WindowState", p.WindowState);
    if (p.WindowState != 2) {
        WriteIntegerNode(node, "Left", p.Left);
        WriteIntegerNode(node, "Top", p.Top);
        WriteIntegerNode(node, "Width", p.Width);
        WriteIntegerNode(node, "Height", p.Height);
    }
    WriteFloatNode(node, "T0", s.Start);
    WriteFloatNode(node, "T1", s.Stop);
    if (n == 0) WriteIntegerNode(node, "Type", s.ConjType);
    if (n == 1) WriteIntegerNode(node, "Elongation", s.Elongation);
    WriteStringNode(node, "Order", s.Order);
    if (n == 4) WriteIntegerNode(node, "AP", s.AP);
    WriteIntegerNode(node, "Position", t.RecNo());
    WriteStringNode(node, "Title", t.Title());
    WriteBoolNode(node, "UseET", s.UseET);
    switch (n) {
        case 0:
        case 1:
            WriteBodies(node, s.Bodies, kInferiorBodies);
            break;
        case 2:
        case 3:
            WriteBodies(node, s.Bodies, kSuperiorBodies);
            break;
        case 4:
            // One entry per body code 0 .. 13; codes the window does not offer are always false.
            for (int code = 0; code < 14; ++code) {
                WriteBoolNode(GetChildNode(node, "Bodies"), kApBodyElements[static_cast<std::size_t>(code)],
                              Contains(kApOfferedBodies, code) && s.Bodies.Contains(code));
            }
            break;
        case 6:
            for (const auto& e : kPhases) {
                WriteBoolNode(GetChildNode(node, "Phases"), e.Element, s.Phases.Contains(e.Code));
            }
            break;
        case 7:
            for (int code : kPairWriteOrder) {
                WriteBoolNode(GetChildNode(node, "Bodies"), PairElement(code), s.Pairs.Contains(code));
            }
            break;
        case 8:
            WriteIntegerNode(node, "Saros", s.Saros);
            WriteEclipseTypes(node, s.EclTypes, kSolarTypes);
            break;
        case 9:
            WriteIntegerNode(node, "Saros", s.Saros);
            WriteEclipseTypes(node, s.EclTypes, kLunarTypes);
            break;
        default:
            break;
    }
    // Only the events seen from the user's place: last, and only when chosen, so that a document
    // without it stays as older programs write it.
    if (s.SeenOnly) WriteBoolNode(node, "SeenOnly", true);
}

TTableState ReadWindowState(const EventTable& t, pugi::xml_node node) {
    const int n = t.Number();
    TTableState s = t.State();
    s.Start = ReadFloatNode(node, "T0", 1950.0L);
    s.Stop = ReadFloatNode(node, "T1", 2050.0L);
    // A year beyond the span (1e308) is clamped to it, so that no instant before or after the span
    // reaches the statement; a value that is no number takes its default.
    s.Start = std::isfinite(s.Start) ? std::clamp(s.Start, -3000.0L, 3001.0L) : 1950.0L;
    s.Stop = std::isfinite(s.Stop) ? std::clamp(s.Stop, -3000.0L, 3001.0L) : 2050.0L;
    if (n == 0) s.ConjType = ReadIntegerNode(node, "Type", 1);
    if (n == 1) s.Elongation = ReadIntegerNode(node, "Elongation", 1);
    s.Order = ReadStringNode(node, "Order", t.Definition().InitialOrder);
    s.UseET = ReadBoolNode(node, "UseET", false);
    if (n == 4) s.AP = ReadIntegerNode(node, "AP", 3);
    if (n == 8 || n == 9) s.Saros = ReadIntegerNode(node, "Saros", -100);
    s.SeenOnly = ReadBoolNode(node, "SeenOnly", false);

    switch (n) {
        case 0:
        case 1:
            s.Bodies = ReadBodies(node, kInferiorBodies);
            break;
        case 2:
        case 3:
            s.Bodies = ReadBodies(node, kSuperiorBodies);
            break;
        case 4:
            s.Bodies.Clear();
            for (int code : kApOfferedBodies) {
                if (ReadBoolNode(GetChildNode(node, "Bodies"),
                                 kApBodyElements[static_cast<std::size_t>(code)], false)) {
                    s.Bodies.Include(code);
                }
            }
            break;
        case 6:
            s.Phases.Clear();
            for (const auto& e : kPhases) {
                if (ReadBoolNode(GetChildNode(node, "Phases"), e.Element, false)) s.Phases.Include(e.Code);
            }
            break;
        case 7:
            s.Pairs.Clear();
            for (int code : kPairReadOrder) {
                if (ReadBoolNode(GetChildNode(node, "Bodies"), PairElement(code), false))
                    s.Pairs.Include(code);
            }
            break;
        case 8:
            s.EclTypes = ReadEclipseTypes(node, kSolarTypes);
            break;
        case 9:
            s.EclTypes = ReadEclipseTypes(node, kLunarTypes);
            break;
        default:
            break;
    }
    return s;
}

void ReadIniFile(TTableWindow& window, pugi::xml_node node) {
    EventTable& t = window.Table;
    TWindowPlacement& p = window.Placement;
    p.Left = ReadIntegerNode(node, "Left", 1);
    p.Top = ReadIntegerNode(node, "Top", 1);
    p.Width = ReadIntegerNode(node, "Width", 500);
    p.Height = ReadIntegerNode(node, "Height", 300);
    p.WindowState = ReadIntegerNode(node, "WindowState", 0);
    const TTableState s = ReadWindowState(t, node);
    t.AssignState(s);
    t.Calculate();
    // A row that does not exist is ignored: the table stays on the row its query opened on.
    (void)t.MoveToRecord(ReadIntegerNode(node, "Position", 0));
}

}  // namespace corvane
