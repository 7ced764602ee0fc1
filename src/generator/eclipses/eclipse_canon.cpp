#include "generator/eclipses/eclipse_canon.hpp"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "generator/eclipses/catalogue_numbers.hpp"
#include "generator/eclipses/eclipse_rules.hpp"
#include "timecore/error.hpp"

namespace corvane::eclipses {

namespace {

// Margin (days) around the requested span: the QSE codes of lunar eclipses near its ends look at
// solar eclipses up to 17 days away.
constexpr double kSpanMargin = 40.0;

// Beyond the scanned span a solar series member is decided by the shadow's clearance (least axis
// distance less the penumbra's radius, Earth radii): under the first bound the penumbra surely
// touches the Earth, over the second it surely misses; in between the library's finder decides.
constexpr double kSolarSureClearance = 0.95;
constexpr double kSolarNoClearance = 1.05;

// Whether a series has a member at a lunation. Solar: inside the scanned span the scan answers;
// outside, the library's search is started a few days before the mean New Moon and must land on
// that lunation. Lunar: the shadow's closest approach at the Full Moon, near misses included.
class MemberOracle {
  public:
    MemberOracle(const SweSession& swe, bool solar, double scannedFrom, double scannedTo,
                 std::set<long> scanned)
        : swe_(swe), solar_(solar), from_(scannedFrom), to_(scannedTo), scanned_(std::move(scanned)) {}

    bool HasEclipse(long lunaNum) {
        const double syzygy =
            kLunation0 + kSynodicMonth * (static_cast<double>(lunaNum) + (solar_ ? 0.0 : 0.5));
        // Lunar series also count near misses (kLunarSeriesNearMiss), which the scan does not list.
        if (solar_ && syzygy > from_ + 5.0 && syzygy < to_ - 5.0) return scanned_.count(lunaNum) > 0;
        const auto cached = cache_.find(lunaNum);
        if (cached != cache_.end()) return cached->second;
        bool member = false;
        if (solar_) {
            // The shadow's geometry answers clear cases; near the limit the library's finder decides,
            // as it does inside the span. It must land on that lunation.
            const auto clearance = SolarPenumbraClearance(swe_, lunaNum);
            if (clearance && *clearance < kSolarSureClearance) {
                member = true;
            } else if (clearance && *clearance < kSolarNoClearance) {
                const double startTT = syzygy - 6.0;
                const double startUT = startTT - swe_.DeltaTDaysForTT(startTT);
                const double foundUT = swe_.NextSolarEclipseUT(startUT);
                member = SolarLunaNum(foundUT + swe_.DeltaTDaysForUT(foundUT)) == lunaNum;
            }
        } else {
            if (std::fabs(MeanSyzygyNodeSine(static_cast<double>(lunaNum) + 0.5)) <= kEclipseNodeSineLimit) {
                const auto approach = LunarClosestApproach(swe_, lunaNum);
                member = approach && approach->penumbralMag > kLunarSeriesNearMiss;
            }
        }
        cache_[lunaNum] = member;
        return member;
    }

  private:
    const SweSession& swe_;
    bool solar_;
    double from_;
    double to_;
    std::set<long> scanned_;
    std::map<long, bool> cache_;
};

// Series remarks: each series present is followed beyond the scanned span to its first and last member.
template <class Row>
void ApplySeriesRemarks(std::vector<Row>& rows, MemberOracle& oracle, bool markMiddle) {
    std::map<long, std::pair<long, long>> ends;  // Saros -> first, last lunation
    for (const Row& r : rows) {
        auto [it, added] = ends.try_emplace(r.SarosNum, r.LunaNum, r.LunaNum);
        if (!added) {
            it->second.first = std::min(it->second.first, r.LunaNum);
            it->second.second = std::max(it->second.second, r.LunaNum);
        }
    }
    for (auto& [saros, range] : ends) {
        while (oracle.HasEclipse(range.first - 223)) range.first -= 223;
        while (oracle.HasEclipse(range.second + 223)) range.second += 223;
    }
    for (Row& r : rows) {
        const auto& [first, last] = ends.at(r.SarosNum);
        const int index = static_cast<int>((r.LunaNum - first) / 223 + 1);
        const int count = static_cast<int>((last - first) / 223 + 1);
        r.EclType = WithSeriesRemark(r.EclType, SeriesRemark(index, count, markMiddle));
    }
}

template <class Row, class Compute, class Next>
std::vector<Row> Scan(const SweSession& swe, double fromTT, double toTT, Compute&& compute, Next&& next) {
    std::vector<Row> rows;
    double startUT = fromTT - 1.0 - swe.DeltaTDaysForTT(fromTT);
    for (;;) {
        const double foundUT = next(startUT);
        const double foundTT = foundUT + swe.DeltaTDaysForUT(foundUT);
        if (foundTT >= toTT + 1.0) break;
        Row row = compute(foundTT);
        if (row.JD >= fromTT && row.JD < toTT) rows.push_back(std::move(row));
        startUT = foundUT + 1.0;
    }
    return rows;
}

std::set<long> Lunations(const auto& rows) {
    std::set<long> out;
    for (const auto& r : rows) out.insert(r.LunaNum);
    return out;
}

std::vector<TSolarEclipseRow> SolarCanon(const SweSession& swe, double fromTT, double toTT) {
    auto rows = Scan<TSolarEclipseRow>(
        swe, fromTT, toTT, [&](double t) { return ComputeSolarEclipse(swe, t); },
        [&](double ut) { return swe.NextSolarEclipseUT(ut); });
    MemberOracle oracle(swe, true, fromTT, toTT, Lunations(rows));
    ApplySeriesRemarks(rows, oracle, true);
    return rows;
}

// Where the library's lunar finder starts for the Full Moon of a lunation: days before the mean
// Full Moon, beyond the true one's largest distance from it (about a day and a half over the span).
constexpr double kLunarFinderLead = 4.0;

std::vector<TLunarEclipseRow> LunarCanon(const SweSession& swe, double fromTT, double toTT) {
    // Each Full Moon near a node is measured against the shadow; where the Moon reaches the
    // penumbra, the library's finder starts a few days before it. Its maximum does not depend on
    // where it starts within the lunation, so the rows are those of a finder walking from eclipse
    // to eclipse, without its walk over the Full Moons between them.
    //
    // The library's finder and the canon's shadow disagree on a few grazing eclipses: the shadow
    // decides. The finder's maxima that miss the penumbra go, Full Moons that it passes over get
    // their greatest eclipse from the shadow.
    std::vector<TLunarEclipseRow> rows;
    std::optional<std::pair<long, double>> ahead;  // a maximum the finder found beyond its lunation
    const long first = LunarLunaNum(fromTT) - 1;
    const long last = LunarLunaNum(toTT) + 1;
    for (long ln = first; ln <= last; ++ln) {
        if (std::fabs(MeanSyzygyNodeSine(static_cast<double>(ln) + 0.5)) > kEclipseNodeSineLimit) continue;
        // A coarse instant serves: at the closest approach the distance changes with the square of
        // the error, a few millionths of a magnitude for 1e-3 d.
        const auto approach = LunarClosestApproach(swe, ln, 1e-3);
        // The finder's own maxima are kept only inside the penumbra; the margin covers the frames
        // and the coarse instant.
        if (!approach || approach->penumbralMag <= -0.01) continue;
        double foundUT = 0.0;
        if (ahead && ahead->first == ln) {
            foundUT = ahead->second;
        } else {
            const double startTT =
                kLunation0 + kSynodicMonth * (static_cast<double>(ln) + 0.5) - kLunarFinderLead;
            foundUT = swe.NextLunarEclipseUT(startTT - swe.DeltaTDaysForTT(startTT));
        }
        const double foundTT = foundUT + swe.DeltaTDaysForUT(foundUT);
        std::optional<TLunarEclipseRow> row;
        if (LunarLunaNum(foundTT) == ln) {
            row = ComputeLunarEclipse(swe, foundTT);
            // A maximum outside the span, or a row whose lunation moved, counts as not found.
            if (row->LunaNum != ln || row->JD < fromTT || row->JD >= toTT)
                row.reset();
            else if (row->penumbralMag <= 0.0)
                continue;
        } else {
            ahead = std::pair{LunarLunaNum(foundTT), foundUT};
        }
        if (!row) {
            const auto t = LunarGreatestEclipseNear(swe, ln);
            if (!t || *t < fromTT || *t >= toTT) continue;
            row = ComputeLunarEclipse(swe, *t);
        }
        if (row->penumbralMag > 0.0) rows.push_back(std::move(*row));
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.JD < b.JD; });
    MemberOracle oracle(swe, false, fromTT, toTT, Lunations(rows));
    // The lunar canon marks the ends of a series but not its middle member.
    ApplySeriesRemarks(rows, oracle, false);
    return rows;
}

// Type letter of a solar eclipse whose greatest eclipse lies 12 to 17 days from jd (sign: direction).
std::optional<char> SolarLetterNear(const std::vector<TSolarEclipseRow>& solar, long double jd, int sign) {
    const long double lo = sign < 0 ? jd - 17.0L : jd + 12.0L;
    const long double hi = sign < 0 ? jd - 12.0L : jd + 17.0L;
    auto it = std::lower_bound(solar.begin(), solar.end(), lo,
                               [](const TSolarEclipseRow& r, long double v) { return r.JD < v; });
    if (it != solar.end() && it->JD <= hi) return it->EclType[0];
    return std::nullopt;
}

// Numbers the rows (computed from the anchor's year) on from the anchor, and checks the count
// against every later anchor that the rows reach.
template <class Row>
void NumberFromAnchor(std::vector<Row>& rows, const std::optional<TCatalogueAnchor>& anchor, int lastYear,
                      int TCatalogueAnchor::*number, const char* kind) {
    int n = anchor ? (*anchor).*number : 1;
    for (auto& r : rows) r.CatNo = n++;
    if (!anchor) return;
    for (const TCatalogueAnchor& a : CatalogueAnchors()) {
        if (a.year <= anchor->year || a.year > lastYear) continue;
        const long double start = YearStartJD(a.year);
        const auto first =
            std::find_if(rows.begin(), rows.end(), [start](const Row& r) { return r.JD >= start; });
        if (first == rows.end() || first->CatNo == a.*number) continue;
        throw Error(std::string("The ") + kind + " eclipse catalogue numbers are out of step at the year " +
                    std::to_string(a.year) + ": counted " + std::to_string(first->CatNo) + ", anchored " +
                    std::to_string(a.*number) +
                    ". The method has changed; the anchors must be counted anew over the whole canon.");
    }
}

}  // namespace

long double YearStartJD(int year) {
    const int calendar = year < 1583 ? SE_JUL_CAL : SE_GREG_CAL;
    return static_cast<long double>(swe_julday(year, 1, 1, 0.0, calendar));
}

namespace {

// The canon is computed from the catalogue anchor at or before the span's first year.
int ComputedFromYear(int firstYear) {
    const auto anchor = CatalogueAnchorFor(firstYear);
    return anchor ? anchor->year : firstYear;
}

}  // namespace

std::vector<TSolarEclipseRow> ComputeSolarCanon(const SweSession& swe, int firstYear, int lastYear) {
    const double from = static_cast<double>(YearStartJD(ComputedFromYear(firstYear)));
    const double to = static_cast<double>(YearStartJD(lastYear + 1));
    return SolarCanon(swe, from - kSpanMargin, to + kSpanMargin);
}

std::vector<TLunarEclipseRow> ComputeLunarCanon(const SweSession& swe, int firstYear, int lastYear) {
    return LunarCanon(swe, static_cast<double>(YearStartJD(ComputedFromYear(firstYear))),
                      static_cast<double>(YearStartJD(lastYear + 1)));
}

TEclipseCanon JoinEclipseCanon(std::vector<TSolarEclipseRow> solar, std::vector<TLunarEclipseRow> lunar,
                               int firstYear, int lastYear) {
    const auto anchor = CatalogueAnchorFor(firstYear);
    const long double from = YearStartJD(anchor ? anchor->year : firstYear);
    const long double to = YearStartJD(lastYear + 1);
    for (TLunarEclipseRow& r : lunar) {
        r.QSE = {QseLetter(SolarLetterNear(solar, r.JD, -1)), QseLetter(SolarLetterNear(solar, r.JD, +1))};
    }
    TEclipseCanon canon;
    for (TSolarEclipseRow& r : solar) {
        if (r.JD >= from && r.JD < to) canon.solar.push_back(std::move(r));
    }
    canon.lunar = std::move(lunar);
    NumberFromAnchor(canon.solar, anchor, lastYear, &TCatalogueAnchor::solar, "solar");
    NumberFromAnchor(canon.lunar, anchor, lastYear, &TCatalogueAnchor::lunar, "lunar");
    const long double keepFrom = YearStartJD(firstYear);
    std::erase_if(canon.solar, [keepFrom](const auto& r) { return r.JD < keepFrom; });
    std::erase_if(canon.lunar, [keepFrom](const auto& r) { return r.JD < keepFrom; });
    return canon;
}

TEclipseCanon ComputeEclipseCanon(const SweSession& swe, int firstYear, int lastYear) {
    auto solar = ComputeSolarCanon(swe, firstYear, lastYear);
    auto lunar = ComputeLunarCanon(swe, firstYear, lastYear);
    return JoinEclipseCanon(std::move(solar), std::move(lunar), firstYear, lastYear);
}

TEclipseCanon ComputeEclipseCanon(int firstYear, int lastYear, const std::string& ephePath) {
    const SweSession swe(ephePath);
    return ComputeEclipseCanon(swe, firstYear, lastYear);
}

TEclipseMarks::TEclipseMarks(const TEclipseCanon& canon) {
    for (const auto& r : canon.solar) {
        solar_.push_back({r.JD, {r.EclType, static_cast<int>(std::lround(r.magnitude * 1000.0))}});
    }
    for (const auto& r : canon.lunar) {
        const double mag = r.EclType[0] == 'N' ? r.penumbralMag : r.umbralMag;
        lunar_.push_back({r.JD, {r.EclType, static_cast<int>(std::lround(mag * 1000.0))}});
    }
    auto byJD = [](const Entry& a, const Entry& b) { return a.jd < b.jd; };
    std::sort(solar_.begin(), solar_.end(), byJD);
    std::sort(lunar_.begin(), lunar_.end(), byJD);
}

std::optional<TEclipseMark> TEclipseMarks::Nearest(const std::vector<Entry>& list, long double jd) {
    auto it = std::lower_bound(list.begin(), list.end(), jd - 1.0L,
                               [](const Entry& e, long double v) { return e.jd < v; });
    if (it != list.end() && std::fabs(it->jd - jd) < 1.0L) return it->mark;
    return std::nullopt;
}

std::optional<TEclipseMark> TEclipseMarks::ForPhase(long double phaseJD, int phaseType) const {
    if (phaseType == 0) return Nearest(solar_, phaseJD);
    if (phaseType == 2) return Nearest(lunar_, phaseJD);
    return std::nullopt;
}

}  // namespace corvane::eclipses
