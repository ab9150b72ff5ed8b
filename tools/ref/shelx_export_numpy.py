#!/usr/bin/python3
"""Reduced-reflection files and the SHELX files that their export must give.

The files .m95 and .m96 are written in the record layout of the reduced-reflection file
(i6, NDim i4, 4f7.2, 2e15.6, f10.3, 2i2 / 2e15.6, 8f8.4). The expected exports are computed
with numpy in single precision as the export works: I and sigma times the power-of-ten scale
(and, from .m95, times the Lp and absorption factors), indices h' = h T through the
transformation matrix, standards, disabled records and non-integral indices left out, one
common scale that keeps every intensity inside f8.2, direction cosines -c1 c4 -c2 c5 -c3 c6
when the first exported record has them, and the zero end record.

Writes into tests/data/datred/: shelxexp.m95 and shelxexp.m96 (four indices),
shelxexp_main.hkl (main reflections only), shelxexp_all.hkl (four indices), shelxexp.psi,
shelxexp3.m95 (three indices, one intensity of 2 000 000) and shelxexp3.hkl.
"""
import math
import os

import numpy as np

rng = np.random.default_rng(1007)
here = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "datred")
f32 = np.float32

# The transformation of the four-index files: h' = (h - k)/2, k' = (h + k)/2.
T4 = np.array([[0.5, 0.5, 0, 0], [-0.5, 0.5, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])


def e15(x):
    if x == 0:
        return "%15s" % "0.000000E+00"
    e = math.floor(math.log10(abs(x))) + 1
    m = round(abs(x) / 10**e, 6)
    if m >= 1.0:
        m /= 10
        e += 1
    return "%15s" % ("%s0.%06dE%+03d" % ("-" if x < 0 else "", round(m * 1e6), e))


def record(r, nd):
    line1 = "%6d" % r["no"] + "".join("%4d" % h for h in r["ih"][:nd])
    line1 += "".join("%7.2f" % a for a in (10.0, 20.0, 30.0, 12.0))
    line1 += e15(r["ri"]) + e15(r["rs"]) + "%10.3f" % 0.0 + "%2d%2d" % (r["flag"], 1)
    line2 = e15(r["lp"]) + e15(r["abs"]) + "%8.4f" % 0.1 + "".join("%8.4f" % c for c in r["dc"]) + "%8.4f" % 0.0
    return line1 + "\n" + line2 + "\n"


def writem95(name, recs, nd):
    with open(os.path.join(here, name), "w") as f:
        f.write("import_report_begin\nmade by hand\nimport_report_end\n")
        for r in recs:
            f.write(record(r, nd))


def cosines():
    v = rng.normal(size=6)
    v[:3] /= np.linalg.norm(v[:3])
    v[3:] /= np.linalg.norm(v[3:])
    return [round(float(c), 4) for c in v]


def read(text):
    return f32(float(text))


def export(recs, nd, T, nind, psi):
    """The lines of the exported file."""
    scale = f32(0.1)
    while True:
        lines, decided, withcos, restart = [], False, False, False
        for r in recs:
            if r["no"] <= 0:
                continue
            ri, rs = read(e15(r["ri"])), read(e15(r["rs"]))
            if psi and ri <= f32(10) * rs:
                continue
            if r["flag"] < 0:
                continue
            hp = np.array(r["ih"][:nd], float) @ T
            if np.any(np.abs(hp - np.rint(hp)) > 0.001):
                continue
            hp = [int(x) for x in np.rint(hp)]
            s = scale if psi else f32(f32(scale * read(e15(r["lp"]))) * read(e15(r["abs"])))
            ri, rs = f32(ri * s), f32(rs * s)
            c = [read("%8.4f" % x) for x in r["dc"]]
            if not decided:
                withcos = abs(c[0]) + abs(c[1]) + abs(c[2]) > f32(0.001)
                decided = True
            if ri > f32(99999.99):
                restart = True
                break
            if nind == 3 and any(h != 0 for h in hp[3:]):
                continue
            line = "".join("%4d" % h for h in hp[:nind]) + "%8.2f%8.2f%4d" % (ri, rs, 1)
            if withcos:
                line += "".join("%8.5f" % float(x) for x in (-c[0], c[3], -c[1], c[4], -c[2], c[5]))
            lines.append(line)
        if not restart:
            break
        scale = f32(scale * f32(0.1))
    lines.append("".join("%4d" % 0 for _ in range(nind)) + "%8.2f%8.2f%4d" % (0, 0, 0))
    return lines


def writelines(name, lines):
    with open(os.path.join(here, name), "w") as f:
        f.write("\n".join(lines) + "\n")


def randrec(no, nd, sat):
    h = [int(x) for x in rng.integers(-6, 7, size=3)] + [0, 0, 0]
    if sat:
        h[3] = int(rng.choice([-1, 1]))
    return {"no": no, "ih": h, "ri": int(rng.integers(1000, 999999)) / 100.0,
            "rs": int(rng.integers(100, 9999)) / 100.0, "flag": 1,
            "lp": int(rng.integers(50000, 200000)) / 100000.0, "abs": int(rng.integers(80000, 150000)) / 100000.0,
            "dc": cosines()}


def main():
    recs = []
    for i in range(1, 31):
        recs.append(randrec(i, 4, i % 4 == 0))
    recs[0]["ih"][:4] = [2, 0, 1, 0]  # the first record exports, with direction cosines
    recs[5]["no"] = -1               # a standard measurement
    recs[9]["flag"] = -1             # a disabled record
    recs[12]["ih"][:4] = [1, 0, 0, 0]  # h + k odd: no integral indices
    writem95("shelxexp.m95", recs, 4)
    writelines("shelxexp_main.hkl", export(recs, 4, T4, 3, False))
    writelines("shelxexp_all.hkl", export(recs, 4, T4, 4, False))

    psi = []
    for i in range(1, 13):
        r = randrec(i, 4, False)
        r["dc"] = [0.0] * 6
        r["lp"], r["abs"] = 2.0, 1.5  # not applied to the psi file
        psi.append(r)
    psi[0]["ih"][:4] = [2, 2, 0, 0]
    psi[1]["ri"], psi[1]["rs"] = 500.0, 50.0  # exactly 10 sigma: left out
    psi[2]["ri"], psi[2]["rs"] = 300.0, 50.0
    psi[3]["no"] = 0
    psi[4]["flag"] = -1
    for r in psi[5:]:
        r["ih"][1] = r["ih"][0]  # h + k even
        r["ri"], r["rs"] = 5000.0 + 10 * r["no"], 20.0
    writem95("shelxexp.m96", psi, 4)
    writelines("shelxexp.psi", export(psi, 4, T4, 3, True))

    three = [randrec(i, 3, False) for i in range(1, 16)]
    three[7]["ri"], three[7]["lp"], three[7]["abs"] = 1000000.0, 2.0, 1.0  # 2 000 000 corrected
    three[3]["no"] = -2
    writem95("shelxexp3.m95", three, 3)
    writelines("shelxexp3.hkl", export(three, 3, np.eye(3), 3, False))


if __name__ == "__main__":
    main()
