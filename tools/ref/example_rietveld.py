#!/usr/bin/python3
"""Rutile TiO2 on a laboratory diffractometer, Cu K alpha1/alpha2, for the Rietveld example.

Writes into examples/powder-rietveld/ (the reference figures into tests/data/ref/example_rietveld.txt):
  rutile.dat        the pattern: 2theta 20 to 110 degrees in steps of 0.02, integer counts
                    (two columns, no s.u.: the program takes sigma = sqrt(count))
  rutile.m50        basic data: P4_2/mnm, the start cell, Cu Ka1/Ka2, powder, it1992 form
                    factors with f' and f" at Cu Ka1
  rutile.m40        the start model (scale, O x, Uiso off the truth), keys of scale, x, y of O1
                    and both Uiso set
  rutile.m41        the start powder parameters (zero, background, cell, profile), all keyed
  reference.txt     the truth, the R factors of the true model against the counts, and the
                    weighted least-squares fit of every parameter (scipy) from the start
The pattern model is described in powdersim.py. Deterministic (seed 1605).
Run: /usr/bin/python3 tools/ref/example_rietveld.py
"""
import math
import os
import sys

import numpy as np
from scipy.optimize import least_squares

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.join(TOP, "examples", "powder-rietveld")
REF = os.path.join(TOP, "tests", "data", "ref", "example_rietveld")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import powdersim as ps  # noqa: E402

LAMS = [(ps.CU_KA1, 1.0), (ps.CU_KA2, ps.CU_RATIO)]
TH2 = np.round(np.arange(20.0, 110.0 + 1e-9, 0.02), 2)
CUTOFF = 8.0
SEED = 1605
# name, value: the parameters of the fit in this order
TRUTH = dict(scale=1.0, a=4.5937, c=2.9587, x_O=0.30479, U_Ti=0.0058, U_O=0.0075, zero=2.0,
             B0=150.0, B1=-40.0, B2=20.0, GU=8.0, GV=-4.0, GW=6.0, LX=3.0, LY=2.0)
# The start: the profile terms those of the instrument as a standard would give them.
START = dict(scale=0.9, a=4.5990, c=2.9550, x_O=0.3000, U_Ti=0.0100, U_O=0.0100, zero=0.0,
             B0=130.0, B1=0.0, B2=0.0, GU=6.0, GV=-3.0, GW=7.0, LX=2.5, LY=1.5)
NAMES = list(TRUTH)
OCC = {"Ti1": 2 / 16, "O1": 4 / 16}


def model(p):
    atoms = [("Ti1", "Ti", (0.0, 0.0, 0.0), p["U_Ti"]), ("O1", "O", (p["x_O"], p["x_O"], 0.0), p["U_O"])]
    cell = (p["a"], p["a"], p["c"], 90, 90, 90)
    return ps.structure(cell, "P 42/m n m", atoms, ps.CU_KA1), atoms, cell


def calc(p, th2=TH2):
    xs = model(p)[0]
    dmin = ps.CU_KA2 / (2.0 * math.sin(math.radians(0.5 * th2[-1]) + 0.02))
    refl = ps.reflections(xs, dmin)
    return ps.calculate(th2, refl, LAMS, p["scale"], (p["GU"], p["GV"], p["GW"], p["LX"], p["LY"]), p["zero"],
                        [p["B0"], p["B1"], p["B2"]], CUTOFF) + (refl,)


def main():
    # The scale of the truth: the strongest count near 25 000.
    yc, yb, refl = calc(TRUTH)
    TRUTH["scale"] = round(math.sqrt(25000.0 / (yc - yb).max()), 4)
    START["scale"] = round(0.9 * TRUTH["scale"], 4)
    yc, yb, refl = calc(TRUTH)
    rng = np.random.default_rng(SEED)
    yo = rng.poisson(yc).astype(float)
    ps.write_xy(os.path.join(HERE, "rutile.dat"), TH2, yo.astype(int))

    xs, atoms, cell = model(TRUTH)
    s0 = dict(START)
    xs0, atoms0, cell0 = model(s0)
    with open(os.path.join(HERE, "rutile.m50"), "w") as f:
        f.write(ps.m50("Rutile TiO2, Cu Ka1 and Ka2", LAMS, xs0, cell0, "P42/mnm", 136, 4, "P", ["Ti", "O"],
                       ps.CU_KA1, 2))
    with open(os.path.join(HERE, "rutile.m40"), "w") as f:
        f.write(ps.m40(s0["scale"], atoms0, {"Ti": 1, "O": 2}, OCC, scalekey=True,
                       atomkeys={"Ti1": [0, 0, 0, 0, 1], "O1": [0, 1, 1, 0, 1]}))
    # Every parameter of the fit keyed: the program ties y to x of O1 itself.
    keys = dict(zero=1, bckg=1, cell=[1, 1, 1, 0, 0, 0], gauss=[1, 1, 1], lorentz=[1, 1])
    with open(os.path.join(HERE, "rutile.m41"), "w") as f:
        f.write(ps.m41(s0["zero"], [s0["B0"], s0["B1"], s0["B2"]], cell0,
                       (s0["GU"], s0["GV"], s0["GW"], s0["LX"], s0["LY"]), CUTOFF, keys))

    rtrue = ps.rfactors(yo, yc, yb)
    rnoise = ps.rfactors(yo, yc, yb, 0)

    # Weighted least squares of every parameter from the start (w = 1/y_obs).
    w = 1.0 / np.sqrt(yo)
    scales = np.array([abs(TRUTH[n]) * 0.01 if TRUTH[n] != 0 else 0.01 for n in NAMES])

    def residual(v):
        p = dict(zip(NAMES, v * scales))
        return (yo - calc(p)[0]) * w

    # The minimum, sought from the truth; then from the start, to see that it leads there.
    fit = least_squares(residual, np.array([TRUTH[n] for n in NAMES]) / scales, method="lm", x_scale="jac",
                        xtol=1e-12, ftol=1e-12)
    best = dict(zip(NAMES, fit.x * scales))
    fit0 = least_squares(residual, np.array([START[n] for n in NAMES]) / scales, method="trf", x_scale="jac",
                         xtol=1e-12, ftol=1e-12)
    fromstart = dict(zip(NAMES, fit0.x * scales))
    ycb, ybb, _ = calc(best)
    rbest = ps.rfactors(yo, ycb, ybb, len(NAMES))
    jac = fit.jac / scales
    cov = np.linalg.inv(jac.T @ jac) * rbest["GOF"] ** 2
    su = dict(zip(NAMES, np.sqrt(np.diag(cov))))

    out = ["# make_rietveld.py: rutile.dat, Cu Ka1 1.540560 / Ka2 1.544390 A (ratio 0.5), 2th 20-110 step 0.02",
           "# %d points, %d reflections (merged) up to 110 degrees, seed %d" % (len(TH2), len(refl), SEED),
           "# program names: scale = m40 scale; a, c = cell (m41); x_O = x = y of O1 (4f); U_Ti, U_O = Uiso;",
           "# zero = shift (centidegrees); B0..B2 = Legendre background; GU, GV, GW (centideg^2),",
           "# LX, LY (centideg) = the pseudo-Voigt terms U, V, W, X, Y; profile cutoff %g FWHM" % CUTOFF,
           "# name truth start fitted s.u.(fit)"]
    for n in NAMES:
        out.append("param %-6s %12.6f %12.6f %12.6f %10.6f" % (n, TRUTH[n], START[n], best[n], su[n]))
    same = all(abs(fromstart[n] - best[n]) <= 0.01 * su[n] + 1e-9 for n in NAMES)
    out.append("# the fit from the start values ends %s (largest |difference|/s.u. %.3g)" % (
        "at the same minimum" if same else "elsewhere", max(abs(fromstart[n] - best[n]) / su[n] for n in NAMES)))
    out.append("# Biso = 8 pi^2 Uiso: Ti %.4f, O %.4f (truth)" % (8 * math.pi**2 * TRUTH["U_Ti"],
                                                                 8 * math.pi**2 * TRUTH["U_O"]))
    for label, r in (("true model", rtrue), ("least-squares fit", rbest)):
        out.append("R %-18s Rp %.3f Rwp %.3f cRp %.3f cRwp %.3f Rexp %.3f GOF %.4f N %d" % (
            label, r["Rp"], r["Rwp"], r["cRp"], r["cRwp"], r["Rexp"], r["GOF"], r["N"]))
    out.append("# the true model's Rexp counts no parameter; the fit's counts %d" % len(NAMES))
    out.append("# reflections: h k l multiplicity |F|^2 (truth, with f' f\") 2theta(Ka1)")
    for d, hkl, m, f2 in refl:
        s = ps.CU_KA1 / (2 * d)
        if s < 1:
            out.append("refl %d %d %d %d %.4f %.4f" % (hkl + (m, f2, 2 * math.degrees(math.asin(s)))))
    with open(REF + ".txt", "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out[:30]))


if __name__ == "__main__":
    main()
