#include "timecore/delta_t.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "timecore/ascii_text.hpp"
#include "timecore/calendar.hpp"
#include "timecore/error.hpp"
#include "timecore/number_text.hpp"

namespace corvane {

namespace {

constexpr std::size_t HeaderOffset = 0;
constexpr std::size_t HeaderCapacity = 40;
constexpr std::size_t VersionOffset = 41;
constexpr std::size_t VersionCapacity = 8;
constexpr std::size_t ValuesOffset = 50;
constexpr std::string_view BuiltInVersionText = "2009/2";

// Delta T in hundredths of a second for 1620, 1621, ..., 2020.
constexpr std::array<std::int16_t, DeltaTYearCount> BuiltInValues = {
    12400, 11900, 11500, 11000, 10600, 10200, 9800, 9500, 9100, 8800,  // 1620
    8500,  8200,  7900,  7700,  7400,  7200,  7000, 6700, 6500, 6300,  // 1630
    6200,  6000,  5800,  5700,  5500,  5400,  5300, 5100, 5000, 4900,  // 1640
    4800,  4700,  4600,  4500,  4400,  4300,  4200, 4100, 4000, 3800,  // 1650
    3700,  3600,  3500,  3400,  3300,  3200,  3100, 3000, 2800, 2700,  // 1660
    2600,  2500,  2400,  2300,  2200,  2100,  2000, 1900, 1800, 1700,  // 1670
    1600,  1500,  1400,  1400,  1300,  1200,  1200, 1100, 1100, 1000,  // 1680
    1000,  1000,  900,   900,   900,   900,   900,  900,  900,  900,   // 1690
    900,   900,   900,   900,   900,   900,   900,  900,  1000, 1000,  // 1700
    1000,  1000,  1000,  1000,  1000,  1000,  1000, 1100, 1100, 1100,  // 1710
    1100,  1100,  1100,  1100,  1100,  1100,  1100, 1100, 1100, 1100,  // 1720
    1100,  1100,  1100,  1100,  1200,  1200,  1200, 1200, 1200, 1200,  // 1730
    1200,  1200,  1200,  1200,  1300,  1300,  1300, 1300, 1300, 1300,  // 1740
    1300,  1400,  1400,  1400,  1400,  1400,  1400, 1400, 1500, 1500,  // 1750
    1500,  1500,  1500,  1500,  1500,  1600,  1600, 1600, 1600, 1600,  // 1760
    1600,  1600,  1600,  1600,  1600,  1700,  1700, 1700, 1700, 1700,  // 1770
    1700,  1700,  1700,  1700,  1700,  1700,  1700, 1700, 1700, 1700,  // 1780
    1700,  1700,  1600,  1600,  1600,  1600,  1500, 1500, 1400, 1400,  // 1790
    1370,  1340,  1310,  1290,  1270,  1260,  1250, 1250, 1250, 1250,  // 1800
    1250,  1250,  1250,  1250,  1250,  1250,  1250, 1240, 1230, 1220,  // 1810
    1200,  1170,  1140,  1110,  1060,  1020,  960,  910,  860,  800,   // 1820
    750,   700,   660,   630,   600,   580,   570,  560,  560,  560,   // 1830
    570,   580,   590,   610,   620,   630,   650,  660,  680,  690,   // 1840
    710,   720,   730,   740,   750,   760,   770,  770,  780,  780,   // 1850
    788,   782,   754,   697,   640,   602,   541,  410,  292,  182,   // 1860
    161,   10,    -102,  -128,  -269,  -324,  -364, -454, -471, -511,  // 1870
    -540,  -542,  -520,  -546,  -546,  -579,  -563, -564, -580, -566,  // 1880
    -587,  -601,  -619,  -664,  -644,  -647,  -609, -576, -466, -374,  // 1890
    -272,  -154,  -2,    124,   264,   386,   537,  614,  775,  913,   // 1900
    1046,  1153,  1336,  1465,  1601,  1720,  1824, 1906, 2025, 2095,  // 1910
    2116,  2225,  2241,  2303,  2349,  2362,  2386, 2449, 2434, 2408,  // 1920
    2402,  2400,  2387,  2395,  2386,  2393,  2373, 2392, 2396, 2402,  // 1930
    2433,  2483,  2530,  2570,  2624,  2677,  2728, 2778, 2825, 2871,  // 1940
    2915,  2957,  2997,  3036,  3072,  3107,  3135, 3168, 3218, 3268,  // 1950
    3315,  3359,  3400,  3447,  3503,  3573,  3654, 3743, 3829, 3920,  // 1960
    4018,  4117,  4223,  4337,  4449,  4548,  4646, 4752, 4853, 4959,  // 1970
    5054,  5138,  5217,  5296,  5379,  5434,  5487, 5532, 5582, 5630,  // 1980
    5686,  5757,  5831,  5912,  5998,  6078,  6163, 6230, 6297, 6347,  // 1990
    6383,  6409,  6430,  6447,  6457,  6468,  6485, 6515, 6546, 6578,  // 2000
    6604,  6710,  6800,  6800,  6900,  6900,  7000, 7000, 7100, 7100,  // 2010
    7100};                                                             // 2020

// The parabola of the modern era, seconds, t in centuries from 2000.
constexpr long double ModernParabola(long double y) noexcept {
    const long double t = (y - 2000.0L) / 100.0L;
    return 102.0L + 102.0L * t + 25.3L * t * t;
}

std::string LoadMessage(std::int32_t code, std::int32_t line, const std::string& file) {
    static constexpr std::string_view Prefix = "Error reading delta-T table:\r\n";
    std::string lineText = "Line " + std::to_string(line) + ": ";
    switch (code) {
        case 1:
            return std::string(Prefix) + "File not found:\r\n" + file;
        case 2:
            return std::string(Prefix) + lineText + "Syntax error.\r\n" + file;
        case 3:
            return std::string(Prefix) + lineText + "Too much data.\r\n" + file;
        case 4:
            return std::string(Prefix) + lineText + "JD or year out of range.\r\n" + file;
        case 6:
            return std::string(Prefix) + "No data.\r\n" + file;
        case 7:
            return std::string(Prefix) + lineText + "Delta T out of range.\r\n" + file;
        default:
            return std::string(Prefix) + lineText + "No ascending order.\r\n" + file;
    }
}

std::string_view ShortString(const std::array<std::uint8_t, DeltaTRecordSize>& record, std::size_t offset,
                             std::size_t capacity) noexcept {
    const std::size_t len = std::min<std::size_t>(record[offset], capacity);
    return {reinterpret_cast<const char*>(record.data() + offset + 1), len};
}

}  // namespace

std::array<std::uint8_t, DeltaTRecordSize> DefaultDeltaTRecord() {
    std::array<std::uint8_t, DeltaTRecordSize> r{};
    r[HeaderOffset] = static_cast<std::uint8_t>(DeltaTHeader.size());
    std::memcpy(r.data() + HeaderOffset + 1, DeltaTHeader.data(), DeltaTHeader.size());
    r[VersionOffset] = static_cast<std::uint8_t>(BuiltInVersionText.size());
    std::memcpy(r.data() + VersionOffset + 1, BuiltInVersionText.data(), BuiltInVersionText.size());
    for (std::size_t i = 0; i < DeltaTYearCount; ++i) {
        const auto v = static_cast<std::uint16_t>(BuiltInValues[i]);
        r[ValuesOffset + 2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        r[ValuesOffset + 2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    return r;
}

namespace {

std::int16_t ValueAt(const std::array<std::uint8_t, DeltaTRecordSize>& record, std::size_t i) noexcept {
    return static_cast<std::int16_t>(record[ValuesOffset + 2 * i] | (record[ValuesOffset + 2 * i + 1] << 8));
}

}  // namespace

TDeltaTState::TDeltaTState() {
    ResetBuiltIn();
}

void TDeltaTState::ResetBuiltIn() {
    FRecord = DefaultDeltaTRecord();
    std::copy(BuiltInValues.begin(), BuiltInValues.end(), FValues.begin());
    FLastYear = DeltaTLastYear;
    FLastYearParabola = ModernParabola(static_cast<long double>(FLastYear));
    FExtensionVersion.clear();
}

void TDeltaTState::LoadBuiltInDeltaT(const std::filesystem::path& Folder) {
    ResetBuiltIn();
    const std::filesystem::path file = Folder / std::string(DeltaTFileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;  // a FIFO would block
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    std::array<std::uint8_t, DeltaTRecordSize> record{};
    in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (in.gcount() != static_cast<std::streamsize>(record.size())) return;  // short or unreadable
    // The header must match over its length byte and its characters.
    if (std::memcmp(record.data(), FRecord.data(), 1 + DeltaTHeader.size()) != 0) return;
    FRecord = record;
    for (std::size_t i = 0; i < DeltaTYearCount; ++i) FValues[i] = ValueAt(record, i);

    // The extension after 2020, when a valid one follows.
    in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()));
    if (in.gcount() != static_cast<std::streamsize>(record.size())) return;
    if (record[HeaderOffset] != DeltaTExtensionHeader.size() ||
        std::memcmp(record.data() + HeaderOffset + 1, DeltaTExtensionHeader.data(),
                    DeltaTExtensionHeader.size()) != 0 ||
        record[VersionOffset] > VersionCapacity)
        return;
    std::size_t count = 0;
    while (count < DeltaTYearCount && ValueAt(record, count) != DeltaTNoValue) ++count;
    if (count == 0) return;
    for (std::size_t i = count; i < DeltaTYearCount; ++i)
        if (ValueAt(record, i) != DeltaTNoValue) return;  // a gap: not a run of years
    std::int32_t previous = FValues[DeltaTYearCount - 1];
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t value = ValueAt(record, i);
        if (std::abs(value - previous) > DeltaTExtensionMaxStep) return;
        previous = value;
    }
    for (std::size_t i = 0; i < count; ++i) FValues[DeltaTYearCount + i] = ValueAt(record, i);
    FLastYear = DeltaTLastYear + static_cast<std::int32_t>(count);
    FLastYearParabola = ModernParabola(static_cast<long double>(FLastYear));
    FExtensionVersion.assign(ShortString(record, VersionOffset, VersionCapacity));
}

std::string_view TDeltaTState::BuiltInHeader() const noexcept {
    return ShortString(FRecord, HeaderOffset, HeaderCapacity);
}

std::string_view TDeltaTState::BuiltInVersion() const noexcept {
    return ShortString(FRecord, VersionOffset, VersionCapacity);
}

std::int16_t TDeltaTState::BuiltInValue(std::int32_t Year) const noexcept {
    if (Year < DeltaTFirstYear || Year > FLastYear) return 0;
    return FValues[static_cast<std::size_t>(Year - DeltaTFirstYear)];
}

namespace {

// One line of a text file, whichever line end it has: LF, CR LF, or CR alone (files of old Mac
// editors). False at the end of the file when nothing was left to read.
bool ReadTextLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    bool any = false;
    while (true) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        if (c == '\r') {
            if (buffer->sgetc() == '\n') buffer->sbumpc();
            return true;
        }
        line.push_back(static_cast<char>(c));
    }
}

}  // namespace

std::int32_t TDeltaTState::LoadDeltaTTable(const std::string& FileName) {
    FTable.NumValues = 0;
    FTable.IsLoaded = false;
    FTable.Error = 0;
    FTable.LineNumber = 0;
    FTable.FileName = FileName;

    const auto fail = [this](std::int32_t code) {
        FTable.Error = code;
        throw Error(LoadMessage(code, FTable.LineNumber, FTable.FileName));
    };

    std::error_code ec;
    const std::filesystem::path path(FileName);
    if (!std::filesystem::exists(path, ec)) fail(1);
    // Only regular files: a FIFO would block and a device such as /dev/zero never ends.
    if (!std::filesystem::is_regular_file(path, ec))
        throw Error("Error reading delta-T table:\r\nThe file is not a regular file:\r\n" + FileName);
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) throw Error("Error reading delta-T table:\r\nThe file cannot be read:\r\n" + FileName);

    std::int32_t count = 0;
    std::string line;
    while (ReadTextLine(in, line)) {
        ++FTable.LineNumber;
        std::string_view s(line);
        // Editors that save UTF-8 often put a byte-order mark before the first line.
        if (FTable.LineNumber == 1 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
        if (const auto bang = s.find('!'); bang != std::string_view::npos) s = s.substr(0, bang);
        s = TrimControlsAndBlanks(s);
        if (s.empty()) continue;
        if (count >= MaxDeltaTEntries) fail(3);
        const auto colon = s.find(':');
        if (colon == std::string_view::npos) fail(2);
        long double t = 0;
        if (!ParseNumber(s.substr(0, colon), t)) fail(2);
        long double jd = 0;
        if (t >= -3000.0L && t <= 3000.0L)
            jd = DecimalYearToJD(t);
        else if (t >= 625000.0L && t <= 2817000.0L)
            jd = t;
        else
            fail(4);
        long double dt = 0;
        if (!ParseNumber(s.substr(colon + 1), dt)) fail(2);
        if (!(std::fabs(dt) <= MaxDeltaTSeconds)) fail(7);
        auto& entry = FTable.Values[static_cast<std::size_t>(count)];
        entry.JD = static_cast<double>(jd);
        entry.DT = static_cast<double>(dt);
        if (count > 0 && !(entry.JD - FTable.Values[static_cast<std::size_t>(count - 1)].JD > 0)) fail(5);
        ++count;
    }
    if (in.bad()) throw Error("Error reading delta-T table:\r\nThe file cannot be read:\r\n" + FileName);
    // A file without entries would silently leave the formulas in charge.
    if (count == 0) fail(6);
    FTable.NumValues = count;
    FTable.IsLoaded = true;
    return 0;
}

long double TDeltaTState::DeltaT(long double JD) const noexcept {
    // The decimal year is only needed for the built-in table and the formulas.
    long double y = 0;
    if (FUseInternalDeltaTTable) {
        y = JDToDecimalYear(JD);
        if (y >= 1620.0L) return BuiltInSeconds(y) * (1.0L / 86400.0L);
    }
    if (FTable.IsLoaded && FTable.NumValues > 0) return UserTableSeconds(JD) * (1.0L / 86400.0L);
    if (!FUseInternalDeltaTTable) y = JDToDecimalYear(JD);
    const long double t = (y - 2000.0L) / 100.0L;
    return (y < 948.0L ? 2177.0L + 497.0L * t + 44.1L * t * t : ModernParabola(y)) / 86400.0L;
}

long double TDeltaTState::BuiltInSeconds(long double y) const noexcept {
    if (y <= static_cast<long double>(FLastYear)) {
        // y >= 1620: through double, which converts much faster than the extended type.
        auto year = static_cast<std::int32_t>(static_cast<double>(y));
        if (static_cast<long double>(year) > y) --year;
        const auto i = static_cast<std::size_t>(year - DeltaTFirstYear);
        const long double f = y - static_cast<long double>(year);
        const long double v0 = FValues[i];
        const long double v1 = year < FLastYear ? FValues[i + 1] : v0;
        return (v0 + f * (v1 - v0)) * 0.01L;
    }
    // Joins the last table value without a step.
    return FValues[static_cast<std::size_t>(FLastYear - DeltaTFirstYear)] / 100.0L + ModernParabola(y) -
           FLastYearParabola;
}

long double TDeltaTState::UserTableSeconds(long double x) const noexcept {
    const auto& v = FTable.Values;
    const auto n = static_cast<std::size_t>(FTable.NumValues);
    if (x <= v[0].JD) return v[0].DT;
    if (x >= v[n - 1].JD) return v[n - 1].DT;
    // k := the first entry not before x (JD[0] < x < JD[n-1], so 1 <= k <= n-1). A bisection
    // without branches on the data: the halving steps do not depend on the comparisons, so the
    // processor never mispredicts them.
    const TDeltaTEntry* base = v.data();
    std::size_t len = n;
    while (len > 1) {
        const std::size_t half = len / 2;
        base = x > base[half - 1].JD ? base + half : base;
        len -= half;
    }
    const auto k = static_cast<std::size_t>(base - v.data());
    const long double x0 = v[k - 1].JD, x1 = v[k].JD;
    const long double d0 = v[k - 1].DT, d1 = v[k].DT;
    return d0 + (d1 - d0) * (x - x0) / (x1 - x0);
}

}  // namespace corvane
