#!/usr/bin/python3
"""Reference of riding methyl hydrogens on a modulated carbon, with numpy and gemmi.

(3+1) structure, P1 superspace, cell 8 9 10 90 95 90, q = (0.31, 0, 0.27), one positional
wave (kw 1) on C1 (central), N1 (neighbour) and O1 (anchor); keep hydro tetrahed, d 0.96,
torsion 60 (eclipsed at 0 with the anchor, right hand about N1 -> C1).

Cases written to tests/data/editm40/newh_modulated_numpy.txt:
  exact   small waves (half the listed amplitudes): at t = k/50 (k 0..49) the hydrogens placed on C1(t), N1(t), O1(t)
          in Cartesian space (gemmi orthogonalisation), fractional: t x1 y1 z1 .. z3
  crenel  waves ten times larger, O1 a crenel (centre 0.2, width 0.6): the least-squares
          fit of 1, sin, cos of 2 pi (q.x(C1) + t) over the 90 grid points t = (g-1)/90
          where O1 is present, shifted to each hydrogen's q.x: per hydrogen x(3) sin(3) cos(3)
  full    the same waves without crenel, the same fit over all 90 points
Run:  /usr/bin/python3 tools/ref/newh_modulated_numpy.py
"""
import math
import os

import gemmi
import numpy as np

cell = gemmi.UnitCell(8.0, 9.0, 10.0, 90.0, 95.0, 90.0)
O = np.array(cell.orth.mat.tolist())
Oi = np.linalg.inv(O)
q = np.array([0.31, 0.0, 0.27])
d, tors = 0.96, 60.0
atoms = {
    "C1": (np.array([0.30, 0.25, 0.40]), np.array([0.0006, -0.0004, 0.0005]), np.array([-0.0003, 0.0005, 0.0002])),
    "N1": (np.array([0.45, 0.30, 0.45]), np.array([0.0004, 0.0006, -0.0003]), np.array([0.0005, -0.0002, 0.0004])),
    "O1": (np.array([0.55, 0.42, 0.40]), np.array([-0.0005, 0.0003, 0.0006]), np.array([0.0002, 0.0004, -0.0005])),
}


def position(name, t, scale):
    x, us, uc = atoms[name]
    a = 2 * math.pi * (q @ x + t)
    return x + scale * (math.sin(a) * us + math.cos(a) * uc)


def methyl(c, n, anchor):
    """Three hydrogens on c, fractional, from Cartesian geometry."""
    C, N, A = O @ c, O @ n, O @ anchor
    z = (C - N) / np.linalg.norm(C - N)
    w = A - N
    x = w - (w @ z) * z
    x /= np.linalg.norm(x)
    y = np.cross(z, x)
    out = []
    for j in range(3):
        phi = math.radians(tors + 120.0 * j)
        v = d * (math.sqrt(8.0) / 3.0 * (math.cos(phi) * x + math.sin(phi) * y) + z / 3.0)
        out.append(Oi @ (C + v))
    return out


def reduced(v):
    v -= math.floor(v)
    return v - 1.0 if v > 0.5 else v


def fit(scale, crenel):
    qc = q @ atoms["C1"][0]
    rows, ys = [], []
    for g in range(90):
        t = g / 90.0
        if crenel:
            tau = q @ atoms["O1"][0] + t
            if abs(reduced(tau - 0.2)) > 0.3:
                continue
        hs = methyl(position("C1", t, scale), position("N1", t, scale), position("O1", t, scale))
        a = 2 * math.pi * (qc + t)
        rows.append([1.0, math.sin(a), math.cos(a)])
        ys.append(np.concatenate(hs))
    sol, *_ = np.linalg.lstsq(np.array(rows), np.array(ys), rcond=None)
    out = []
    for j in range(3):
        x = sol[0, 3 * j:3 * j + 3]
        s, c = sol[1, 3 * j:3 * j + 3], sol[2, 3 * j:3 * j + 3]
        a = 2 * math.pi * (q @ x - qc)
        out.append(np.concatenate([x, math.sin(a) * c + math.cos(a) * s, math.cos(a) * c - math.sin(a) * s]))
    return out


here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, "..", "..", "tests", "data", "editm40", "newh_modulated_numpy.txt")
with open(path, "w") as f:
    f.write("# written by tools/ref/newh_modulated_numpy.py\n")
    f.write("exact\n")
    for k in range(50):
        t = k / 50.0
        hs = methyl(position("C1", t, 0.5), position("N1", t, 0.5), position("O1", t, 0.5))
        # the bond and angle checked by gemmi on the Cartesian positions
        C = gemmi.Position(*(O @ position("C1", t, 0.5)))
        H = [gemmi.Position(*(O @ h)) for h in hs]
        assert abs(C.dist(H[0]) - d) < 1e-9
        assert abs(math.degrees(gemmi.calculate_angle(H[0], C, H[1])) - 109.4712206) < 1e-6
        f.write("%.3f " % t + " ".join("%.9f" % v for h in hs for v in h) + "\n")
    for name, crenel in (("crenel", True), ("full", False)):
        f.write(name + "\n")
        for h in fit(10.0, crenel):
            f.write(" ".join("%.9f" % v for v in h) + "\n")
