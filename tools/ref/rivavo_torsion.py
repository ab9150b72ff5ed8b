#!/usr/bin/python3
"""The torsion angle Fe1 - O1 - O2#s2 - O3 of tests/data/dist/mod31 against t, for the torsion
graphs of the modulation-graph viewer.

mod31: superspace group P-1(abg)0 (x1..x4 and -x1..-x4, the second with internal block -1),
q = (0.21, 0.13, 0.37); Fe1, O1, O2 with one positional wave, O3 a crenel (centre 0.3, width
0.5) without positional waves. The image of operator R, Gamma lies at x' = R x; its point at t
at x4' = q.x' + t, the parent's internal coordinate x4 = Gamma^-1 x4', its displacement
R u(x4). tests/data/ref/rivavo_torsion.txt: per t = 0, 0.05, ..., 1 the line
  t tau present
with tau in degrees (gemmi.calculate_dihedral on the Cartesian positions) and present 1 when
all four atoms are there (O3 inside its crenel), else 0.
Run with /usr/bin/python3 from the top of the tree.
"""
import math
import os

import gemmi
import numpy as np

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CELL = (6.8, 7.9, 8.6, 90.0, 95.0, 90.0)
Q = np.array([0.21, 0.13, 0.37])
ATOMS = {
    "Fe1": ((0.10, 0.20, 0.30), (0.012, -0.008, 0.010), (0.006, 0.011, -0.004)),
    "O1": ((0.28, 0.15, 0.41), (0.015, 0.010, -0.012), (-0.007, 0.009, 0.013)),
    "O2": ((0.02, 0.41, 0.18), (-0.010, 0.014, 0.008), (0.012, -0.006, 0.009)),
    "O3": ((0.35, 0.30, 0.12), None, None),
}
CRENEL = (0.3, 0.5)
TORSION = [("Fe1", 1), ("O1", 1), ("O2", -1), ("O3", 1)]
NPTS = 21


def point(name, sign, t):
    x0, s, c = ATOMS[name]
    x = sign * np.array(x0)
    x4 = (Q @ x + t) / sign
    present = True
    u = np.zeros(3)
    if s is None:
        d = (x4 - CRENEL[0]) % 1.0
        d = d - 1.0 if d > 0.5 else d
        present = abs(d) < CRENEL[1] / 2
    else:
        u = np.array(s) * math.sin(2 * math.pi * x4) + np.array(c) * math.cos(2 * math.pi * x4)
    return x + sign * u, present


def main():
    uc = gemmi.UnitCell(*CELL)
    out = ["# t tau present"]
    for k in range(NPTS):
        t = k / (NPTS - 1)
        pos, here = [], True
        for name, sign in TORSION:
            p, ok = point(name, sign, t)
            pos.append(uc.orthogonalize(gemmi.Fractional(*p)))
            here = here and ok
        tau = math.degrees(gemmi.calculate_dihedral(*pos))
        out.append("%.4f %.6f %d" % (t, tau, 1 if here else 0))
    with open(os.path.join(top, "tests", "data", "ref", "rivavo_torsion.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
