// The calculated cells of the ten tables: what each column shows for one stored row.
#include <cmath>
#include <cstdlib>

#include "tables/event_table.hpp"
#include "timecore/body_names.hpp"
#include "timecore/number_text.hpp"

namespace corvane {
namespace {

// Stored field positions; they follow the order of TTableSpec::StoredFields of each table.
namespace f00 {
enum { Body, JD, l, b, r, dJD, JD1, l1, b1, r1, JDS1, JDS2, dJDS1, dJDS2, lS1, bS1, lS2, bS2 };
}
namespace f01 {
enum { Body, JD, l, b, r, dJD, mag, Elongation, Dir };
}
namespace f02 {
enum { Body, JD, l, b, r, JD1, l1, b1, r1, dJD };
}
namespace f03 {
enum { Body, JD, l, b, r, mag, JD1, l1, b1, r1, dJD, JDS1, JDS2, dJDS1, dJDS2, lS1, bS1, lS2, bS2 };
}
namespace f04 {
enum { Body, JD, l, b, r, l_J2000, b_J2000, dJD, Type };
}
namespace f05 {
enum { Year, JDSpring, JDSummer, JDAutumn, JDWinter };
}
namespace f06 {
enum { JD, Type, l, b, r, dJD, Eclipse, Eclipse_mag };
}
namespace f07 {
enum { JD, Body1, Body2, l, b1, b2, r1, r2, mag1, mag2, Separation, Elongation, dJD };
}
namespace f08 {
enum {
    CatNo,
    JD,
    deltaT,
    LunaNum,
    SarosNum,
    EclType,
    Gamma,
    Mag,
    Latitude,
    Longitude,
    SunAlt,
    SunAz,
    PathWidth,
    CentralDur
};
}
namespace f09 {
enum {
    CatNo,
    JD,
    deltaT,
    LunaNum,
    SarosNum,
    EclType,
    Gamma,
    Latitude,
    Longitude,
    QSE,
    MagPen,
    MagUmbra,
    DurationPen,
    DurationPar,
    DurationTot
};
}

std::string Fixed(long double value, int decimals) {
    return FormatFixed(value, decimals);
}

// "#.000"-style formats drop the zero before the point; Julian days never have one, so fixed suffices.
std::string JDText(long double jd, int decimals) {
    return FormatFixed(jd, decimals);
}

// Eclipse type and remark texts of a stored code (trimmed; first character type, second remark).
struct EclipseTexts {
    std::string_view Type;
    std::string_view Remark;
};

EclipseTexts SolarEclipseTexts(std::string_view code) {
    code = Trim(code);
    EclipseTexts t;
    if (code.empty()) return t;
    switch (code[0]) {
        case 'T':
            t.Type = "total";
            break;
        case 'A':
            t.Type = "annular";
            break;
        case 'H':
            t.Type = "hybrid";
            break;
        case 'P':
            t.Type = "partial";
            break;
        default:
            break;
    }
    if (code.size() >= 2) {
        switch (code[1]) {
            case 'm':
                t.Remark = "middle eclipse of Saros series";
                break;
            case 'n':
                t.Remark = "central eclipse, no northern limit";
                break;
            case 's':
                t.Remark = "central eclipse, no southern limit";
                break;
            case '+':
                t.Remark = "non-central eclipse, no northern limit";
                break;
            case '-':
                t.Remark = "non-central eclipse, no southern limit";
                break;
            case '2':
                t.Remark = "hybrid path begins total";
                break;
            case '3':
                t.Remark = "hybrid path begins annular";
                break;
            case 'b':
                t.Remark = "Saros series begins";
                break;
            case 'e':
                t.Remark = "Saros series ends";
                break;
            default:
                break;
        }
    }
    return t;
}

EclipseTexts LunarEclipseTexts(std::string_view code) {
    code = Trim(code);
    EclipseTexts t;
    if (code.empty()) return t;
    switch (code[0]) {
        case 'T':
            t.Type = "total";
            break;
        case 'P':
            t.Type = "partial";
            break;
        case 'N':
            t.Type = "penumbral";
            break;
        default:
            break;
    }
    if (code.size() >= 2) {
        switch (code[1]) {
            case 'm':
                t.Remark = "middle eclipse of Saros series";
                break;
            case '*':
                t.Remark = "total penumbral lunar eclipse";
                break;
            case '+':
                t.Remark = "central total eclipse, Moon's center passes north of shadow axis";
                break;
            case '-':
                t.Remark = "central total eclipse, Moon's center passes south of shadow axis";
                break;
            case 'b':
                t.Remark = "Saros series begins (first penumbral eclipse in series)";
                break;
            case 'e':
                t.Remark = "Saros series ends (last penumbral eclipse in series)";
                break;
            default:
                break;
        }
    }
    return t;
}

// Geographic latitude with one decimal and N/S.
std::string LatitudeText(long double degrees) {
    return degrees < 0 ? Fixed(-degrees, 1) + "S" : Fixed(degrees, 1) + "N";
}

// Geographic longitude (positive west) with one decimal and W/E.
std::string LongitudeText(long double degrees) {
    return degrees >= 0 ? Fixed(degrees, 1) + "W" : Fixed(-degrees, 1) + "E";
}

}  // namespace

std::string EventTable::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return {};
    const TEventResult& res = result_;
    const TDisplayFormats& fmt = formats_;

    const auto real = [&](int f) { return res.Real(f, row); };
    const auto integer = [&](int f) { return res.Integer(f, row); };
    const auto text = [&](int f) { return std::string(res.Text(f, row)); };
    const auto angle = [&](int f) { return fmt.FormatAngle(static_cast<double>(integer(f)) / 10000.0); };
    const auto distance = [&](int f) { return Fixed(static_cast<long double>(integer(f)) / 10000000.0L, 6); };
    const auto magnitude = [&](int f) { return Fixed(static_cast<long double>(integer(f)) / 100.0L, 2); };
    const auto body = [&](int f) { return BodyName(static_cast<std::int32_t>(integer(f))); };
    // Stored values the grid shows directly: an empty cell where the database holds no value.
    const auto storedReal = [&](int f, int decimals) {
        return res.IsNull(f, row) ? std::string() : Fixed(real(f), decimals);
    };
    const auto storedInteger = [&](int f) {
        return res.IsNull(f, row) ? std::string() : std::to_string(integer(f));
    };
    // The shown instant: TD as stored, or UT; the planetary windows round it to the whole hour.
    const auto instant = [&](int f) {
        long double jd = real(f);
        if (!state_.UseET) jd = deltaT_.TDToUT(jd);
        if (spec_->RoundsToHour) jd = std::nearbyintl(jd * 24.0L) / 24.0L;
        return jd;
    };
    const auto date = [&](int f) {
        const long double jd = instant(f);
        if (spec_->AlwaysDateTime) return FormatDateTime(dtfDateTime, jd, false) + " ";
        return fmt.FormatDateTime(jd, spec_->RoundsToHour) + " ";
    };

    switch (spec_->Number) {
        case 0: {
            using namespace f00;
            const bool stations = real(JDS1) > 1;
            switch (column) {
                case 0:
                    return body(Body);
                case 1: {
                    // Transit or occultation: latitude under 16 arcminutes, "T" in front of the Sun
                    // (distance under 1 AU), "O" behind it.
                    const double minutes = std::fabs(static_cast<double>(integer(b))) * 60.0 / 10000.0;
                    const double au = static_cast<double>(integer(r)) / 10000000.0;
                    if (minutes < 16 && au < 1) return "T";
                    if (minutes < 16 && au > 1) return "O";
                    return {};
                }
                case 2:
                    return JDText(instant(JD), 3);
                case 3:
                    return date(JD);
                case 4:
                    return storedReal(dJD, 2);
                case 5:
                    return angle(l);
                case 6:
                    return angle(b);
                case 7:
                    return distance(r);
                case 8:
                    return date(JD1);
                case 9:
                    return angle(l1);
                case 10:
                    return angle(b1);
                case 11:
                    return distance(r1);
                case 12:
                    return real(JDS1) > 1 ? date(JDS1) : std::string();
                case 13:
                    return storedReal(dJDS1, 2);
                case 14:
                    return stations ? angle(lS1) : std::string();
                case 15:
                    return stations ? angle(bS1) : std::string();
                case 16:
                    return real(JDS2) > 1 ? date(JDS2) : std::string();
                case 17:
                    return storedReal(dJDS2, 2);
                case 18:
                    return stations ? angle(lS2) : std::string();
                case 19:
                    return stations ? angle(bS2) : std::string();
                default:
                    return {};
            }
        }
        case 1: {
            using namespace f01;
            switch (column) {
                case 0:
                    return body(Body);
                case 1:
                    return JDText(instant(JD), 3);
                case 2:
                    return date(JD);
                case 3:
                    return storedReal(dJD, 2);
                case 4:
                    return angle(l);
                case 5:
                    return angle(b);
                case 6:
                    return distance(r);
                case 7:
                    return magnitude(mag);
                case 8:
                    return angle(Elongation);
                case 9:
                    return text(Dir);
                default:
                    return {};
            }
        }
        case 2: {
            using namespace f02;
            switch (column) {
                case 0:
                    return body(Body);
                case 1:
                    return JDText(instant(JD), 3);
                case 2:
                    return date(JD);
                case 3:
                    return storedReal(dJD, 2);
                case 4:
                    return angle(l);
                case 5:
                    return angle(b);
                case 6:
                    return distance(r);
                case 7:
                    return date(JD1);
                case 8:
                    return angle(l1);
                case 9:
                    return angle(b1);
                case 10:
                    return distance(r1);
                default:
                    return {};
            }
        }
        case 3: {
            using namespace f03;
            // Stations are shown for Mars, Jupiter and Saturn only; the dates of the others are one blank.
            // A station instant not above 1 means none was found: its cells stay empty as in window 00
            // rather than showing the date of JD 0.
            const auto code = integer(Body);
            const bool stations = code == 3 || code == 4 || code == 5;
            const bool found = real(JDS1) > 1;
            switch (column) {
                case 0:
                    return body(Body);
                case 1:
                    return JDText(instant(JD), 3);
                case 2:
                    return date(JD);
                case 3:
                    return storedReal(dJD, 2);
                case 4:
                    return angle(l);
                case 5:
                    return angle(b);
                case 6:
                    return distance(r);
                case 7:
                    return magnitude(mag);
                case 8:
                    return date(JD1);
                case 9:
                    return angle(l1);
                case 10:
                    return angle(b1);
                case 11:
                    return distance(r1);
                case 12:
                    if (!stations) return " ";
                    return found ? date(JDS1) : std::string();
                case 13:
                    return storedReal(dJDS1, 2);
                case 14:
                    return stations && found ? angle(lS1) : std::string();
                case 15:
                    return stations && found ? angle(bS1) : std::string();
                case 16:
                    if (!stations) return " ";
                    return real(JDS2) > 1 ? date(JDS2) : std::string();
                case 17:
                    return storedReal(dJDS2, 2);
                case 18:
                    return stations && found ? angle(lS2) : std::string();
                case 19:
                    return stations && found ? angle(bS2) : std::string();
                default:
                    return {};
            }
        }
        case 4: {
            using namespace f04;
            switch (column) {
                case 0:
                    return body(Body);
                case 1:
                    return JDText(instant(JD), 3);
                case 2:
                    return date(JD);
                case 3:
                    return storedReal(dJD, 2);
                case 4:
                    return angle(l);
                case 5:
                    return angle(b);
                case 6:
                    return distance(r);
                case 7:
                    return angle(l_J2000);
                case 8:
                    return angle(b_J2000);
                case 9:
                    return text(Type);
                default:
                    return {};
            }
        }
        case 5: {
            using namespace f05;
            if (column == 0) return res.IsNull(Year, row) ? std::string() : FormatGeneral(real(Year), 15);
            static constexpr int kInstants[4] = {JDSpring, JDSummer, JDAutumn, JDWinter};
            const int field = kInstants[(column - 1) / 2];
            return (column % 2 == 1) ? JDText(instant(field), 4) : date(field);
        }
        case 6: {
            using namespace f06;
            switch (column) {
                case 0:
                    return std::string(PhaseName(static_cast<long>(integer(Type))));
                case 1:
                    return JDText(instant(JD), 4);
                case 2:
                    return date(JD);
                case 3:
                    return storedReal(dJD, 2);
                case 4:
                    return angle(l);
                case 5:
                    return angle(b);
                case 6:
                    return Fixed(static_cast<long double>(integer(r)), 0);
                default:
                    return {};
            }
        }
        case 7: {
            using namespace f07;
            switch (column) {
                case 0:
                    return body(Body1) + "-" + body(Body2);
                case 1:
                    return JDText(instant(JD), 4);
                case 2:
                    return date(JD);
                case 3:
                    return storedReal(dJD, 2);
                case 4: {
                    // The common longitude may be stored negative; it is shown as 0..360.
                    auto lon = integer(l);
                    if (lon < 0) lon += 3600000;
                    return fmt.FormatAngle(static_cast<double>(lon) / 10000.0);
                }
                case 5:
                    return angle(b1);
                case 6:
                    return distance(r1);
                case 7:
                    return magnitude(mag1);
                case 8:
                    return angle(b2);
                case 9:
                    return distance(r2);
                case 10:
                    return magnitude(mag2);
                case 11:
                    return res.IsNull(Separation, row) ? std::string() : angle(Separation);
                case 12:
                case 13: {
                    // The elongation is stored as a full circle: above 180 degrees it lies east of the Sun.
                    const double e = static_cast<double>(integer(Elongation)) / 10000.0;
                    const bool east = e > 180;
                    if (column == 13) return east ? "E" : "W";
                    return FormatFixed(std::nearbyintl(east ? 360.0L - e : e), 0);
                }
                default:
                    return {};
            }
        }
        case 8:
        case 9: {
            const bool solar = spec_->Number == 8;
            const int fJD = solar ? int(f08::JD) : int(f09::JD);
            const int fType = solar ? int(f08::EclType) : int(f09::EclType);
            const int fLat = solar ? int(f08::Latitude) : int(f09::Latitude);
            const int fLon = solar ? int(f08::Longitude) : int(f09::Longitude);
            const int fDeltaT = solar ? int(f08::deltaT) : int(f09::deltaT);
            // Solar positions are stored in tenths of a degree, lunar ones in whole degrees.
            const long double unit = solar ? 10.0L : 1.0L;
            const auto latitude = [&] {
                return LatitudeText(static_cast<long double>(integer(fLat)) / unit);
            };
            const auto longitude = [&] {
                // The canon's longitude belongs to its own Delta T; shift it by the difference to ours.
                const long double correction =
                    static_cast<long double>(integer(fDeltaT)) / 86400.0L - deltaT_.DeltaT(real(fJD));
                return LongitudeText(static_cast<long double>(integer(fLon)) / unit + correction * 360.0L);
            };
            const auto types = [&] {
                return solar ? SolarEclipseTexts(res.Text(fType, row))
                             : LunarEclipseTexts(res.Text(fType, row));
            };
            switch (column) {
                case 0:
                    return storedInteger(solar ? int(f08::CatNo) : int(f09::CatNo));
                case 1:
                    return JDText(instant(fJD), 4);
                case 2:
                    return date(fJD);
                case 3:
                    return storedInteger(solar ? int(f08::LunaNum) : int(f09::LunaNum));
                case 4:
                    return storedInteger(solar ? int(f08::SarosNum) : int(f09::SarosNum));
                case 5:
                    return std::string(types().Type);
                default:
                    break;
            }
            if (solar) {
                using namespace f08;
                switch (column) {
                    case 6:
                        return Fixed(real(Mag) / 10000.0L, 4);
                    case 7:
                        return Fixed(real(Gamma) / 10000.0L, 4);
                    case 8:
                        return latitude();
                    case 9:
                        return longitude();
                    case 10:
                        return storedInteger(SunAlt);
                    case 11:
                        return storedInteger(SunAz);
                    case 12:
                        return text(PathWidth);
                    case 13:
                        return text(CentralDur);
                    case 14:
                        return std::string(types().Remark);
                    default:
                        return {};
                }
            }
            using namespace f09;
            switch (column) {
                case 6:
                    return Fixed(real(MagPen) / 10000.0L, 4);
                case 7:
                    return Fixed(real(MagUmbra) / 10000.0L, 4);
                case 8:
                    return Fixed(real(Gamma) / 10000.0L, 4);
                case 9:
                    return text(DurationPen);
                case 10:
                    return text(DurationPar);
                case 11:
                    return text(DurationTot);
                case 12:
                    return text(QSE);
                case 13:
                    return latitude();
                case 14:
                    return longitude();
                case 15:
                    return std::string(types().Remark);
                default:
                    return {};
            }
        }
        default:
            return {};
    }
}

}  // namespace corvane
