#!/usr/bin/python3
"""A (3+1)-dimensional structure for the modulation-graph values, and its functions against t.

Writes tests/data/rivavo/riv31/riv31.m50 and .m40: superspace group P-1(abg)0 (operators
x1,x2,x3,x4 and -x1,-x2,-x3,-x4, the second with internal block -1); Fe1 anisotropic with one
harmonic occupation, position and ADP wave; O1 isotropic with a crenel (centre 0.3, width 0.5)
and no other wave. tests/data/ref/rivavo_waves.txt: per reference ("Fe1", "Fe1#s2", "O1") and
per t = 0, 0.01, ..., 1 the line
  t occ x y z dx dy dz U11 U22 U33 Ueq
with the position x + R u, the displacement in A along a, b, c, U = R U(x4) R^T and Ueq by
cctbx (adptbx.u_star_as_u_iso). The image of operator R, Gamma follows the superspace rule:
its point at t lies at x4' = q.x' + t, the parent's internal coordinate x4 = Gamma^-1 x4'.
Run with /usr/bin/python3 from the top of the tree.
"""
import math
import os

import numpy as np
from cctbx import adptbx, uctbx
from cctbx.eltbx import xray_scattering

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
data = os.path.join(top, "tests", "data")
CELL = (6.8, 7.9, 8.6, 90.0, 95.0, 90.0)
Q = np.array([0.21, 0.13, 0.37])
X_FE = np.array([0.10, 0.20, 0.30])
OCC = (0.8, 0.15, -0.1)  # a0, sin, cos
POS = (np.array([0.012, -0.008, 0.010]), np.array([0.006, 0.011, -0.004]))
U0 = np.array([0.020, 0.015, 0.030, 0.002, 0.015, -0.003])  # 11 22 33 12 13 23
US = np.array([0.004, -0.002, 0.003, 0.001, -0.001, 0.0005])
UC = np.array([-0.003, 0.002, 0.001, -0.0005, 0.001, 0.001])
X_O = np.array([0.35, 0.30, 0.12])
CRENEL = (0.3, 0.5)
NPTS = 101
M40_HEAD = [" 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000",
            " 0.000000",
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000",
            " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000"]


def atom_lines(t, radius):
    """The atom record of type t in the basic data: radius and the Gaussian form factor."""
    gauss = xray_scattering.it1992(t).fetch()
    coef = []
    for a, b in zip(gauss.array_of_a(), gauss.array_of_b()):
        coef += [a, b]
    coef.append(gauss.c())
    return ["atom %s" % t, "atweight 10 atradius %.2f color Red" % radius, "f' 0 f\" 0", "formtab -9",
            "".join("%11.6f" % c for c in coef[:7]), "".join("%11.6f" % c for c in coef[7:])]


def m50():
    lines = ["title riv31, simulated for the modulation graphs",
             "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
             "cell " + " ".join("%g" % c for c in CELL),
             "ndim 4 ncomp 1",
             "qi " + " ".join("%g" % v for v in Q),
             "qr 0 0 0",
             "spgroup P-1(abg)0 2 1",
             "lattice P",
             "symmetry x1 x2 x3 x4",
             "symmetry -x1 -x2 -x3 -x4",
             "unitsnumb 1",
             "chemform Fe O"]
    for t, r in (("Fe", 3.0), ("O", 2.8)):
        lines += atom_lines(t, r)
    lines += ["end", "*" * 79, "dist", "", "dmax 2.6", "nooft 20", "end"]
    return lines


def f9(values):
    return "".join("%9.6f" % v for v in values)


def m40():
    lines = ["%5d%5d%5d%5d" % (2, 0, 0, 0)] + M40_HEAD  # U in the file
    lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      000%3d%3d%3d" % ("Fe1", 1, 2, 1.0, *X_FE, 1, 1, 1))
    lines.append(f9(U0) + "      0000000000")
    lines.append(f9([OCC[0]]))
    lines.append(f9(OCC[1:]))
    lines.append(f9(list(POS[0]) + list(POS[1])) + "      000000")
    lines.append(f9(US) + "      000000")
    lines.append(f9(UC) + "      000000")
    lines.append(" 0.000000")
    lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f      100%3d%3d%3d" % ("O1", 2, 1, 1.0, *X_O, 1, 0, 0))
    lines.append(" 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000")
    lines.append("%9.6f" % CRENEL[1])
    lines.append("%9.6f%9.6f" % (CRENEL[0], 0.0))
    lines.append(" 0.000000")
    su = ["%-8s          %s" % ("Fe1", f9([0, 0, 0, 0])), f9([0] * 6), f9([0]), f9([0, 0]), f9([0] * 6),
          f9([0] * 6), f9([0] * 6), f9([0]),
          "%-8s          %s" % ("O1", f9([0, 0, 0, 0])), f9([0] * 6), f9([0]), f9([0, 0]), f9([0])]
    return lines + su


def tensor(u):
    return np.array([[u[0], u[3], u[4]], [u[3], u[1], u[5]], [u[4], u[5], u[2]]])


def main():
    d = os.path.join(data, "rivavo", "riv31")
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "riv31.m50"), "w") as f:
        f.write("\n".join(m50()) + "\n")
    with open(os.path.join(d, "riv31.m40"), "w") as f:
        f.write("\n".join(m40()) + "\n")
    uc = uctbx.unit_cell(CELL)
    out = ["# per reference: its name, then per t: t occ x y z dx dy dz U11 U22 U33 Ueq"]
    for ref, R, gamma in (("Fe1", np.eye(3), 1.0), ("Fe1#s2", -np.eye(3), -1.0), ("O1", np.eye(3), 1.0)):
        out.append("reference " + ref)
        x0 = R @ (X_O if ref == "O1" else X_FE)
        for k in range(NPTS):
            t = k / (NPTS - 1)
            x4 = (Q @ x0 + t) / gamma
            s, c = math.sin(2 * math.pi * x4), math.cos(2 * math.pi * x4)
            if ref == "O1":
                dd = (x4 - CRENEL[0]) % 1.0
                dd = dd - 1.0 if dd > 0.5 else dd
                occ = 1.0 if abs(dd) < CRENEL[1] / 2 else 0.0
                u = np.zeros(3)
                U = tensor([0.012, 0.012, 0.012, 0, 0, 0])
                ueq = 0.012
            else:
                occ = OCC[0] + OCC[1] * s + OCC[2] * c
                u = R @ (POS[0] * s + POS[1] * c)
                Ut = tensor(U0 + US * s + UC * c)
                U = R @ Ut @ R.T
                ucif = (U[0, 0], U[1, 1], U[2, 2], U[0, 1], U[0, 2], U[1, 2])
                ueq = adptbx.u_star_as_u_iso(uc, adptbx.u_cif_as_u_star(uc, ucif))
            p = x0 + u
            dx = np.array(CELL[:3]) * u
            out.append("%.4f %.8f %s %s %.8f %.8f %.8f %.8f" % (t, occ, " ".join("%.8f" % v for v in p),
                                                               " ".join("%.8f" % v for v in dx),
                                                               U[0, 0], U[1, 1], U[2, 2], ueq))
    with open(os.path.join(data, "ref", "rivavo_waves.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
