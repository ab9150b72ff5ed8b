#!/usr/bin/python3
"""Simulated powder patterns for the tests of the powder profile pass.

Writes tests/data/refine/powderpass_ref.txt with one block per pattern:
  pattern NAME
  lambda L1 L2 RATIO            Cu K alpha1/alpha2 (RATIO 0: one line only)
  range TH2MIN TH2MAX STEP
  zero Z                        peak shift in hundredths of a degree (peak at 2theta - 0.01 Z)
  background B1 B2              y_b = B1 P0(x) + B2 P1(x), x = -1..1 over the range (Legendre)
  scale S                       the file scale; intensities carry (0.01 S)^2
  phase P SYMBOL a b c al be ga U V W X Y CUTOFF FRACTION
  refl h k l MULT F2 PHASE      |F|^2 from cctbx, multiplicity of the merged set, by 2theta
  point 2THETA YO YC SIGMA      YC the noise-free profile, YO with N(0,1) sqrt(YC) noise
  end
F^2: cctbx xray.structure.structure_factors (its default n_gaussian form factors, no dispersion) of the
model, d_min at the pattern's end. Profile: y = y_b + sum over reflections and lines of
s F^2 f m Lp P(x): Lp = (1 + cos^2 2theta)/(sin^2 theta cos theta) (no monochromator),
the second line times RATIO; P the pseudo-Voigt of Thompson, Cox & Hastings, J. Appl. Cryst.
20 (1987) 79 (eqs. 2, 3) normalised per radian of 2theta, GammaG = sqrt(8 ln 2 sigma^2),
sigma^2 = k^2 (U tan^2 + V tan + W), GammaL = k (X / cos + Y tan), k = 0.01 pi/180, taken
within CUTOFF Gamma of the peak at 2theta - 0.01 Z degrees.
Run: /usr/bin/python3 tools/ref/powderpass_ref.py
"""
import math
import os

import numpy as np
from cctbx import crystal, xray, miller
from cctbx.array_family import flex

from pseudovoigt import pseudovoigt, tch

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "refine", "powderpass_ref.txt")
K = 0.01 * math.pi / 180.0
L1, L2, RATIO = 1.540560, 1.544390, 0.5


def si():
    cs = crystal.symmetry(unit_cell=(5.431, 5.431, 5.431, 90, 90, 90), space_group_symbol="F d -3 m :1")
    sc = flex.xray_scatterer([xray.scatterer("Si1", site=(0, 0, 0), b=0.5)])
    return xray.structure(crystal_symmetry=cs, scatterers=sc)


def monoclinic():
    cs = crystal.symmetry(unit_cell=(5.21, 6.13, 7.32, 90, 101.3, 90), space_group_symbol="P 1 21/c 1")
    atoms = [("C1", (0.11, 0.23, 0.31), 1.2), ("O1", (0.37, 0.08, 0.19), 1.5),
             ("O2", (0.21, 0.41, 0.07), 1.4), ("N1", (0.43, 0.33, 0.41), 1.3)]
    sc = flex.xray_scatterer([xray.scatterer(n, site=s, b=b) for n, s, b in atoms])
    return xray.structure(crystal_symmetry=cs, scatterers=sc)


def reflections(structure, phase, dmin):
    ms = miller.build_set(structure.crystal_symmetry(), anomalous_flag=False, d_min=dmin)
    ms = ms.sort(by_value="resolution")
    f = structure.structure_factors(d_min=dmin, algorithm="direct").f_calc()
    f = f.common_set(ms)
    mult = ms.multiplicities().data()
    d = ms.d_spacings().data()
    out = []
    for i, hkl in enumerate(ms.indices()):
        f2 = abs(f.data()[i]) ** 2
        out.append((d[i], hkl, int(mult[i]), f2, phase))
    return out


def simulate(name, phases, th2, zero, bckg, scale, seed, lam2=True):
    s = (0.01 * scale) ** 2
    lams = [(L1, 1.0), (L2, RATIO)] if lam2 else [(L1, 1.0)]
    dmin = L2 / (2.0 * math.sin(math.radians(0.5 * th2[-1]) + 0.01))
    refl = []
    for p, ph in enumerate(phases, start=1):
        refl += reflections(ph["structure"], p, dmin)
    refl.sort(key=lambda r: -r[0])
    x = np.radians(th2)
    y = bckg[0] + bckg[1] * (2.0 * (th2 - th2[0]) / (th2[-1] - th2[0]) - 1.0)
    kept = []
    for d, hkl, mult, f2, p in refl:
        ph = phases[p - 1]
        U, V, W, X, Y, cutoff, frac = ph["U"], ph["V"], ph["W"], ph["X"], ph["Y"], ph["cutoff"], ph["fraction"]
        if lams[-1][0] / (2.0 * d) > 0.99999:
            continue
        kept.append((hkl, mult, f2, p))
        for lam, ratio in lams:
            sth = lam / (2.0 * d)
            th = math.asin(sth)
            lp = (1.0 + math.cos(2 * th) ** 2) / (sth**2 * math.cos(th))
            yc = s * f2 * frac * mult * lp * ratio
            t = math.tan(th)
            sig2 = K * K * (U * t * t + V * t + W)
            gg = math.sqrt(8.0 * math.log(2.0) * sig2)
            gl = K * (X / math.cos(th) + Y * t)
            gamma, eta = tch(gg, gl)
            shift = K * zero
            centre = 2 * th - shift
            reach = cutoff * gamma
            inside = (x >= centre - reach) & (x <= centre + reach)
            y[inside] += yc * pseudovoigt(x[inside] - 2 * th + shift, gamma, eta)
    rng = np.random.default_rng(seed)
    yo = y + rng.standard_normal(len(y)) * np.sqrt(y)
    lines = ["pattern " + name]
    lines.append("lambda %.6f %.6f %.3f" % (L1, L2 if lam2 else L1, RATIO if lam2 else 0.0))
    lines.append("range %.4f %.4f %.4f" % (th2[0], th2[-1], th2[1] - th2[0]))
    lines.append("zero %.6f" % zero)
    lines.append("background %.6f %.6f" % bckg)
    lines.append("scale %.8f" % scale)
    for p, ph in enumerate(phases, start=1):
        uc = ph["structure"].unit_cell().parameters()
        lines.append("phase %d %s %s %.4f %.4f %.4f %.4f %.4f %.4f %.4f" % (
            p, ph["symbol"], " ".join("%.5f" % v for v in uc), ph["U"], ph["V"], ph["W"], ph["X"], ph["Y"],
            ph["cutoff"], ph["fraction"]))
    for hkl, mult, f2, p in kept:
        lines.append("refl %d %d %d %d %.6e %d" % (hkl[0], hkl[1], hkl[2], mult, f2, p))
    for t, o, c in zip(th2, yo, y):
        lines.append("point %.4f %.6e %.6e %.6e" % (t, o, c, math.sqrt(max(c, 1.0))))
    lines.append("end")
    return lines


def main():
    th2 = np.round(np.arange(25.0, 75.0 + 1e-9, 0.02), 4)
    sip = dict(structure=si(), symbol="Fd-3m", U=6.0, V=-2.0, W=3.0, X=1.5, Y=0.5, cutoff=8.0, fraction=1.0)
    text = simulate("si", [sip], th2, 5.0, (150.0, 30.0), 0.6, 1)
    th2b = np.round(np.arange(20.0, 60.0 + 1e-9, 0.02), 4)
    si2 = dict(sip, fraction=0.6)
    mono = dict(structure=monoclinic(), symbol="P21/c", U=4.0, V=0.0, W=4.0, X=2.0, Y=0.0, cutoff=8.0,
                fraction=0.4)
    text += simulate("twophase", [si2, mono], th2b, 5.0, (200.0, 40.0), 0.9, 2)
    with open(out, "w") as f:
        f.write("# tools/ref/powderpass_ref.py: simulated powder patterns (cctbx F^2)\n")
        f.write("\n".join(text) + "\n")


if __name__ == "__main__":
    main()
