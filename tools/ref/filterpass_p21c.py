#!/usr/bin/python3
"""Reference of the filtering pass of the refinement file: a simulated .m95 of a P 1 21/c 1
crystal measured in a cell whose first axis is twice the structure's, with excluded,
standard, absent and non-integral records and one record carrying its own wavelength.

The data-collection indices go to the structure's setting as a row vector times M
(index i = sum_j dc(j) M(j, i)); M has the element 0.5, so reflections with odd k of the
data collection are not integral. Absences are gemmi's, sin(theta)/lambda comes from
gemmi's cell; I and sig(I) are corrected in single precision as the files are read.

Writes tests/data/datred/p21c.m50, p21c.m95, p21c.l90 (the expected work file) and
p21c_stats.txt (counts, limits, theta range, the transformation by columns).

Run:  /usr/bin/python3 tools/ref/filterpass_p21c.py
"""
import math
import os
import random

import gemmi
import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "datred")
LEVEL = 3.0
LAMBDA = 0.71073
CELL = (7.1, 9.3, 11.2, 90.0, 104.5, 90.0)
M = np.array([[0.0, 1.0, 0.0], [0.5, 0.0, 0.0], [0.0, 0.0, -1.0]])
f32 = np.float32


def e15(x):
    return "%15.6E" % x


def nint(x):
    return math.floor(abs(x) + 0.5) * (1 if x >= 0 else -1)


def observed(ri, rs):
    return nint(float(f32(10.0) * ri)) > LEVEL * nint(float(f32(10.0) * rs))


def main():
    rng = random.Random(9)
    sg = gemmi.SpaceGroup("P 1 21/c 1")
    ops = sg.operations()
    cell = gemmi.UnitCell(*CELL)
    minv = np.linalg.inv(M)

    def structure_index(kind):
        while True:
            h = [rng.randint(-6, 6), rng.randint(-8, 8), rng.randint(-10, 10)]
            if kind == "absent":
                if rng.random() < 0.5:
                    h = [rng.randint(-6, 6), 0, 2 * rng.randint(-5, 4) + 1]
                else:
                    h = [0, 2 * rng.randint(-4, 3) + 1, 0]
            if h == [0, 0, 0]:
                continue
            if (kind == "absent") == bool(ops.is_systematically_absent(h)):
                return h

    records = []
    for kind, n in (("normal", 44), ("absent", 7), ("odd", 6), ("excluded", 2), ("standard", 2)):
        for _ in range(n):
            h = structure_index("absent" if kind == "absent" else "normal")
            dc = [int(round(v)) for v in np.array(h) @ minv]
            if kind == "odd":
                dc[1] += 1  # odd k of the data collection: h = k/2 is not integral
            records.append({"kind": kind, "dc": dc})
    rng.shuffle(records)
    for n, r in enumerate(records):
        r["run"] = n + 1
        if r["kind"] == "standard":
            r["run"] = -n if n % 2 else 0
        r["set"] = -1 if r["kind"] == "excluded" else rng.choice([0, 1, 1, 2])
        r["twin"] = rng.choice([0, 1])
        ratio = rng.choice([0.5, 1.5, 2.5, 4.0, 8.0, 20.0, 60.0]) * rng.uniform(0.8, 1.2)
        sig = rng.uniform(2.0, 80.0)
        r["i"] = float(e15(ratio * sig * rng.choice([1, 1, 1, -1])))
        r["sig"] = float(e15(sig))
        r["lp"] = float(e15(rng.uniform(0.5, 2.0)))
        r["abs"] = float(e15(rng.uniform(0.9, 1.1)))
        r["path"] = round(rng.uniform(0.01, 0.4), 4)
        r["dircos"] = [round(rng.uniform(-1, 1), 4) for _ in range(6)]
        r["lambda"] = 0.0
    # A record with its own wavelength half way: it holds for the records that follow.
    middle = next(r for r in records[len(records) // 2:] if r["kind"] == "normal")
    middle["lambda"] = 0.5594

    with open(os.path.join(OUT, "p21c.m95"), "w") as f:
        for r in records:
            f.write("%6d%4d%4d%4d%7.2f%7.2f%7.2f%7.2f%s%s%10.3f%2d%2d\n" % (
                r["run"], *r["dc"], 0.0, 0.0, 0.0, 0.0, e15(r["i"]), e15(r["sig"]), 1.0, r["set"], r["twin"]))
            f.write(e15(r["lp"]) + e15(r["abs"]) + "".join("%8.4f" % v for v in [r["path"], *r["dircos"], r["lambda"]]) + "\n")

    lines = []
    st = dict(nall=0, nobs=0, nref90=0, nobs90=0, nint_all=0, nint_above=0, abs_all=0, abs_above=0,
              thmin=9999.0, thmax=-9999.0, setmax=0)
    imin, imax = [9999] * 3, [-9999] * 3
    lam = LAMBDA
    sumsig = sumi = 0.0
    for r in records:
        if r["lambda"] > 0:
            lam = r["lambda"]
        if r["kind"] in ("excluded", "standard"):
            continue
        f = f32(f32(1.0) * f32(r["lp"])) * f32(r["abs"])
        ri = f32(r["i"]) * f
        rs = f32(r["sig"]) * f
        st["nall"] += 1
        obs = observed(ri, rs)
        st["nobs"] += obs
        x = np.array(r["dc"], dtype=float) @ M
        ratio = float(f32(ri) / f32(rs))
        if any(abs(v - round(v)) > 0.001 for v in x):
            st["nint_all"] += 1
            st["nint_above"] += ratio > LEVEL
            continue
        h = [int(round(v)) for v in x]
        if ops.is_systematically_absent(h):
            st["abs_all"] += 1
            st["abs_above"] += ratio > LEVEL
            continue
        s = 0.5 * math.sqrt(cell.calculate_1_d2(h)) * lam
        th = math.degrees(math.asin(s))
        st["thmin"], st["thmax"] = min(st["thmin"], th), max(st["thmax"], th)
        for i in range(3):
            imin[i], imax[i] = min(imin[i], h[i]), max(imax[i], h[i])
        st["nref90"] += 1
        st["nobs90"] += obs
        sumsig += float(rs)
        sumi += float(ri)
        iset = r["set"] if r["set"] > 0 else 1
        st["setmax"] = max(st["setmax"], iset)
        twin = r["twin"] if r["twin"] != 0 else 1
        lines.append("%4d%4d%4d%9.1f%9.1f%2d%2d%2d" % (*h, float(ri), float(rs), iset, 0, twin) +
                     "".join("%8.4f" % v for v in [r["path"], r["lambda"], *r["dircos"]]))
    lines.append(" 999")
    with open(os.path.join(OUT, "p21c.l90"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(OUT, "p21c_stats.txt"), "w") as f:
        for k in ("nall", "nobs", "nref90", "nobs90", "nint_all", "nint_above", "abs_all", "abs_above", "setmax"):
            f.write("%s %d\n" % (k, st[k]))
        f.write("thmin %.6f\nthmax %.6f\n" % (st["thmin"], st["thmax"]))
        f.write("indmin %d %d %d\nindmax %d %d %d\n" % (*imin, *imax))
        f.write("sumsig %.3f\nsumi %.3f\n" % (sumsig, sumi))
        f.write("trmat " + " ".join("%g" % M[j][i] for i in range(3) for j in range(3)) + "\n")
    with open(os.path.join(OUT, "p21c.m50"), "w") as f:
        f.write("title P21/c filtering test\n")
        f.write("lambda %.5f radtype 1 lpfactor 1 monangle 0\n" % LAMBDA)
        f.write("cell %g %g %g %g %g %g\n" % CELL)
        f.write("spgroup P21/c 14 2\ncentro\nlattice P\nsymmetry x y z\nsymmetry -x y+1/2 -z+1/2\n")
        f.write("unitsnumb 4\nend\n")


main()
