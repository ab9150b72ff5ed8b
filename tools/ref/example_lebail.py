#!/usr/bin/python3
"""Corundum Al2O3 on a laboratory diffractometer with a primary monochromator (Cu K alpha1
only), for the Le Bail example.

Writes into examples/powder-lebail/ (the reference figures into tests/data/ref/example_lebail.txt):
  corundum.dat      the pattern: 2theta 20 to 110 degrees in steps of 0.02, integer counts
                    (two columns, no s.u.: the program takes sigma = sqrt(count))
  corundum.m50      basic data: R-3c (hexagonal axes), the start cell, Cu Ka1, powder
  corundum.m40      no atoms (a Le Bail decomposition needs none), scale 1
  corundum.m41      the start powder parameters: zero, background, a and c keyed, the profile
                    terms U, V, W, X, Y not (a second stage keys them)
  reference.txt     the truth, the R factors of the true model against the counts, and the
                    floor of a whole-pattern decomposition: every reflection's intensity fitted
                    freely (bounded below by 0, with the background) for the true cell, zero
                    and profile (scipy lsq_linear), which a Le Bail fit approaches
The intensities of the simulation come from the corundum structure (Al 12c z, O 18e x, cctbx
it1992 with f' f"); the pattern model is described in powdersim.py. Seed 1606.
Run: /usr/bin/python3 tools/ref/example_lebail.py
"""
import math
import os
import sys

import numpy as np
from scipy.optimize import lsq_linear

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.join(TOP, "examples", "powder-lebail")
REF = os.path.join(TOP, "tests", "data", "ref", "example_lebail")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import powdersim as ps  # noqa: E402

LAMS = [(ps.CU_KA1, 1.0)]
TH2 = np.round(np.arange(20.0, 110.0 + 1e-9, 0.02), 2)
CUTOFF = 8.0
SEED = 1606
TRUTH = dict(a=4.7589, c=12.9910, zero=-3.0, B=[90.0, -25.0, 12.0, -4.0], prof=(5.0, -2.5, 4.0, 2.5, 1.5))
START = dict(a=4.7620, c=12.9990, zero=0.0, B=[80.0, 0.0, 0.0, 0.0], prof=(4.0, -2.0, 5.0, 2.0, 1.0))
ATOMS = [("Al1", "Al", (0.0, 0.0, 0.35216), 0.0024), ("O1", "O", (0.30624, 0.0, 0.25), 0.0035)]


def structure(a, c):
    return ps.structure((a, a, c, 90, 90, 120), "R -3 c :H", ATOMS, ps.CU_KA1)


def main():
    xs = structure(TRUTH["a"], TRUTH["c"])
    dmin = ps.CU_KA1 / (2.0 * math.sin(math.radians(0.5 * TH2[-1]) + 0.02))
    refl = ps.reflections(xs, dmin)
    yc, yb = ps.calculate(TH2, refl, LAMS, 1.0, TRUTH["prof"], TRUTH["zero"], TRUTH["B"], CUTOFF)
    scale = round(math.sqrt(20000.0 / (yc - yb).max()), 4)
    yc, yb = ps.calculate(TH2, refl, LAMS, scale, TRUTH["prof"], TRUTH["zero"], TRUTH["B"], CUTOFF)
    rng = np.random.default_rng(SEED)
    yo = rng.poisson(yc).astype(float)
    ps.write_xy(os.path.join(HERE, "corundum.dat"), TH2, yo.astype(int))

    start = (START["a"], START["a"], START["c"], 90, 90, 120)
    xs0 = structure(START["a"], START["c"])
    with open(os.path.join(HERE, "corundum.m50"), "w") as f:
        f.write(ps.m50("Corundum Al2O3, Cu Ka1", LAMS, xs0, start, "R-3c", 167, 5, "R", ["Al", "O"], ps.CU_KA1, 6))
    with open(os.path.join(HERE, "corundum.m40"), "w") as f:
        f.write(ps.m40(1.0, [], {}, {}))
    # First stage: zero, background, a and c; the profile terms are keyed in a second stage.
    keys = dict(zero=1, bckg=1, cell=[1, 0, 1, 0, 0, 0], gauss=[0, 0, 0], lorentz=[0, 0])
    with open(os.path.join(HERE, "corundum.m41"), "w") as f:
        f.write(ps.m41(START["zero"], START["B"], start, START["prof"], CUTOFF, keys))

    rtrue = ps.rfactors(yo, yc, yb)
    # The decomposition floor: one free intensity per reflection (the Ka1 line), the background
    # terms free, for the true cell, zero and profile; weights 1/y_obs.
    peaks = ps.lines(refl, LAMS)
    cols = ps.profile_matrix(TH2, peaks, TRUTH["prof"], TRUTH["zero"], CUTOFF)
    x = 2.0 * (TH2 - TH2[0]) / (TH2[-1] - TH2[0]) - 1.0
    leg = [np.ones_like(x), x]
    for k in range(2, len(TRUTH["B"])):
        leg.append(((2 * k - 1) * x * leg[k - 1] - (k - 1) * leg[k - 2]) / k)
    A = np.hstack([cols, np.array(leg).T])
    w = 1.0 / np.sqrt(yo)
    nb = len(leg)
    lo = np.r_[np.zeros(cols.shape[1]), -np.inf * np.ones(nb)]
    sol = lsq_linear(A * w[:, None], yo * w, bounds=(lo, np.inf * np.ones(A.shape[1])), lsmr_tol="auto",
                     tol=1e-12)
    yfit = A @ sol.x
    ybfit = np.array(leg).T @ sol.x[-nb:]
    rfloor = ps.rfactors(yo, yfit, ybfit, A.shape[1])

    out = ["# make_lebail.py: corundum.dat, Cu Ka1 1.540560 A only, 2th 20-110 step 0.02, seed %d" % SEED,
           "# %d points, %d reflections (merged, R-3c hexagonal axes) up to 110 degrees" % (len(TH2), len(refl)),
           "# program names: a, c = cell (m41); zero = shift (centidegrees); B0..B3 = Legendre background;",
           "# GU, GV, GW (centideg^2), LX, LY (centideg) = pseudo-Voigt U, V, W, X, Y; cutoff %g FWHM" % CUTOFF,
           "# name truth start"]
    names = ["a", "c", "zero", "B0", "B1", "B2", "B3", "GU", "GV", "GW", "LX", "LY"]
    tv = [TRUTH["a"], TRUTH["c"], TRUTH["zero"]] + TRUTH["B"] + list(TRUTH["prof"])
    sv = [START["a"], START["c"], START["zero"]] + START["B"] + list(START["prof"])
    for n, t, s in zip(names, tv, sv):
        out.append("param %-5s %12.6f %12.6f" % (n, t, s))
    out.append("# the simulation's own scale (0.01 S)^2 with S = %.4f, atoms: %s" % (
        scale, ", ".join("%s %s U %.4f" % (n, "(%.5f %.5f %.5f)" % s, u) for n, e, s, u in ATOMS)))
    for label, r in (("true model", rtrue), ("decomposition floor", rfloor)):
        out.append("R %-20s Rp %.3f Rwp %.3f cRp %.3f cRwp %.3f Rexp %.3f GOF %.4f N %d" % (
            label, r["Rp"], r["Rwp"], r["cRp"], r["cRwp"], r["Rexp"], r["GOF"], r["N"]))
    out.append("# the floor's Rexp and GOF count %d parameters (%d intensities, %d background terms)" % (
        A.shape[1], cols.shape[1], nb))
    out.append("# reflections: h k l multiplicity |F|^2(truth) 2theta(Ka1, no zero shift) fitted (0.01 S)^2 |F|^2;")
    out.append("# then |F|^2 of the truth and of the fit, each relative to its strongest = 10000")
    ftrue = np.array([r[3] for r in refl])
    fit = sol.x[:len(refl)]
    for j, ((d, hkl, m, f2), (h2, th, mult, _, _)) in enumerate(zip(refl, peaks)):
        out.append("refl %d %d %d %d %.4f %.4f %.6f %.1f %.1f" % (hkl + (m, f2, 2 * math.degrees(th), fit[j],
                                                                       1e4 * f2 / ftrue.max(), 1e4 * fit[j] / fit.max())))
    with open(REF + ".txt", "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out[:22]))


if __name__ == "__main__":
    main()
