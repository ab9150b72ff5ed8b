#!/usr/bin/python3
"""Noise-free NaCl powder patterns for the Le Bail tests, with cctbx structure factors.

NaCl (Fm-3m, a = 5.64 A, Na 0 0 0, Cl 1/2 1/2 1/2, Uiso 0.01, it1992 form factors), Cu Ka1
and the Ka1/Ka2 doublet (ratio 0.5). A point at 2theta t holds
  y(t) = 50 + S sum_k F2_k m_k Lp(theta_k) G(t - 2theta_k),
with the multiplicity m_k of cctbx, Lp = (1 + cos^2 2theta)/(sin^2 theta cos theta) and G the
normalised Gaussian of full width Gamma = 2.35482 sqrt(W) hundredths of a degree (W = 18, per
radian of 2theta), the peak shapes the refinement's profile functions use; S puts the highest
point 1e5 above the background.
Writes tests/data/powder/lebail/: nacl_ka1.m92, nacl_doublet.m92 (2theta, count, s.u.) and
nacl_ref.txt (h k l, multiplicity, 2theta of Ka1, F2 scaled so that the strongest is 10000).
Run: /usr/bin/python3 tools/ref/lebail_pattern.py
"""
import math
import os

import numpy as np
from cctbx import crystal, miller, xray
from cctbx.array_family import flex

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "powder", "lebail")
KA1, KA2, RATIO = 1.540562, 1.544390, 0.5
W = 18.0
K = 0.01 * math.pi / 180.0
BACKGROUND = 50.0
FIRST, LAST, STEP = 20.0, 100.0, 0.02


def reflections():
    cs = crystal.symmetry(unit_cell=(5.64, 5.64, 5.64, 90, 90, 90), space_group_symbol="F m -3 m")
    sc = flex.xray_scatterer([xray.scatterer("Na", (0, 0, 0), u=0.01),
                              xray.scatterer("Cl", (0.5, 0.5, 0.5), u=0.01)])
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    xs.scattering_type_registry(table="it1992")
    ms = miller.build_set(cs, anomalous_flag=False, d_min=KA1 / (2 * math.sin(math.radians(55.0))))
    fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    f2 = fc.as_intensity_array().data()
    mult = ms.multiplicities().data()
    d = ms.d_spacings().data()
    out = []
    for i, h in enumerate(ms.indices()):
        out.append((tuple(h), int(mult[i]), float(f2[i]), float(d[i])))
    out.sort(key=lambda r: -r[3])
    return out


def gauss(x):
    gamma = 2.35482 * math.sqrt(K * K * W)
    s2 = gamma * gamma / 5.545177
    return 0.9394373 * np.exp(-x * x / (2 * s2)) / gamma


def pattern(refl, lines):
    t = np.round(np.arange(FIRST, LAST + 0.5 * STEP, STEP), 4)
    y = np.zeros(t.shape)
    for h, m, f2, d in refl:
        for lam, weight in lines:
            x = lam / (2 * d)
            if x >= 1:
                continue
            th = math.asin(x)
            lp = (1 + math.cos(2 * th) ** 2) / (math.sin(th) ** 2 * math.cos(th))
            y += weight * f2 * m * lp * gauss(np.radians(t) - 2 * th)
    return t, BACKGROUND + y * (1.0e5 / y.max())


def write_m92(name, t, y):
    with open(os.path.join(OUT, name), "w") as f:
        for a, b in zip(t, y):
            f.write("%8.3f%14.3f%10.3f\n" % (a, b, math.sqrt(b)))
        f.write("     999\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    refl = reflections()
    write_m92("nacl_ka1.m92", *pattern(refl, [(KA1, 1.0)]))
    write_m92("nacl_doublet.m92", *pattern(refl, [(KA1, 1.0), (KA2, RATIO)]))
    top = max(r[2] for r in refl)
    with open(os.path.join(OUT, "nacl_ref.txt"), "w") as f:
        for h, m, f2, d in refl:
            tth = 2 * math.degrees(math.asin(KA1 / (2 * d)))
            f.write("%3d %3d %3d %3d %9.4f %12.4f\n" % (h + (m, tth, 1e4 * f2 / top)))


if __name__ == "__main__":
    main()
