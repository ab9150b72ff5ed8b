#!/usr/bin/python3
"""A (3+1)-dimensional structure for batch refinements of modulation amplitudes, with its
reflections simulated by an integral of our own (numpy, nothing shared with the program).

Superspace group P-1(abg)0 (x1,x2,x3,x4 and -x1,-x2,-x3,-x4), q = (0.21, 0.13, 0.37), three
atoms with isotropic U and one harmonic position wave each: u(x4) = S sin(2 pi x4) +
C cos(2 pi x4).  The structure factor of (h, k, l, m) is

  F = sum over atoms and the two operators (R, tau) of
      f(s) exp(-8 pi^2 U s^2) * integral_0^1 exp(2 pi i H.(R X(x4) + tau)) dx4,

X(x4) = (x + u(x4), x4 + q.u(x4)) (so that u enters with h a* + k b* + l c* + m q), H = (h, k, l, m), s = |h a* + k b* + l c* + m q| / 2, f the
Gaussian form factor of the basic data (cctbx's it1992 coefficients), the integral a
2000-point rectangle rule (exact for periodic integrands up to order 2000).  I = |F|^2 with
sigma(I) = 0.03 I + 2 and Gaussian noise of that sigma (seed 5), main reflections and
satellites |m| <= 2, sin(theta)/lambda <= 0.5, one of each Friedel pair.

Writes tests/data/refine/mod31r/: s.m50 (with a refine block), s.m91, s.m40 with the wave
amplitudes perturbed (true values + 0.004, alternating sign), and true.txt: one line per atom,
its name and the six true amplitudes (sin x y z, cos x y z). The parameter file holds B = 8 pi^2 U.
Run: /usr/bin/python3 tools/ref/modrefine_fixture.py"""
import itertools
import math
import os
import sys

import numpy as np
from cctbx import uctbx
from cctbx.eltbx import xray_scattering

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dist_fixtures as df  # noqa: E402
import dist_modulated as dm  # noqa: E402

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
out = os.path.join(top, "tests", "data", "refine", "mod31r")
CELL = dm.CELL
Q = dm.Q
# name, type, x, U, sin, cos amplitudes of the position wave
ATOMS = [
    ("Fe1", "Fe", (0.10, 0.20, 0.30), 0.010, (0.012, -0.008, 0.010), (0.006, 0.011, -0.004)),
    ("O1", "O", (0.28, 0.15, 0.41), 0.015, (0.015, 0.010, -0.012), (-0.007, 0.009, 0.013)),
    ("O2", "O", (0.02, 0.41, 0.18), 0.015, (-0.010, 0.014, 0.008), (0.012, -0.006, 0.009)),
]
OPS = [(np.eye(4), np.zeros(4)), (-np.eye(4), np.zeros(4))]
SMAX = 0.5
NPOINTS = 2000
SHIFT = 0.004


def m50():
    """The basic data of the distance tests' mod31 (same cell, q and group) with a refine block."""
    basic = dm.m50()
    basic = ["title mod31r, simulated for the modulated refinement"] + basic[1:basic.index("end") + 1]
    return basic + ["*" * 79, "refine", "title", "cycles 8 fsquare 1", "end"]


def m40(perturbed):
    lines = ["%5d%5d%5d%5d" % (len(ATOMS), 0, 1, 0)] + df.M40_HEAD
    su = []
    for k, (name, t, x, u, sn, cs) in enumerate(ATOMS):
        amp = np.array(sn + cs)
        if perturbed:
            amp = amp + SHIFT * np.array([1 if (j + k) % 2 == 0 else -1 for j in range(6)])
        lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      000%3d%3d%3d" % (name, 1 if t == "Fe" else 2, 1, 1.0,
                                                                             *x, 0, 1, 0))
        lines.append("%9.6f 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000" % (8 * math.pi ** 2 * u))
        lines.append("".join("%9.6f" % v for v in amp) + "      000000")
        lines.append(" 0.000000")
        su.append("%-8s          %9.6f%9.6f%9.6f%9.6f" % (name, 0.0, 0.0, 0.0, 0.0))
        su.append(" 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000")
        su.append("".join("%9.6f" % 0.0 for _ in range(6)))
        su.append(" 0.000000")
    return lines + su


def formfactor(t, s):
    g = xray_scattering.it1992(t).fetch()
    return sum(a * math.exp(-b * s * s) for a, b in zip(g.array_of_a(), g.array_of_b())) + g.c()


def stol(h, gstar):
    d = np.array(h[:3], dtype=float) + h[3] * Q
    return math.sqrt(d @ gstar @ d) / 2


def structure_factor(h, s):
    hv = np.array(h, dtype=float)
    x4 = np.arange(NPOINTS) / NPOINTS
    f = 0j
    for name, t, x, u, sn, cs in ATOMS:
        disp = np.outer(np.sin(2 * math.pi * x4), sn) + np.outer(np.cos(2 * math.pi * x4), cs)
        # points of the atom's string in superspace: (x + u, x4 + q.u)
        X = np.hstack([np.array(x) + disp, (x4 + disp @ Q)[:, None]])
        for r, tau in OPS:
            phase = 2 * math.pi * ((X @ r.T + tau) @ hv)
            f += formfactor(t, s) * math.exp(-8 * math.pi ** 2 * u * s * s) * np.exp(1j * phase).mean()
    return f


def main():
    os.makedirs(out, exist_ok=True)
    uc = uctbx.unit_cell(CELL)
    g = np.array(uc.reciprocal().metrical_matrix())
    gstar = np.array([[g[0], g[3], g[4]], [g[3], g[1], g[5]], [g[4], g[5], g[2]]])
    rng = np.random.default_rng(5)
    rows = []
    for h in itertools.product(range(-6, 7), range(-7, 8), range(-8, 9), range(-2, 3)):
        if not any(h) or next(v for v in h if v != 0) < 0:
            continue
        s = stol(h, gstar)
        if s > SMAX:
            continue
        f = structure_factor(h, s)
        i = abs(f) ** 2
        sig = 0.03 * i + 2
        rows.append("%4d%4d%4d%4d%9.1f%9.1f%2d%2d%2d%8.4f" % (*h, i + sig * rng.standard_normal(), sig, 1, 0, 1, 0.0))
    with open(os.path.join(out, "s.m91"), "w") as fh:
        fh.write("\n".join(rows) + "\n")
    with open(os.path.join(out, "s.m50"), "w") as fh:
        fh.write("\n".join(m50()) + "\n")
    with open(os.path.join(out, "s.m40"), "w") as fh:
        fh.write("\n".join(m40(True)) + "\n")
    with open(os.path.join(out, "true.txt"), "w") as fh:
        for name, t, x, u, sn, cs in ATOMS:
            fh.write(name + " " + " ".join("%.6f" % v for v in sn + cs) + "\n")
    print(len(rows), "reflections")


if __name__ == "__main__":
    main()
