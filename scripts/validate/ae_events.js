#!/usr/bin/env node
// Reference events from Astronomy Engine's own searches, for scripts/validate-events.
//
// Usage: node ae_events.js --from-jd JD --to-jd JD --out DIR [--kinds LIST] [--bare 1]
//   JD values are Julian days in TT; events with from <= JD < to are written.
//   LIST: comma-separated among conj,elong,apsis,season,phase (default: all).
//   --bare 1: phases without their tolerance, i.e. the searches alone (for timing).
//
// Writes one CSV per kind into DIR (columns below) and prints "kind seconds count" per kind.
// Every row carries the tolerance (days) that Astronomy Engine's stated accuracy of about
// one arcminute allows for that event, worked out from the event's own rate:
//   conj, phase:  the defining angle changes at |rate| deg/day; an error of ANGLE deg in it
//                 moves the root by ANGLE/|rate|;
//   elong, apsis: the quantity is flat at its extremum, q(t) ~ q0 + q''(t-t0)^2/2; an error
//                 of E in q moves the extremum within sqrt(2E/|q''|).
'use strict';

const path = require('path');
const fs = require('fs');
const A = require(path.join(__dirname, 'node_modules', 'astronomy-engine'));

const ARCMIN = 1 / 60;
const J2000 = 2451545.0;

// Body codes of the event database.
const PLANETS = [
  [0, A.Body.Mercury], [1, A.Body.Venus], [3, A.Body.Mars], [4, A.Body.Jupiter],
  [5, A.Body.Saturn], [6, A.Body.Uranus], [7, A.Body.Neptune],
];
const APSIS_BODIES = [...PLANETS, [13, A.Body.Earth]];

function parseArgs(argv) {
  const a = { kinds: 'conj,elong,apsis,season,phase' };
  for (let i = 2; i < argv.length; i += 2) {
    const k = argv[i].replace(/^--/, '');
    a[k.replace(/-([a-z])/g, (_, c) => c.toUpperCase())] = argv[i + 1];
  }
  if (!a.fromJd || !a.toJd || !a.out) {
    process.stderr.write('usage: node ae_events.js --from-jd JD --to-jd JD --out DIR [--kinds LIST]\n');
    process.exit(2);
  }
  a.fromJd = Number(a.fromJd);
  a.toJd = Number(a.toJd);
  a.kinds = new Set(a.kinds.split(','));
  return a;
}

const ttOf = (jd) => A.AstroTime.FromTerrestrialTime(jd - J2000);
const jdOf = (t) => t.tt + J2000;
const fmt = (x, d) => x.toFixed(d);

function wrap180(x) {
  let y = x % 360;
  if (y > 180) y -= 360;
  if (y <= -180) y += 360;
  return y;
}

// Rate (deg/day) of an angle, by a central difference that unwraps through +-180.
function angleRate(f, t, h) {
  return wrap180(f(t.AddDays(h)) - f(t.AddDays(-h))) / (2 * h);
}

function secondDerivative(f, t, h) {
  return (f(t.AddDays(h)) - 2 * f(t) + f(t.AddDays(-h))) / (h * h);
}

class CsvOut {
  constructor(file, header) {
    this.fd = fs.openSync(file + '.tmp', 'w');
    this.file = file;
    this.buf = [header];
    this.count = 0;
  }
  row(cells) {
    this.buf.push(cells.join(','));
    this.count++;
    if (this.buf.length >= 4096) this.flush();
  }
  flush() {
    fs.writeSync(this.fd, this.buf.join('\n') + '\n');
    this.buf = [];
  }
  close() {
    this.flush();
    fs.closeSync(this.fd);
    fs.renameSync(this.file + '.tmp', this.file);
  }
}

// Conjunctions with the Sun and oppositions: Astronomy Engine's relative-longitude search
// (heliocentric longitudes of the planet and the Earth). Its error budget: 1' for each of the
// two bodies plus up to 41" of aberration and the planet's light-time, which the heliocentric
// definition leaves out against apparent geocentric longitudes: 3' in all.
function conjunctions(a, out) {
  const csv = new CsvOut(path.join(out, 'ae_conj.csv'), 'body,kind,jd_tt,tol_days');
  for (const [code, body] of PLANETS) {
    const inner = code <= 1;
    // targetRelLon 0: inferior conjunction / opposition; 180: superior conjunction / conjunction.
    const kinds = inner ? [[0, 'inferior'], [180, 'superior']] : [[0, 'opposition'], [180, 'conjunction']];
    for (const [rel, kind] of kinds) {
      let t = ttOf(a.fromJd - 1);
      for (;;) {
        t = A.SearchRelativeLongitude(body, rel, t);
        const jd = jdOf(t);
        if (jd >= a.toJd) break;
        const rate = angleRate((u) => A.PairLongitude(body, A.Body.Sun, u), t, 0.05);
        if (jd >= a.fromJd) csv.row([code, kind, fmt(jd, 7), fmt((3 * ARCMIN) / Math.abs(rate), 6)]);
        t = t.AddDays(1);
      }
    }
  }
  csv.close();
  return csv.count;
}

// Greatest elongations: the maximum angular distance from the Sun seen from the Earth, the
// same definition as the database. Error budget 2' (1' per body).
function elongations(a, out) {
  const csv = new CsvOut(path.join(out, 'ae_elong.csv'), 'body,dir,jd_tt,elongation_deg,tol_days');
  for (const [code, body] of PLANETS.slice(0, 2)) {
    let t = ttOf(a.fromJd - 1);
    for (;;) {
      const e = A.SearchMaxElongation(body, t);
      const jd = jdOf(e.time);
      if (jd >= a.toJd) break;
      if (jd >= a.fromJd) {
        const q2 = secondDerivative((u) => A.AngleFromSun(body, u), e.time, 1.0);
        const tol = Math.sqrt((2 * 2 * ARCMIN) / Math.abs(q2));
        csv.row([code, e.visibility === 'evening' ? 'E' : 'W', fmt(jd, 7), fmt(e.elongation, 4), fmt(tol, 6)]);
      }
      t = e.time.AddDays(1);
    }
  }
  csv.close();
  return csv.count;
}

// Aphelia and perihelia: extrema of the heliocentric distance (the Earth's centre for code 13).
// An angular accuracy of 1' is a relative distance accuracy of r*tan(1').
function apsides(a, out) {
  const csv = new CsvOut(path.join(out, 'ae_apsis.csv'), 'body,type,jd_tt,r_au,tol_days');
  const tan1 = Math.tan((ARCMIN * Math.PI) / 180);
  for (const [code, body] of APSIS_BODIES) {
    let ap = A.SearchPlanetApsis(body, ttOf(a.fromJd - 1));
    for (;;) {
      const jd = jdOf(ap.time);
      if (jd >= a.toJd) break;
      if (jd >= a.fromJd) {
        const period = A.PlanetOrbitalPeriod(body);
        const q2 = secondDerivative((u) => A.HelioDistance(body, u), ap.time, period / 100);
        const tol = Math.sqrt((2 * ap.dist_au * tan1) / Math.abs(q2));
        csv.row([code, ap.kind === A.ApsisKind.Pericenter ? 'P' : 'A', fmt(jd, 7), fmt(ap.dist_au, 9), fmt(tol, 6)]);
      }
      ap = A.NextPlanetApsis(body, ap);
    }
  }
  csv.close();
  return csv.count;
}

// A UTC date of any year: Date.UTC maps the years 0..99 to 1900..1999, and so does
// Astronomy Engine's Seasons(year), which is therefore rebuilt here from its own search.
function utcDate(y, m, d) {
  const t = new Date(Date.UTC(2000, m - 1, d));
  t.setUTCFullYear(y);
  return t;
}

function seasonsOf(y) {
  // As Astronomy Engine's Seasons(): search 20 days from the 10th of March, June, September, December.
  return [[0, 3], [90, 6], [180, 9], [270, 12]].map(([lon, month]) => {
    const t = A.SearchSunLongitude(lon, utcDate(y, month, 10), 20);
    if (!t) throw new Error(`no season change near ${y}-${month}-10`);
    return t;
  });
}

// Equinoxes and solstices: the Sun's apparent longitude reaching 0, 90, 180, 270 degrees.
function seasons(a, out) {
  const csv = new CsvOut(path.join(out, 'ae_season.csv'), 'year,kind,jd_tt,tol_days');
  const y0 = Math.floor((a.fromJd - J2000) / 365.25 + 2000) - 1;
  const y1 = Math.ceil((a.toJd - J2000) / 365.25 + 2000) + 1;
  for (let y = y0; y <= y1; y++) {
    seasonsOf(y).forEach((t, k) => {
      const jd = jdOf(t);
      if (jd < a.fromJd || jd >= a.toJd) return;
      const rate = angleRate((u) => A.SunPosition(u).elon, t, 0.05);
      csv.row([y, k, fmt(jd, 7), fmt(ARCMIN / Math.abs(rate), 6)]);
    });
  }
  csv.close();
  return csv.count;
}

// Phases of the Moon: the Moon's geocentric longitude minus the Sun's reaching 0, 90, 180, 270.
function phases(a, out) {
  const csv = new CsvOut(path.join(out, 'ae_phase.csv'), 'type,jd_tt,tol_days');
  let mq = A.SearchMoonQuarter(ttOf(a.fromJd - 1));
  for (;;) {
    const jd = jdOf(mq.time);
    if (jd >= a.toJd) break;
    if (jd >= a.fromJd) {
      const tol = a.bare ? '' : fmt((2 * ARCMIN) / Math.abs(angleRate(A.MoonPhase, mq.time, 0.01)), 6);
      csv.row([mq.quarter, fmt(jd, 7), tol]);
    }
    mq = A.NextMoonQuarter(mq);
  }
  csv.close();
  return csv.count;
}

function main() {
  const a = parseArgs(process.argv);
  fs.mkdirSync(a.out, { recursive: true });
  const jobs = { conj: conjunctions, elong: elongations, apsis: apsides, season: seasons, phase: phases };
  for (const [kind, fn] of Object.entries(jobs)) {
    if (!a.kinds.has(kind)) continue;
    const t0 = process.hrtime.bigint();
    const n = fn(a, a.out);
    const s = Number(process.hrtime.bigint() - t0) / 1e9;
    process.stdout.write(`${kind} ${s.toFixed(3)} ${n}\n`);
  }
}

main();
