#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "documents/installation_paths.hpp"
#include "handover/companion_port.hpp"
#include "tables/selection.hpp"
#include "timecore/data_series.hpp"
#include "timecore/date.hpp"
#include "timecore/delta_t.hpp"
#include "timecore/ephemeris_vocabulary.hpp"

namespace corvane {

// The body number that stands for "no plot body".
inline constexpr std::int32_t NoPlotBody = 255;

// The hand-over file in the companion's temporary folder, overwritten by every hand-over.
inline constexpr std::string_view ZRHandoverFileName = "temp.zrx";

// The writers' parameters, named as the writers name them. JD0, StepSize, StepsA, StepsB and
// Observer belong to the selected-event document only.
struct TZRDocumentParameters {
    std::int32_t ReferenceFrame = rfEcliptical;
    std::int32_t CoordinateCenter = ccGeocentric;
    bool Nutation = false;
    TBodies Bodies;                                // bodies 0..254 take part
    std::array<bool, QuantityCount> Quantities{};  // by quantity number
    std::int32_t ReferenceBody = 10;
    TTimeScale TimeScale = tsUT;  // TimeDlg/TimeScale: the scale of every instant of the document
    std::string JD0;              // TimeDlg/JD01, an instant as text
    std::string StepSize;         // TimeDlg/StepSize1
    std::int32_t StepsA = 0;
    std::int32_t StepsB = 0;
    std::optional<TObserverData> Observer;
    std::int32_t PlotBody = NoPlotBody;
    std::int32_t PlotQty = qtyNone;
    std::int32_t PlotUnit = unNone;
    long double StarChartdLatVP = 0;  // degrees
    long double StarChartEpoch = 0;   // JD
    std::int32_t StarChartCenter = 10;
    std::string LayoutFileName;  // "l0.lyt" .. "l9.lyt" in TemplatesDir
    std::string Description;     // lines separated by CR LF
};

// What the writers read besides their parameters: the application's folders, Delta T settings,
// the companion lookup and the port to the companion. All belong to the caller. The time scale is
// not among them: it belongs to the window whose events the document holds (the parameters).
struct THandoverEnvironment {
    const TInstallationPaths& Paths;
    const TDeltaTState& DeltaT;
    const TCompanionLookup& Lookup;
    TCompanionPort& Port;
};

// ZRTemporaryDir + "temp.zrx".
std::filesystem::path ZRHandoverFile(const TInstallationPaths& paths);

// Write the ephemeris document for one selected event (WriteZRTmpFile_1) or for a list of events
// (WriteZRTmpFile_2) into the hand-over file, append the layout template and hand the file to the
// companion (SendFileToZR). A missing or malformed layout template or a file that cannot be
// written raises corvane::Error; the file then holds at most the three-line skeleton and nothing
// is sent.
void WriteZRTmpFile_1(const THandoverEnvironment& environment, const TZRDocumentParameters& parameters);
void WriteZRTmpFile_2(const THandoverEnvironment& environment, const TZRDocumentParameters& parameters,
                      const TTimeSeries& DTL);

// Signals a running companion once; when none listens, asks whether to start it and on Yes starts
// it detached with the hand-over file: through the desktop's open command when that names the
// companion folder in use, else with the program of the folder (CompanionProgramIn). A companion
// that cannot be started is reported through the port, never passed over in silence. Does nothing
// while the companion is not available.
void SendFileToZR(const THandoverEnvironment& environment);

// The lines of a text as a list of lines: CR LF, LF and CR end a line; a final line break adds no
// empty line, and an empty text has no lines.
std::vector<std::string> TextLines(std::string_view text);

}  // namespace corvane
