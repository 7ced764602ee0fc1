#!/usr/bin/env python3
"""Validates Table_08 and Table_09 of an event database against the NASA five millennium canons.

Usage: python3 scripts/validate/eclipses.py --db build/bin/qel.mdb [--reference DIR] [--list N]

Eclipses are matched one to one by date (greatest eclipse within half a day, in TD). For matched
eclipses it prints the agreement of type letters, remarks, Saros and lunation numbers, and the
median and largest differences of time, gamma, magnitudes, positions (longitudes corrected for the
difference of the two Delta T values), path widths and durations. Exit status: 0 when every goal is
met, 1 when one is missed, 2 when the database cannot be read. Without the reference data the
check is skipped (status 0).

Reference data: "Eclipse Predictions by Fred Espenak, NASA's GSFC".
"""
import argparse
import csv
import math
import os
import sqlite3
import statistics
import sys

SIDEREAL_DEG_PER_SECOND = 360.98564736629 / 86400.0


def parse_args():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(os.path.dirname(here))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--db", default=os.path.join(repo, "build", "bin", "qel.mdb"))
    p.add_argument("--reference", default=os.path.join(repo, "..", "shared", "reference", "eclipses"))
    p.add_argument("--years", type=int, nargs=2, metavar=("FIRST", "LAST"),
                   help="compare only the canon's eclipses of these years (default: the span in the database's Info table)")
    p.add_argument("--list", type=int, default=60, help="largest number of differences listed per kind")
    return p.parse_args()


def read_canon(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def read_table(db, table):
    con = sqlite3.connect("file:" + db + "?mode=ro", uri=True)
    con.row_factory = sqlite3.Row
    try:
        return [dict(r) for r in con.execute("SELECT * FROM " + table + " ORDER BY JD")]
    finally:
        con.close()


def database_years(db):
    """The span the database was computed for (its Info table), or None."""
    con = sqlite3.connect("file:" + db + "?mode=ro", uri=True)
    try:
        row = con.execute("SELECT value FROM Info WHERE key = 'span'").fetchone()
    except sqlite3.Error:
        return None
    finally:
        con.close()
    try:
        first, _, last = row[0].split()
        return int(first), int(last)
    except (TypeError, ValueError):
        return None


def match(ours, canon):
    """One-to-one pairs by time of greatest eclipse (both lists chronological)."""
    pairs, only_ours, only_canon = [], [], []
    i = j = 0
    while i < len(ours) and j < len(canon):
        a, b = ours[i]["JD"], float(canon[j]["jd_td"])
        if abs(a - b) < 0.5:
            pairs.append((ours[i], canon[j]))
            i += 1
            j += 1
        elif a < b:
            only_ours.append(ours[i])
            i += 1
        else:
            only_canon.append(canon[j])
            j += 1
    only_ours.extend(ours[i:])
    only_canon.extend(canon[j:])
    return pairs, only_ours, only_canon


def stats_line(name, values, unit, fmt="{:.4f}"):
    if not values:
        print(f"  {name}: no values")
        return None
    absval = [abs(v) for v in values]
    med = statistics.median(absval)
    big = max(absval)
    print(f"  {name}: n={len(values)}  median |diff| {fmt.format(med)} {unit}  largest {fmt.format(big)} {unit}")
    return med, big


def wrap180(x):
    x = math.fmod(x, 360.0)
    if x > 180.0:
        x -= 360.0
    if x <= -180.0:
        x += 360.0
    return x


def hms_seconds(text):
    """"01h43m29s" or "04m09s" -> seconds."""
    if text is None or text in ("", "-"):
        return None
    total, num = 0, ""
    for ch in text:
        if ch.isdigit():
            num += ch
        else:
            total += int(num) * {"h": 3600, "m": 60, "s": 1}[ch]
            num = ""
    return total


def canon_type(code, lunar):
    # The canon writes the total penumbral eclipse "Nx"; the database writes "N*".
    return code.replace("x", "*") if lunar else code


def validate(kind, ours, canon, list_max):
    lunar = kind == "lunar"
    goals = []
    print(f"\n=== {kind} eclipses: database {len(ours)}, canon {len(canon)} ===")
    pairs, only_ours, only_canon = match(ours, canon)
    print(f"matched one to one: {len(pairs)}; canon eclipses not found: {len(only_canon)}; ours not in canon: {len(only_ours)}")
    for c in only_canon:
        print(f"  NOT FOUND: canon {c['cat_no']} {c['year']}-{c['month']}-{c['day']} {c['type']}")
    for o in only_ours:
        mags = f"pen {o['MagPen'] / 1e4:.4f} umb {o['MagUmbra'] / 1e4:.4f}" if lunar else f"mag {o['Mag'] / 1e4:.4f}"
        print(f"  EXTRA: ours JD {o['JD']:.5f} {o['EclType']} {mags} gamma {o['Gamma'] / 1e4:.4f}")
    goals.append(("every canon eclipse found", not only_canon))

    letter_diff, remark_diff, saros_diff, luna_diff = [], [], [], []
    for o, c in pairs:
        ct = canon_type(c["type"], lunar)
        if o["EclType"][:1] != ct[:1]:
            letter_diff.append((o, c))
        elif o["EclType"] != ct:
            remark_diff.append((o, c))
        if o["SarosNum"] != int(c["saros"]):
            saros_diff.append((o, c))
        if o["LunaNum"] != int(c["lunation"]):
            luna_diff.append((o, c))
    n = len(pairs) or 1
    letter_pct = 100.0 * (len(pairs) - len(letter_diff)) / n
    full_pct = 100.0 * (len(pairs) - len(letter_diff) - len(remark_diff)) / n
    print(f"type letters equal: {letter_pct:.3f} %  ({len(letter_diff)} differ); whole codes equal: {full_pct:.3f} % ({len(remark_diff)} more differ in the remark)")
    print(f"Saros numbers equal: {100.0 * (len(pairs) - len(saros_diff)) / n:.3f} %; lunation numbers equal: {100.0 * (len(pairs) - len(luna_diff)) / n:.3f} %")
    goals.append(("type letters >= 99.5 % equal", letter_pct >= 99.5))
    goals.append(("Saros numbers 100 % equal", not saros_diff))
    goals.append(("lunation numbers 100 % equal", not luna_diff))

    def describe(o, c):
        if lunar:
            return (f"{c['year']}-{c['month']}-{c['day']} ours {o['EclType']:<3} canon {c['type']:<3} "
                    f"gamma {o['Gamma'] / 1e4:+.4f}|{float(c['gamma']):+.4f} pen {o['MagPen'] / 1e4:.4f}|{c['pen_mag']} "
                    f"umb {o['MagUmbra'] / 1e4:.4f}|{c['um_mag']}")
        return (f"{c['year']}-{c['month']}-{c['day']} ours {o['EclType']:<3} canon {c['type']:<3} "
                f"gamma {o['Gamma'] / 1e4:+.4f}|{float(c['gamma']):+.4f} mag {o['Mag'] / 1e4:.4f}|{c['magnitude']}")

    # Series-end marks (b/e) are set apart: they depend on the series' first and last members.
    ends = lambda o, c: any(x[1:2] in ("b", "e") for x in (o["EclType"], c["type"]))
    remark_ends = [(o, c) for o, c in remark_diff if ends(o, c)]
    remark_other = [(o, c) for o, c in remark_diff if not ends(o, c)]
    for title, rows in (("type letter differs (borderline cases)", letter_diff),
                        ("remark differs: series begins/ends (b/e)", remark_ends),
                        ("remark differs: other remarks", remark_other),
                        ("Saros differs", saros_diff), ("lunation differs", luna_diff)):
        if rows:
            print(f"  {title}: {len(rows)}")
            for o, c in rows[:list_max]:
                print("    " + describe(o, c))
            if len(rows) > list_max:
                print(f"    ... {len(rows) - list_max} more")

    print("differences ours - canon (median and largest of the absolute values):")
    dtd = [(o["JD"] - float(c["jd_td"])) * 86400.0 for o, c in pairs]
    med, big = stats_line("TD of greatest eclipse", dtd, "s", "{:.2f}") or (0, 0)
    worst = max(pairs, key=lambda p: abs(p[0]["JD"] - float(p[1]["jd_td"])))
    print(f"    largest at {worst[1]['year']}-{worst[1]['month']}-{worst[1]['day']} (canon time given to the whole second)")
    # The difference grows with the square of the time from the present: the two lunar ephemerides
    # differ in the tidal acceleration of the Moon. Shown per millennium and as a fitted T^2 term.
    bins = {}
    for (o, c), d in zip(pairs, dtd):
        bins.setdefault((int(c["year"]) + 2000) // 1000, []).append(d)
    for k in sorted(bins):
        v = [abs(x) for x in bins[k]]
        print(f"    years {k * 1000 - 2000:>5}..{k * 1000 - 1001:>5}: median {statistics.median(v):6.2f} s, largest {max(v):6.2f} s, n={len(v)}")
    ts = [(float(c["jd_td"]) - 2451545.0) / 36525.0 for o, c in pairs]
    denom = sum(t ** 4 for t in ts)
    if denom > 0:
        k2 = sum(d * t * t for d, t in zip(dtd, ts)) / denom
        rest = [abs(d - k2 * t * t) for d, t in zip(dtd, ts)]
        print(f"    fitted {k2:+.4f} s * T^2 (T in centuries from J2000); after it: median {statistics.median(rest):.2f} s, largest {max(rest):.2f} s")
    goals.append(("median TD difference < 2 s", med < 2.0))
    goals.append(("largest TD difference < 10 s", big < 10.0))
    stats_line("gamma", [o["Gamma"] / 1e4 - float(c["gamma"]) for o, c in pairs], "")
    ddt = [o["deltaT"] - float(c["delta_t_s"]) for o, c in pairs]
    stats_line("Delta T (ours - canon, not an error: two models)", ddt, "s", "{:.0f}")

    def corrected_lon_east(o, c, scale):
        # Same TD instant, different Delta T: the Earth has turned by the difference.
        lon_w = o["Longitude"] / scale + (o["deltaT"] - float(c["delta_t_s"])) * SIDEREAL_DEG_PER_SECOND
        return -lon_w

    if lunar:
        qse_diff = [(o, c) for o, c in pairs if o["QSE"] != c["qse"]]
        print(f"  QSE equal: {100.0 * (len(pairs) - len(qse_diff)) / n:.3f} % ({len(qse_diff)} differ)")
        for o, c in qse_diff[:list_max]:
            print(f"    {c['year']}-{c['month']}-{c['day']} ours {o['QSE']} canon {c['qse']}")
        stats_line("penumbral magnitude", [o["MagPen"] / 1e4 - float(c["pen_mag"]) for o, c in pairs], "")
        stats_line("umbral magnitude", [o["MagUmbra"] / 1e4 - float(c["um_mag"]) for o, c in pairs], "")
        stats_line("latitude of the Moon in the zenith", [o["Latitude"] - float(c["lat_deg"]) for o, c in pairs], "deg", "{:.1f}")
        lon_diffs = [(wrap180(corrected_lon_east(o, c, 1.0) - float(c["lon_deg"])), c) for o, c in pairs]
        stats_line("longitude (Delta T corrected)", [d for d, _ in lon_diffs], "deg", "{:.2f}")
        for d, c in sorted(lon_diffs, key=lambda x: -abs(x[0]))[:3]:
            print(f"    {c['year']}-{c['month']}-{c['day']}: {d:+.2f} deg (canon {c['lon_deg']} E at {c['ut_greatest_derived']} UT)")
        for field, col in (("DurationPen", "pen_duration_min"), ("DurationPar", "par_duration_min"),
                           ("DurationTot", "tot_duration_min")):
            vals, presence = [], 0
            for o, c in pairs:
                s = hms_seconds(o[field])
                if (s is None) != (c[col] == ""):
                    presence += 1
                elif s is not None:
                    vals.append(s - float(c[col]) * 60.0)
            stats_line(f"{field} (canon in 0.1 min)", vals, "s", "{:.1f}")
            print(f"    present in one list only: {presence}")
    else:
        stats_line("magnitude", [o["Mag"] / 1e4 - float(c["magnitude"]) for o, c in pairs], "")
        stats_line("latitude of greatest eclipse", [o["Latitude"] / 10 - float(c["lat_deg"]) for o, c in pairs], "deg", "{:.2f}")
        stats_line("longitude (Delta T corrected)",
                   [wrap180(corrected_lon_east(o, c, 10.0) - float(c["lon_deg"])) for o, c in pairs], "deg", "{:.2f}")
        stats_line("Sun altitude", [o["SunAlt"] - float(c["sun_alt_deg"]) for o, c in pairs], "deg", "{:.0f}")
        # The azimuth means little with the Sun near the zenith.
        stats_line("Sun azimuth (altitude below 80 deg)",
                   [wrap180(o["SunAz"] - float(c["sun_azm_deg"])) for o, c in pairs if float(c["sun_alt_deg"]) < 80],
                   "deg", "{:.0f}")
        widths, presence = [], 0
        rel = []
        for o, c in pairs:
            if (o["PathWidth"] is None) != (c["path_width_km"] == ""):
                presence += 1
            elif o["PathWidth"] is not None:
                widths.append(float(o["PathWidth"]) - float(c["path_width_km"]))
                if float(c["path_width_km"]) > 0:
                    rel.append(widths[-1] / float(c["path_width_km"]))
        stats_line("path width", widths, "km", "{:.0f}")
        stats_line("path width, relative", rel, "", "{:.4f}")
        print(f"    present in one list only: {presence}")
        durs, presence = [], 0
        for o, c in pairs:
            s = hms_seconds(o["CentralDur"])
            if (o["CentralDur"] or "") != c["central_duration"] and not (s is not None and c["central_duration_s"] != ""):
                presence += 1
            elif s is not None:
                durs.append(s - float(c["central_duration_s"]))
        stats_line("central duration", durs, "s", "{:.0f}")
        print(f"    present in one list only: {presence}")

    print("goals:")
    for text, ok in goals:
        print(f"  [{'met' if ok else 'MISSED'}] {text}")
    return all(ok for _, ok in goals)


def main():
    args = parse_args()
    solar_csv = os.path.join(args.reference, "solar_eclipses_5mcse.csv")
    lunar_csv = os.path.join(args.reference, "lunar_eclipses_5mcle.csv")
    if not (os.path.exists(solar_csv) and os.path.exists(lunar_csv)):
        print(f"eclipse canons not found in {args.reference}: check skipped")
        return 0
    try:
        solar = read_table(args.db, "Table_08")
        lunar = read_table(args.db, "Table_09")
    except sqlite3.Error as e:
        print(f"cannot read the eclipse tables of {args.db}: {e}", file=sys.stderr)
        return 2
    print("Eclipse Predictions by Fred Espenak, NASA's GSFC")
    solar_canon, lunar_canon = read_canon(solar_csv), read_canon(lunar_csv)
    years = args.years or database_years(args.db)
    if years:
        first, last = years
        print(f"comparing the canons' eclipses of the years {max(first, -1999)} to {min(last, 3000)}")
        solar_canon = [c for c in solar_canon if first <= int(c["year"]) <= last]
        lunar_canon = [c for c in lunar_canon if first <= int(c["year"]) <= last]
    ok_solar = validate("solar", solar, solar_canon, args.list)
    ok_lunar = validate("lunar", lunar, lunar_canon, args.list)
    return 0 if ok_solar and ok_lunar else 1


if __name__ == "__main__":
    sys.exit(main())
