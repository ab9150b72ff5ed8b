#!/usr/bin/python3
"""One simulated powder pattern written in the twelve layouts of the pattern import.

Counts: a linear background plus Gaussian peaks,
  y(2t) = b0 + b1 (2t - t0) + sum A exp(-4 ln 2 (2t - c)^2 / H^2),
rounded to whole counts. pattern.ref holds per point 2theta, the count and the s.u. that each
format gives (columns in the order of the formats: MAC, GSAS, Riet7, FullProf, ILL, Old D1A,
Saclay, PSI, m92, cpi, uxd, free format), then the GSAS ESD layout as a 13th column.
"""
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "powder")
T0, STEP, N = 10.0, 0.02, 100
PEAKS = [(10.6, 4000.0, 0.08), (11.3, 1500.0, 0.12)]


def count(t):
    y = 200.0 - 30.0 * (t - T0)
    for c, a, h in PEAKS:
        y += a * math.exp(-4.0 * math.log(2.0) * (t - c) ** 2 / h ** 2)
    return int(round(y))


angles = [T0 + i * STEP for i in range(N)]
counts = [count(t) for t in angles]
su2 = [round(math.sqrt(c), 2) for c in counts]  # s.u. written with two decimals
counters = [2 if i % 7 == 0 else 1 for i in range(N)]  # GSAS/ILL counters; 1 is left blank
saclay = 4.0


def write(name, lines):
    with open(os.path.join(OUT, name), "w") as f:
        f.write("".join(line + "\n" for line in lines))


def rows(values, per, fmt):
    return ["".join(fmt % v for v in values[i:i + per]) for i in range(0, len(values), per)]


def counterfield(i):
    return ("  " if counters[i] == 1 else "%2d" % counters[i]) + "%6d" % counts[i]


end = angles[-1]
write("pattern.mac", ["simulated pattern"] + ["%8.2f%8d%8.2f" % (t, c, s) for t, c, s in zip(angles, counts, su2)])
write("pattern.gda", ["simulated pattern",
                      "BANK 1 %d %d CONST %.2f %.2f 0 0 STD" % (N, N // 10, T0 * 100, STEP * 100)]
      + ["".join(counterfield(i) for i in range(j, min(j + 10, N))) for j in range(0, N, 10)])
write("pattern_esd.gda", ["simulated pattern",
                          "BANK 1 %d %d CONST %.2f %.2f 0 0 ESD" % (N, N // 5, T0 * 100, STEP * 100)]
      + ["".join("%8d%8.2f" % (counts[i], su2[i]) for i in range(j, min(j + 5, N))) for j in range(0, N, 5)])
write("pattern.gbg", ["%4d %10.3f %10.3f" % (i + 1, t, 200.0 - 30.0 * (t - T0))
                      for i, t in enumerate([10.0, 10.5, 11.0, 11.5, 11.98])])
write("pattern_riet7.dat", ["title", "line 2", "line 3", "line 4", "%.2f %.2f %.2f" % (T0, STEP, end)]
      + rows(counts, 8, "%8d"))
write("pattern_fullprof.dat", ["%.2f %.2f %.2f" % (T0, STEP, end)] + rows(counts, 10, "%7d"))
write("pattern_ill.dat", ["ILL simulated pattern", "  1  2  %.4f" % STEP, "%.3f  0.0  0.0" % T0, "monitor 1000"]
      + ["".join(counterfield(i) for i in range(j, min(j + 10, N))) for j in range(0, N, 10)]
      + ["-10000"])
write("pattern_d1a.dat", ["%.2f %.2f %.2f" % (T0, STEP, end)]
      + [" ".join("1 %d" % c for c in counts[j:j + 5]) for j in range(0, N, 5)])
write("pattern_saclay.dat", ["%.2f %.2f %.2f" % (T0, STEP, end)]
      + [" ".join("%d %.1f" % (c, saclay) for c in counts[j:j + 5]) for j in range(0, N, 5)])
write("pattern_psi.dat", ["PSI simulated", "second line", "%.2f %.2f %.2f" % (T0, STEP, end)]
      + rows(counts, 10, "%7d") + rows(su2, 10, "%8.2f"))
write("pattern_source.m92", ["%8.4f%10d.%8.2f" % (t, c, s) for t, c, s in zip(angles, counts, su2)]
      + ["999.0000", "  10.0000      200.", "  11.0000      170.", "999.0000"])
write("pattern.cpi", ["SIETRONICS XRD SCAN", "%.2f" % T0, "%.2f" % end, "%.2f" % STEP, "Cu", "SCANDATA"]
      + ["%d" % c for c in counts])
write("pattern.uxd", [";simulated pattern", "_FILEVERSION=1", "_STEPSIZE=%.2f" % STEP, "_2THETA=%.2f" % T0,
                      "; data"] + rows(counts, 5, "%8d"))
write("pattern_free.dat", ["%.2f %d" % (t, c) for t, c in zip(angles, counts)])

sigma = {
    "mac": su2, "gsas": [math.sqrt(c / n) for c, n in zip(counts, counters)], "riet7": [0.0] * N,
    "fullprof": [0.0] * N, "ill": [math.sqrt(c / n) for c, n in zip(counts, counters)], "d1a": [0.0] * N,
    "saclay": [math.sqrt(c / saclay) for c in counts], "psi": su2, "m92": su2, "cpi": [0.0] * N,
    "uxd": [0.0] * N, "free": [0.0] * N, "esd": su2}
order = ["mac", "gsas", "riet7", "fullprof", "ill", "d1a", "saclay", "psi", "m92", "cpi", "uxd", "free", "esd"]
write("pattern.ref", ["%.4f %d " % (t, c) + " ".join("%.5f" % sigma[k][i] for k in order)
                      for i, (t, c) in enumerate(zip(angles, counts))])
