#include "tables/eclipse_map.hpp"

#include <array>

#include "timecore/error.hpp"
#include "timecore/formatting.hpp"

namespace corvane {

namespace {

std::string TypeWord(int table, char code) {
    switch (code) {
        case 'T':
            return "total";
        case 'A':
            return table == 8 ? "annular" : "";
        case 'H':
            return table == 8 ? "hybrid" : "";
        case 'P':
            return "partial";
        case 'N':
            return table == 9 ? "penumbral" : "";
        default:
            return "";
    }
}

}  // namespace

TEclipseMapSubject FindEclipseMapSubject(const EventDatabase& db, int table, int catNo,
                                         const TDeltaTState& deltaT) {
    if (table != 8 && table != 9) throw Error("Only the eclipse canons (tables 8 and 9) have maps.");
    static constexpr std::array<TStoredField, 3> fields{
        {{"JD", TFieldType::Real}, {"EclType", TFieldType::Text}, {"CatNo", TFieldType::Integer}}};
    const std::string sql = "SELECT JD, EclType, CatNo FROM Table_0" + std::to_string(table) +
                            " WHERE CatNo = " + std::to_string(catNo);
    const TEventResult result = db.Query(sql, fields);
    if (result.RowCount() == 0) {
        throw Error("Table " + std::to_string(table) + " holds no eclipse number " + std::to_string(catNo) +
                    ".");
    }
    return EclipseMapSubjectOf(table, catNo, result.Real(0, 0), std::string(result.Text(1, 0)), deltaT);
}

TEclipseMapSubject EclipseMapSubjectOf(int table, int catNo, long double jd, const std::string& eclType,
                                       const TDeltaTState& deltaT) {
    TEclipseMapSubject s;
    s.Table = table;
    s.CatNo = catNo;
    s.JD = jd;
    s.EclType = eclType;
    s.DeltaTDays = static_cast<double>(deltaT.DeltaT(s.JD));
    s.Label.table = table;
    s.Label.catalogueNumber = catNo;
    s.Label.date = FormatDateTime(dtfDateTime, deltaT.TDToUT(s.JD), false);
    s.Label.type = TypeWord(table, s.EclType.empty() ? ' ' : s.EclType[0]);
    return s;
}

void WriteEclipseMap(const TEclipseMapSubject& s, const sky::SkyEphemeris& eph, sky::MapFormat format,
                     std::ostream& out) {
    if (s.Table == 8) {
        WriteSolarMap(sky::ComputeSolarPath(eph, static_cast<double>(s.JD), s.DeltaTDays), s.Label, format,
                      out);
    } else {
        WriteLunarMap(sky::ComputeLunarVisibility(eph, static_cast<double>(s.JD), s.DeltaTDays), s.Label,
                      format, out);
    }
}

}  // namespace corvane
