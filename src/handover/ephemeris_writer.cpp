// The ephemeris document as the tables program writes it, and its hand-over to the companion.
#include "handover/ephemeris_writer.hpp"

#include "timecore/body_names.hpp"
#include "xmlio/xml_document.hpp"
#include "xmlio/xml_tools.hpp"

namespace corvane {
namespace {

using namespace xmlio;

// Which of the two documents is written: they differ in the time definition and a few plot styles.
enum class TDocumentKind { Selected, All };

void WriteColor(pugi::xml_node parent, std::string_view name, std::uint32_t colour) {
    WriteHexNode(parent, name, static_cast<std::int32_t>(colour));
}

void WriteDeltaT(pugi::xml_node root, const THandoverEnvironment& env) {
    const pugi::xml_node deltaT = GetChildNode(root, "DeltaT");
    WriteBoolNode(deltaT, "UseInternalDeltaTTable", env.DeltaT.UseInternalDeltaTTable());
    const std::string& userFile = env.DeltaT.DeltaTTable().FileName;
    WriteStringNode(deltaT, "DeltaTFile",
                    userFile.empty() ? std::string() : std::filesystem::path(userFile).filename().string());
}

// Each indexed element is appended empty, given its idx and then its text.
void WriteIndexed(pugi::xml_node parent, const char* name, int index, bool value) {
    pugi::xml_node node = parent.append_child(name);
    node.append_attribute("idx").set_value(index);
    node.text().set(value ? "True" : "False");
}

void WriteObserver(pugi::xml_node ephemeris, const TObserverData& observer) {
    const pugi::xml_node node = GetChildNode(ephemeris, "Observer");
    WriteStringNode(node, "Place", observer.Place());
    WriteFloatNode(node, "GeoLongitude", observer.GeoLongitude());
    WriteFloatNode(node, "GeoLatitude", observer.GeoLatitude());
    WriteFloatNode(node, "GeoElevation", observer.GeoElevation());
    WriteFloatNode(node, "Temperature", observer.Temperature());
    WriteFloatNode(node, "Pressure", observer.Pressure());
    WriteIntegerNode(node, "StdTimeZone", observer.StdTimeZone());
    WriteStringNode(node, "DSTs", observer.DSTs());
}

void WriteEphemeris(pugi::xml_node root, const TZRDocumentParameters& p, TDocumentKind kind) {
    const pugi::xml_node ephemeris = GetChildNode(root, "Ephemeris");
    WriteIntegerNode(ephemeris, "AzimuthMode", 0);
    WriteIntegerNode(ephemeris, "CorrectionMode", 1);
    WriteIntegerNode(ephemeris, "DifferenceMode", 0);
    WriteIntegerNode(ephemeris, "DataView", 0);
    WriteIntegerNode(ephemeris, "EphemerisType", 0);
    WriteIntegerNode(ephemeris, "ReferenceFrame", p.ReferenceFrame);
    WriteIntegerNode(ephemeris, "CoordinateCenter", p.CoordinateCenter);
    WriteIntegerNode(ephemeris, "MagMode", 1);
    WriteBoolNode(ephemeris, "MoonCorrection", true);
    WriteBoolNode(ephemeris, "Nutation", p.Nutation);
    WriteBoolNode(ephemeris, "Refraction", false);
    WriteBoolNode(ephemeris, "ShowLocalCalendar", false);
    WriteIntegerNode(ephemeris, "ReferenceBody", p.ReferenceBody);
    const pugi::xml_node bodies = GetChildNode(ephemeris, "Bodies");
    for (int body = 0; body < DocumentBodyCount; ++body)
        WriteIndexed(bodies, "Body", body, p.Bodies.Contains(body));
    const pugi::xml_node quantities = GetChildNode(ephemeris, "Quantities");
    for (int q = 0; q < QuantityCount; ++q)
        WriteIndexed(quantities, "Quantity", q, p.Quantities[static_cast<std::size_t>(q)]);
    const pugi::xml_node format = GetChildNode(ephemeris, "Format");
    WriteIntegerNode(format, "AngleFmt", 0);
    WriteIntegerNode(format, "DateTimeFmt", 0);
    WriteIntegerNode(format, "TimeSpanFmt", 1);
    WriteIntegerNode(format, "SatelliteDistFmt", 1);
    WriteIntegerNode(format, "PhaseFmt", 0);
    WriteIntegerNode(format, "RAFmt", 0);
    WriteIntegerNode(format, "VelocityFmt", 0);
    if (kind == TDocumentKind::Selected && p.Observer) WriteObserver(ephemeris, *p.Observer);
}

// The description lines behind "// ", then one line per instant of the series, CR LF after each.
std::string DiscreteList(const std::string& description, const TTimeSeries& series) {
    std::string text;
    for (const std::string& line : TextLines(description)) text += "// " + line + "\r\n";
    for (std::int32_t i = series.FirstIdx(); i <= series.LastIdx(); ++i)
        text += series.DataItems(i).AsString() + "\r\n";
    return text;
}

void WriteTimeDlg(pugi::xml_node root, const TZRDocumentParameters& p, const TTimeSeries* series) {
    const bool selected = series == nullptr;
    const pugi::xml_node timeDlg = GetChildNode(root, "TimeDlg");
    WriteIntegerNode(timeDlg, "Definition", selected ? 0 : 2);
    WriteIntegerNode(timeDlg, "TimeScale", p.TimeScale);
    WriteStringNode(timeDlg, "TimeShift", "no time shift");
    WriteStringNode(timeDlg, "JD01", selected ? p.JD0 : "Today");
    WriteStringNode(timeDlg, "JD02", "Today");
    WriteStringNode(timeDlg, "JD12", "Tomorrow");
    WriteStringNode(timeDlg, "GoTo1", "JD0");
    WriteStringNode(timeDlg, "GoTo2", "Now");
    WriteIntegerNode(timeDlg, "StepsA", selected ? p.StepsA : 24);
    WriteIntegerNode(timeDlg, "StepsB", selected ? p.StepsB : 24);
    WriteStringNode(timeDlg, "StepSize1", selected ? p.StepSize : "1:00");
    WriteStringNode(timeDlg, "StepSize2", "1:00");
    WriteStringNode(timeDlg, "Discrete", selected ? std::string() : DiscreteList(p.Description, *series));
    WriteStringNode(timeDlg, "Script", "");
}

void WritePlotSeries(pugi::xml_node plotInfo, bool hasData, std::int32_t id, std::uint32_t colour,
                     int lineStyle, int marker) {
    const pugi::xml_node entry = plotInfo.append_child("Series");
    WriteBoolNode(entry, "HasData", hasData);
    WriteIntegerNode(entry, "ID", id);
    WriteIntegerNode(entry, "YAxis", 0);
    WriteBoolNode(entry, "ForceNewYAxis", false);
    WriteColor(entry, "Color", colour);
    WriteIntegerNode(entry, "LineWidth", 1);
    WriteIntegerNode(entry, "LineStyle", lineStyle);
    WriteIntegerNode(entry, "Marker", marker);
}

void WriteXYDiagram(pugi::xml_node root, const TZRDocumentParameters& p, TDocumentKind kind) {
    const bool selected = kind == TDocumentKind::Selected;
    const pugi::xml_node xy = GetChildNode(root, "XYDiagram");
    WriteBoolNode(xy, "ShowLegend", true);
    WriteBoolNode(xy, "AutoColor", true);
    WriteBoolNode(xy, "Detect360", true);

    pugi::xml_node plotInfo = GetChildNode(xy, "PlotInfo");
    const bool hasData = p.PlotBody != NoPlotBody;
    WritePlotSeries(plotInfo, hasData, hasData ? SeriesID(p.PlotBody, p.PlotQty) : -1, ZRPalette[0],
                    selected ? 0 : 5, selected ? 0 : 1);
    for (std::size_t k = 1; k < 8; ++k) WritePlotSeries(plotInfo, false, -1, ZRPalette[k], 0, 0);

    pugi::xml_node autoColors = GetChildNode(xy, "AutoColors");
    for (std::size_t a = 0; a < 4; ++a) {
        const pugi::xml_node axis = autoColors.append_child("Axis");
        for (std::size_t c = 0; c < 8; ++c) WriteColor(axis, "Color", ZRPalette[8 * a + c]);
    }

    const pugi::xml_node xAxis = GetChildNode(xy, "XAxis");
    if (selected) WriteColor(xAxis, "Color", ZRBlack);
    WriteIntegerNode(xAxis, "Format", 0);
    if (!selected) WriteColor(xAxis, "Color", ZRBlack);
    WriteIntegerNode(xAxis, "Ticks", 7);

    pugi::xml_node yAxes = GetChildNode(xy, "YAxes");
    for (std::size_t a = 0; a < 4; ++a) {
        const pugi::xml_node axis = yAxes.append_child("YAxis");
        WriteIntegerNode(axis, "Quantity", a == 0 ? p.PlotQty : qtyNone);
        WriteIntegerNode(axis, "UnitOfMeasurement", a == 0 ? p.PlotUnit : unNone);
        WriteColor(axis, "Color", ZRPalette[a]);
        WriteIntegerNode(axis, "Ticks", 5);
        const pugi::xml_node hasSeries = GetChildNode(axis, "HasSeries");
        for (int k = 0; k < 8; ++k) WriteBoolNode(hasSeries, "Series", a == 0 && k == 0);
    }

    const pugi::xml_node grid = GetChildNode(xy, "Grid");
    WriteColor(grid, "Color", ZRGridColor);
    WriteIntegerNode(grid, "Style", 4);
    WriteIntegerNode(grid, "Layer", 1);
}

void WriteStarChart(pugi::xml_node root, const TZRDocumentParameters& p, TDocumentKind kind) {
    const bool selected = kind == TDocumentKind::Selected;
    const pugi::xml_node chart = GetChildNode(root, "StarChart");
    WriteFloatNode(chart, "Epoch", p.StarChartEpoch);
    WriteIntegerNode(chart, "EpochMode", 0);
    WriteIntegerNode(chart, "GridMode", selected && p.CoordinateCenter == ccTopocentric ? 2 : 1);
    WriteIntegerNode(chart, "CentralBody", p.StarChartCenter);
    WriteBoolNode(chart, "HoldCentered", !selected);
    WriteFloatNode(GetChildNode(chart, "ViewPort"), "dLat", p.StarChartdLatVP);
    pugi::xml_node series = GetChildNode(chart, "Series");
    for (int body = 0; body < StarChartBodyCount; ++body) {
        const pugi::xml_node entry = series.append_child("Series");
        WriteIntegerNode(entry, "Body", body);
        WriteStringNode(entry, "Name", BodyName(body));
        WriteBoolNode(entry, "Visible", body != bcEMB);
        WriteBoolNode(entry, "ShowPositions", body == p.PlotBody);
    }
}

// The script window and the memo with the description.
void WriteScriptFormAndMemo(pugi::xml_node root, const TZRDocumentParameters& p) {
    const pugi::xml_node form = GetChildNode(GetChildNode(root, "Script"), "Form");
    WriteIntegerNode(form, "Left", 20);
    WriteIntegerNode(form, "Top", 100);
    WriteIntegerNode(form, "Width", 600);
    WriteIntegerNode(form, "Height", 500);
    WriteBoolNode(form, "Visible", false);
    WriteIntegerNode(form, "SplitterPos", 98);

    const pugi::xml_node memo = GetChildNode(root, "Memo");
    WriteStringNode(memo, "Text", "Generated by Corvane Astronomical Tables\r\n" + p.Description);
    WriteBoolNode(memo, "WordWrap", true);
    const pugi::xml_node font = GetChildNode(memo, "Font");
    WriteStringNode(font, "Name", "Courier New");
    WriteIntegerNode(font, "Size", 8);
    WriteColor(font, "Color", ZRBlack);
}

void WriteDocument(const THandoverEnvironment& env, const TZRDocumentParameters& p,
                   const TTimeSeries* series) {
    const TDocumentKind kind = series ? TDocumentKind::All : TDocumentKind::Selected;
    const std::filesystem::path file = ZRHandoverFile(env.Paths);
    // The skeleton goes to disk first; whatever fails later leaves only the skeleton there.
    CreateXMLFile(file, "1.0", "windows-1252", "ZRDocument");
    XmlDocument doc = XmlDocument::Load(file);
    const pugi::xml_node root = doc.Root();

    WriteIntegerNode(root, "Major", 4);
    WriteIntegerNode(root, "Minor", 0);
    WriteStringNode(root, "Content", "Corvane Ephemeris Document File");
    WriteDeltaT(root, env);
    WriteEphemeris(root, p, kind);
    WriteTimeDlg(root, p, series);
    const pugi::xml_node grid = GetChildNode(root, "EphemerisGrid");
    WriteIntegerNode(grid, "Row", 0);
    WriteIntegerNode(grid, "Col", 1);
    WriteIntegerNode(GetChildNode(root, "Scripting"), "Language", 0);
    WriteXYDiagram(root, p, kind);
    WriteStarChart(root, p, kind);
    WriteScriptFormAndMemo(root, p);

    // A missing or malformed template raises here, before anything but the skeleton is saved.
    const XmlDocument layout =
        XmlDocument::Load(std::filesystem::path(env.Paths.TemplatesDir) / p.LayoutFileName);
    AppendCopy(root, layout.Root());

    doc.Save(file);
    SendFileToZR(env);
}

}  // namespace

std::filesystem::path ZRHandoverFile(const TInstallationPaths& paths) {
    return std::filesystem::path(paths.ZRInstallationDir) / "Temporary" / ZRHandoverFileName;
}

void WriteZRTmpFile_1(const THandoverEnvironment& environment, const TZRDocumentParameters& parameters) {
    WriteDocument(environment, parameters, nullptr);
}

void WriteZRTmpFile_2(const THandoverEnvironment& environment, const TZRDocumentParameters& parameters,
                      const TTimeSeries& DTL) {
    WriteDocument(environment, parameters, &DTL);
}

void SendFileToZR(const THandoverEnvironment& environment) {
    const TInstallationPaths& paths = environment.Paths;
    if (!paths.ZRAvailable) return;
    if (environment.Port.PostMessage({zrmReadHandoverFile, 0, 0})) return;
    if (!environment.Port.AskToStart(ZRNotRunningQuestion)) return;
    const std::string file = ZRHandoverFile(paths).string();
    // The desktop's open command starts the companion it registers; a folder chosen by hand (or one
    // the registration does not name) is started with its own program.
    std::vector<std::string> command;
    const std::string openCommand = environment.Lookup.OpenCommand();
    if (!openCommand.empty() && DetectZRInstallation(environment.Lookup) == paths.ZRInstallationDir) {
        command = CompanionStartCommand(openCommand, paths.ZRInstallationDir, file);
    } else if (std::string program = CompanionProgramIn(paths.ZRInstallationDir); !program.empty()) {
        command = {std::move(program), file};
    } else {
        environment.Port.Report("Corvane Ephemeris cannot be started: the folder " + paths.ZRInstallationDir +
                                " holds no program that runs here (an executable \"zr\" or \"" +
                                std::string(ZRProgramFileName) + "\").\r\nThe document was written to " +
                                file + ".");
        return;
    }
    if (!environment.Port.StartDetached(command.front(),
                                        std::vector<std::string>(command.begin() + 1, command.end()))) {
        environment.Port.Report("Corvane Ephemeris could not be started: " + command.front() +
                                ".\r\nThe document was written to " + file + ".");
    }
}

std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

}  // namespace corvane
