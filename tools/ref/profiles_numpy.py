#!/usr/bin/python3
"""Scan-profile fixture and references for the profile browser tests.

Writes tests/data/datred/profiles.m95: an import header and 30 records of a monoclinic
crystal (P21/c cell of tests/datred), 29 of them with 40-point step-scan profiles (Poisson
counts of a Gaussian peak over a flat background), record 12 without a profile. And
tests/data/datred/profiles_ref.txt:
  sinthl/theta of record 7 from gemmi's cell (1/d^2) and the wave length;
  the edits the tests make (record 3 once, record 9 twice) as row-2 values and as the kept
  counts (rounded halves away from zero);
  the background-peak-background integration (numpy) of every profile record after the
  rewrite: measured counts, or the last edit of records 3 and 9, 6 background points a side;
  a UB matrix and the expected peak position of record 7 (numpy) for the analysis tests.
"""
import math
import os

import gemmi
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "data", "datred")

CELL = (7.1, 9.3, 11.2, 90.0, 104.5, 90.0)
LAMBDA = 0.71073
NPRF = 40
NBKG = NPRF // 6
NOPROFILE = 12


def e15(x):
    """Fortran E15.6: a mantissa 0.1 <= |m| < 1."""
    if x == 0:
        s = "0.000000E+00"
    else:
        e = math.floor(math.log10(abs(x))) + 1
        m = round(abs(x) / 10.0 ** e, 6)
        if m >= 1.0:
            m /= 10.0
            e += 1
        s = ("-" if x < 0 else "") + "%8.6fE%+03d" % (m, e)
    return "%15s" % s


def nint(x):
    return int(math.floor(abs(x) + 0.5)) * (1 if x >= 0 else -1)


def bpb(y, nb, scale):
    y = np.asarray(y, dtype=float)
    n = len(y)
    b = y[:nb].sum() + y[n - nb:].sum()
    p = y[nb:n - nb].sum()
    r = (n - 2 * nb) / (2 * nb)
    return scale * (p - r * b), scale * math.sqrt(p + r * r * b)


def main():
    rng = np.random.RandomState(20261216)
    cell = gemmi.UnitCell(*CELL)
    hkls = []
    while len(hkls) < 30:
        h = tuple(int(v) for v in rng.randint(-6, 7, size=3))
        if h != (0, 0, 0) and h not in hkls:
            hkls.append(h)
    records = []
    for n, h in enumerate(hkls, start=1):
        s = 0.5 * math.sqrt(cell.calculate_1_d2(list(h)))
        theta = math.degrees(math.asin(LAMBDA * s))
        omega = theta + rng.uniform(-0.05, 0.05)
        rec = dict(n=n, h=h, theta=theta, omega=omega, phi=rng.uniform(0, 360), chi=rng.uniform(-60, 60))
        if n != NOPROFILE:
            x = np.linspace(-1.0, 1.0, NPRF)
            amp = rng.uniform(50, 3000)
            mean = amp * np.exp(-0.5 * (x / 0.18) ** 2) + rng.uniform(5, 40)
            rec["counts"] = [int(c) for c in rng.poisson(mean)]
            rec["scale"] = 1.0 if n % 4 else 2.0
            rec["limb"] = (omega - 0.6, omega + 0.6)
            rec["lima"] = (omega - 0.7, omega + 0.7)
        records.append(rec)

    # The edits: record 3 once (with the rounding cases), record 9 twice.
    c3 = np.array(records[2]["counts"], dtype=float)
    e3 = c3.copy()
    e3[17:23] = np.linspace(c3[17], c3[22], 6) + 0.25
    e3[0] = 2.5
    e3[1] = -0.5
    c9 = np.array(records[8]["counts"], dtype=float)
    e9a = c9.copy()
    e9a[19] = c9[19] * 0.5
    e9b = c9.copy()
    e9b[10:30] = 0.75 * c9[10:30]
    edits = {"edit3": e3, "edit9a": e9a, "edit9b": e9b}
    kept = {k: [nint(v) for v in e] for k, e in edits.items()}

    head = ["import_report_begin", "imported from profiles.dat", "  Kuma point detector, 30 reflections",
            "import_report_end"]
    with open(os.path.join(OUT, "profiles.m95"), "w") as f:
        for l in head:
            f.write(l + "\n")
        for r in records:
            prof = "counts" in r
            # The diffractometer's own intensities differ from the integration of the counts.
            ri, rs = (1.5 * bpb(r["counts"], NBKG, r["scale"])[0], 7.0) if prof else (321.5, 12.25)
            f.write("%6d%4d%4d%4d%7.2f%7.2f%7.2f%7.2f%s%s%10.3f%2d%2d\n" % (
                r["n"], *r["h"], r["phi"], r["chi"], r["omega"], r["theta"], e15(ri), e15(rs), 1.0, 1, 1))
            f.write(e15(1.0) + e15(1.0) + "".join("%8.4f" % v for v in [0.1, 0, 0, 0, 0, 0, 0, 0]) + "\n")
            if not prof:
                continue
            f.write("  prof0" + "".join("%7.2f" % v for v in (*r["lima"], *r["limb"], r["scale"])) +
                    "%5d%5d%5d\n" % (NPRF, NBKG, 1))
            c = r["counts"]
            for i in range(0, NPRF, 15):
                f.write("  prof1" + "".join("%6d" % v for v in c[i:i + 15]) + "\n")

    # UB: B of Busing & Levy, Acta Cryst. 22 (1967) 457, turned by a fixed rotation.
    a, b, c, al, be, ga = CELL
    rc = cell.reciprocal()
    ar, br, cr = rc.a, rc.b, rc.c
    alr, ber = math.radians(rc.alpha), math.radians(rc.beta)
    B = np.array([[ar, br * math.cos(math.radians(rc.gamma)), cr * math.cos(ber)],
                  [0, br * math.sin(math.radians(rc.gamma)), -cr * math.sin(ber) * math.cos(math.radians(al))],
                  [0, 0, 1 / c]])
    t1, t2 = math.radians(25.0), math.radians(-40.0)
    Rz = np.array([[math.cos(t1), -math.sin(t1), 0], [math.sin(t1), math.cos(t1), 0], [0, 0, 1]])
    Rx = np.array([[1, 0, 0], [0, math.cos(t2), -math.sin(t2)], [0, math.sin(t2), math.cos(t2)]])
    UB = Rz @ Rx @ B
    r7 = records[6]
    v = UB @ np.array(r7["h"], dtype=float)
    chi = math.atan2(v[2], math.hypot(v[0], v[1]))
    phi = math.atan2(-v[0], v[1])
    th = math.asin(0.5 * LAMBDA * np.linalg.norm(v))
    # The angles of record 7 as the file rounds them (f7.2).
    a1, a3, a4 = (round(r7[k], 2) for k in ("phi", "omega", "theta"))
    expected = a4 + math.degrees(th) + math.degrees(math.asin(-math.sin(math.radians(a1) - phi) * math.cos(chi))) - a3

    with open(os.path.join(OUT, "profiles_ref.txt"), "w") as f:
        f.write("# made by tools/ref/profiles_numpy.py (gemmi %s, numpy %s)\n" % (gemmi.__version__, np.__version__))
        f.write("lambda %.5f\n" % LAMBDA)
        s7 = 0.5 * math.sqrt(cell.calculate_1_d2(list(r7["h"])))
        f.write("rec7 %d %d %d %.8f %.8f\n" % (*r7["h"], s7, math.degrees(math.asin(LAMBDA * s7))))
        f.write("counts7 " + " ".join("%d" % x for x in r7["counts"]) + "\n")
        for k, e in edits.items():
            f.write(k + " " + " ".join("%.2f" % x for x in e) + "\n")
            f.write(k + "kept " + " ".join("%d" % x for x in kept[k]) + "\n")
        for r in records:
            if "counts" not in r:
                continue
            y = kept["edit3"] if r["n"] == 3 else kept["edit9b"] if r["n"] == 9 else r["counts"]
            ri, rs = bpb(y, NBKG, r["scale"])
            f.write("bpb %d %.6f %.6f\n" % (r["n"], ri, rs))
        f.write("ub " + " ".join("%.10f" % x for x in UB.flatten()) + "\n")
        f.write("expected7 %.6f\n" % expected)


if __name__ == "__main__":
    main()
