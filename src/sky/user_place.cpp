#include "sky/user_place.hpp"

#include <date/tz.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>

#include "timecore/error.hpp"
#include "timecore/formatting.hpp"
#include "timecore/number_text.hpp"

namespace corvane::sky {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

double ParseAngle(std::string_view text, char positive, char negative, double limit, const char* what) {
    std::string_view t = Trim(text);
    int sign = 1;
    bool lettered = false;
    auto letter = [&](char c) {
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == positive) return 1;
        if (u == negative) return -1;
        return 0;
    };
    if (!t.empty() && letter(t.back()) != 0) {
        sign = letter(t.back());
        t = Trim(t.substr(0, t.size() - 1));
        lettered = true;
    } else if (!t.empty() && letter(t.front()) != 0) {
        sign = letter(t.front());
        t = Trim(t.substr(1));
        lettered = true;
    }
    long double v = 0;
    const bool signedText = !t.empty() && (t.front() == '-' || t.front() == '+');
    if (t.empty() || !ParseNumber(t, v) || (lettered && signedText)) {
        throw Error(std::string("The ") + what + " \"" + std::string(Trim(text)) +
                    "\" is not a number of degrees (for example 52.52, -13.4 or 13.4" + positive + ").");
    }
    const double deg = sign * static_cast<double>(v);
    if (!(std::fabs(deg) <= limit)) {
        throw Error(std::string("The ") + what + " must lie between -" + FormatGeneral(limit) + " and " +
                    FormatGeneral(limit) + " degrees.");
    }
    return deg;
}

// "+4230+00131" or "+404251-0740023": degrees, minutes and perhaps seconds with their signs.
bool ParseIsoCoordinate(const std::string& s, double& value) {
    if (s.size() < 5 || (s[0] != '+' && s[0] != '-')) return false;
    const std::string digits = s.substr(1);
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    const std::size_t degDigits = digits.size() % 2 == 0 ? 2 : 3;  // latitude DD, longitude DDD
    if (digits.size() != degDigits + 2 && digits.size() != degDigits + 4) return false;
    double v = std::stoi(digits.substr(0, degDigits)) + std::stoi(digits.substr(degDigits, 2)) / 60.0;
    if (digits.size() == degDigits + 4) v += std::stoi(digits.substr(degDigits + 2, 2)) / 3600.0;
    value = s[0] == '-' ? -v : v;
    return true;
}

// The rule a zone keeps after its last listed change: the POSIX TZ string on the last line of its
// compiled file ("CET-1CEST,M3.5.0,M10.5.0/3"). Empty when the file has none.
std::string FooterRule(const std::string& zone) {
    std::ifstream in("/usr/share/zoneinfo/" + zone, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff tail = std::min<std::streamoff>(size, 256);
    std::string bytes(static_cast<std::size_t>(tail), '\0');
    in.seekg(size - tail);
    in.read(bytes.data(), tail);
    if (bytes.size() < 2 || bytes.back() != '\n') return {};
    const std::size_t open = bytes.rfind('\n', bytes.size() - 2);
    if (open == std::string::npos) return {};
    return bytes.substr(open + 1, bytes.size() - open - 2);
}

// A POSIX TZ rule as the tz database writes them: "CET-1CEST,M3.5.0,M10.5.0/3", "<+0545>-5:45".
// Offsets count west of Greenwich; change dates are of the form Mm.w.d (month, week 1-5 with 5 the
// last, weekday from Sunday 0), each at a local time (2:00 unless given, may be negative or past 24).
struct PosixRule {
    std::string stdName, dstName;
    long long stdOffset = 0, dstOffset = 0;  // east of Greenwich, seconds
    bool hasDst = false;
    int startMonth = 0, startWeek = 0, startDay = 0, endMonth = 0, endWeek = 0, endDay = 0;
    long long startTime = 7200, endTime = 7200;
};

class RuleReader {
  public:
    explicit RuleReader(std::string_view text) : s_(text) {}
    bool AtEnd() const { return i_ >= s_.size(); }
    bool Accept(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool Name(std::string& name) {
        if (Accept('<')) {
            const std::size_t close = s_.find('>', i_);
            if (close == std::string_view::npos) return false;
            name = std::string(s_.substr(i_, close - i_));
            i_ = close + 1;
            return true;
        }
        const std::size_t from = i_;
        while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) ++i_;
        name = std::string(s_.substr(from, i_ - from));
        return name.size() >= 3;
    }
    bool Number(long long& v) {
        const std::size_t from = i_;
        v = 0;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
            v = v * 10 + (s_[i_++] - '0');
        return i_ > from;
    }
    // [+-]hh[:mm[:ss]] in seconds.
    bool Time(long long& seconds) {
        const bool negative = Accept('-');
        if (!negative) Accept('+');
        long long h = 0, m = 0, sec = 0;
        if (!Number(h)) return false;
        if (Accept(':') && !Number(m)) return false;
        if (Accept(':') && !Number(sec)) return false;
        seconds = (negative ? -1 : 1) * (h * 3600 + m * 60 + sec);
        return true;
    }
    bool Change(int& month, int& week, int& day, long long& time) {
        long long m = 0, w = 0, d = 0;
        if (!Accept('M') || !Number(m) || !Accept('.') || !Number(w) || !Accept('.') || !Number(d))
            return false;
        if (m < 1 || m > 12 || w < 1 || w > 5 || d > 6) return false;
        month = static_cast<int>(m);
        week = static_cast<int>(w);
        day = static_cast<int>(d);
        if (Accept('/') && !Time(time)) return false;
        return true;
    }

  private:
    std::string_view s_;
    std::size_t i_ = 0;
};

bool ParsePosixRule(std::string_view text, PosixRule& r) {
    RuleReader in(text);
    long long west = 0;
    if (!in.Name(r.stdName) || !in.Time(west)) return false;
    r.stdOffset = -west;
    if (in.AtEnd()) return true;
    if (!in.Name(r.dstName)) return false;
    r.hasDst = true;
    r.dstOffset = r.stdOffset + 3600;
    if (!in.Accept(',')) {
        if (!in.Time(west)) return false;
        r.dstOffset = -west;
        if (!in.Accept(',')) return false;
    }
    if (!in.Change(r.startMonth, r.startWeek, r.startDay, r.startTime) || !in.Accept(',') ||
        !in.Change(r.endMonth, r.endWeek, r.endDay, r.endTime)) {
        return false;
    }
    return in.AtEnd();
}

// Seconds since 1970 (UT) of a change given in local time of the given offset.
long long ChangeInstant(int year, int month, int week, int weekday, long long localTime, long long offset) {
    using namespace date;
    const auto ym = date::year{year} / date::month{static_cast<unsigned>(month)};
    const date::weekday wd{static_cast<unsigned>(weekday)};
    sys_days day = week == 5 ? sys_days{ym / wd[last]} : sys_days{ym / wd[static_cast<unsigned>(week)]};
    return static_cast<long long>(day.time_since_epoch().count()) * 86400 + localTime - offset;
}

CivilOffset ApplyPosixRule(const PosixRule& r, long long utSeconds) {
    if (!r.hasDst) return {r.stdOffset, r.stdName};
    const auto day = date::sys_days{
        date::days{(utSeconds + r.stdOffset) / 86400 - ((utSeconds + r.stdOffset) % 86400 < 0)}};
    const int year = static_cast<int>(date::year_month_day{day}.year());
    const long long start =
        ChangeInstant(year, r.startMonth, r.startWeek, r.startDay, r.startTime, r.stdOffset);
    const long long end = ChangeInstant(year, r.endMonth, r.endWeek, r.endDay, r.endTime, r.dstOffset);
    const bool summer =
        start < end ? (utSeconds >= start && utSeconds < end) : (utSeconds >= start || utSeconds < end);
    return summer ? CivilOffset{r.dstOffset, r.dstName} : CivilOffset{r.stdOffset, r.stdName};
}

}  // namespace

double ParseLatitude(std::string_view text) {
    return ParseAngle(text, 'N', 'S', 90.0, "latitude");
}

double ParseLongitude(std::string_view text) {
    return ParseAngle(text, 'E', 'W', 180.0, "longitude");
}

UserPlace ParsePlaceArgument(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) {
        throw Error("A place is given as LAT,LON[,ELEV][,ZONE], for example 52.52,13.40,35,Europe/Berlin.");
    }
    UserPlace p;
    p.where.lat = ParseLatitude(parts[0]);
    p.where.lon = ParseLongitude(parts[1]);
    std::size_t next = 2;
    if (parts.size() > next) {
        long double elevation = 0;
        if (ParseNumber(parts[next], elevation)) {
            p.where.elevation = static_cast<double>(elevation);
            ++next;
        }
    }
    if (parts.size() > next) p.zone = std::string(Trim(parts[next++]));
    if (parts.size() > next)
        throw Error("The elevation \"" + std::string(Trim(parts[2])) + "\" is not a number of metres.");
    p.name = std::string(Trim(text));
    if (const std::string fault = CheckPlace(p); !fault.empty()) throw Error(fault);
    return p;
}

std::string CheckPlace(const UserPlace& place) {
    if (!(std::fabs(place.where.lat) <= 90.0)) return "The latitude must lie between -90 and 90 degrees.";
    if (!(std::fabs(place.where.lon) <= 180.0)) return "The longitude must lie between -180 and 180 degrees.";
    if (!(place.where.elevation >= -500.0 && place.where.elevation <= 9000.0)) {
        return "The elevation must lie between -500 and 9000 metres.";
    }
    if (!place.zone.empty()) {
        try {
            (void)date::locate_zone(place.zone);
        } catch (const std::exception&) {
            return "The time zone \"" + place.zone + "\" is not one of the time zone database's.";
        }
    }
    return {};
}

std::vector<ZoneCity> ReadZoneCities(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw Error("The list of places " + file + " cannot be read.");
    std::vector<ZoneCity> cities;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::size_t start = 0;
        while (true) {
            const std::size_t tab = line.find('\t', start);
            f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (f.size() < 3) continue;
        const std::string& c = f[1];
        const std::size_t split = c.find_first_of("+-", 1);
        ZoneCity city;
        if (split == std::string::npos || !ParseIsoCoordinate(c.substr(0, split), city.lat) ||
            !ParseIsoCoordinate(c.substr(split), city.lon)) {
            continue;
        }
        city.countries = f[0];
        city.zone = f[2];
        city.name = f[2].substr(f[2].rfind('/') + 1);
        std::replace(city.name.begin(), city.name.end(), '_', ' ');
        cities.push_back(std::move(city));
    }
    std::sort(cities.begin(), cities.end(),
              [](const ZoneCity& a, const ZoneCity& b) { return a.name < b.name; });
    return cities;
}

CivilOffset CivilOffsetAt(const UserPlace& place, double jdUT) {
    const CivilOffset lmt{std::llround(place.where.lon / 15.0 * 3600.0), "LMT"};
    if (place.zone.empty()) return lmt;
    const date::time_zone* zone = nullptr;
    try {
        zone = date::locate_zone(place.zone);
    } catch (const std::exception&) {
        throw Error("The time zone \"" + place.zone + "\" is not one of the time zone database's.");
    }
    const auto seconds = static_cast<long long>(std::floor((jdUT - 2440587.5) * 86400.0));
    const date::sys_seconds instant{std::chrono::seconds{seconds}};
    const date::sys_info info = zone->get_info(instant);
    // Before its first rule the zone keeps the mean time of its own city; the place keeps its own.
    if (info.abbrev == "LMT") return lmt;
    // The compiled files list changes only up to 2037; after the last one the zone's standing rule
    // (summer time included) holds.
    if (info.end == date::sys_seconds::max() || info.end.time_since_epoch().count() > 4102444800LL) {
        if (const std::string rule = FooterRule(zone->name()); !rule.empty()) {
            // A rule of another form than the database writes: the last listed offset stands.
            if (PosixRule r; ParsePosixRule(rule, r)) return ApplyPosixRule(r, seconds);
        }
    }
    return {static_cast<long long>(info.offset.count()), info.abbrev};
}

std::string FormatLocalTime(const UserPlace& place, double jdUT) {
    const CivilOffset offset = CivilOffsetAt(place, jdUT);
    return FormatCalDateTime(JDToCalDate(jdUT, static_cast<std::int32_t>(offset.seconds)), cdpDateTime,
                             true) +
           " " + offset.abbreviation;
}

}  // namespace corvane::sky
