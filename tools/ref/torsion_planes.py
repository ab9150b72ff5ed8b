#!/usr/bin/python3
"""Torsion angles and best planes in a triclinic cell for the geometry kernels.

tests/data/ref/torsions.txt: the cell, then per line the four fractional positions and their
s.u.s (24 numbers), the torsion angle from cctbx.geometry.dihedral, its s.u. by central
differences of gemmi.calculate_dihedral over the 12 fractional coordinates (independent
coordinates), and the angle from gemmi. 30 random chains, and cis, trans and +-60 degrees.
(cctbx's own dihedral gradient is not used: in the packaged version its derivatives with
respect to the third and fourth atom disagree with differences of its own dihedral_model.)

tests/data/ref/planes.txt: the cell, then per plane "nfit nall", nall lines of fractional
positions, the unit normal in reciprocal components (first component not negative) and the
distances in A of all atoms from the least-squares plane of the first nfit atoms, both from
numpy's SVD of the centred Cartesian positions.
Run with /usr/bin/python3 from the top of the tree.
"""
import math
import os
import random

import gemmi
import numpy as np
from scitbx.array_family import flex  # noqa: F401 (converters for cctbx.geometry)
from cctbx import geometry, uctbx

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ref = os.path.join(top, "tests", "data", "ref")
CELL = (6.1, 7.3, 8.2, 78.0, 96.0, 104.0)
random.seed(5302)


def chain(orth, frac_of, angle, tau):
    """Four Cartesian points with bonds 1.5 A, bond angles angle, torsion tau (degrees)."""
    p = [np.zeros(3), np.array([1.5, 0.0, 0.0])]
    a = math.radians(angle)
    p.append(p[1] + 1.5 * np.array([-math.cos(a), math.sin(a), 0.0]))
    b2 = (p[2] - p[1]) / 1.5
    n = np.cross(p[1] - p[0], b2)
    n /= np.linalg.norm(n)
    m = np.cross(n, b2)
    t = math.radians(tau)
    d = np.array([-math.cos(a), math.sin(a) * math.cos(t), math.sin(a) * math.sin(t)])
    p.append(p[2] + 1.5 * (d[0] * b2 + d[1] * m + d[2] * n))
    shift = np.array([2.0, 1.5, 3.0])
    return [frac_of @ (q + shift) for q in p]


def dihedral(orth, x):
    return math.degrees(gemmi.calculate_dihedral(*[gemmi.Position(*(orth @ p)) for p in x]))


def dihedral_su(orth, x, s):
    """s.u. of the torsion angle of the fractional positions x (s their s.u.s, each position
    independent) by central differences of gemmi's dihedral."""
    var = 0.0
    for k in range(12):
        h = 1e-6
        up = [p.copy() for p in x]
        down = [p.copy() for p in x]
        up[k // 3][k % 3] += h
        down[k // 3][k % 3] -= h
        der = math.remainder(dihedral(orth, up) - dihedral(orth, down), 360.0) / (2 * h)
        var += (der * s[k // 3][k % 3]) ** 2
    return math.sqrt(var)


def main():
    uc = uctbx.unit_cell(CELL)
    orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    frac = np.linalg.inv(orth)
    chains = [chain(orth, frac, 111.0, t) for t in (0.0, 180.0, 60.0, -60.0)]
    for _ in range(30):
        chains.append([np.array([random.uniform(0.1, 0.9) for _ in range(3)]) for _ in range(4)])
    with open(os.path.join(ref, "torsions.txt"), "w") as f:
        f.write("# cell; x1 x2 x3 x4 (fractional), s1..s4, tau (cctbx dihedral), su (gemmi differences), tau (gemmi)\n")
        f.write(" ".join("%g" % c for c in CELL) + "\n")
        for x in chains:
            s = [[round(random.uniform(0.0004, 0.002), 4) for _ in range(3)] for _ in range(4)]
            cart = [tuple(orth @ p) for p in x]
            d = geometry.dihedral(cart)
            g = dihedral(orth, x)
            f.write(" ".join("%.6f" % v for p in x for v in p) + " " +
                    " ".join("%.4f" % v for q in s for v in q) +
                    " %.6f %.6f %.6f\n" % (d.dihedral_model, dihedral_su(orth, x, s), g))
    planes = []
    for nfit, nall in ((3, 3), (5, 5), (6, 8), (4, 6)):
        normal = np.array([random.uniform(-1, 1) for _ in range(3)])
        normal /= np.linalg.norm(normal)
        e1 = np.cross(normal, [1.0, 0.0, 0.0])
        e1 /= np.linalg.norm(e1)
        e2 = np.cross(normal, e1)
        centre = orth @ np.array([0.4, 0.5, 0.6])
        pts = []
        for i in range(nall):
            off = random.uniform(-0.08, 0.08) if i < nfit else random.uniform(-1.5, 1.5)
            if nfit == 3:
                off = 0.0
            pts.append(centre + random.uniform(-2, 2) * e1 + random.uniform(-2, 2) * e2 + off * normal)
        planes.append((nfit, pts))
    with open(os.path.join(ref, "planes.txt"), "w") as f:
        f.write("# cell; per plane: nfit nall, positions, normal (reciprocal components), distances (A)\n")
        f.write(" ".join("%g" % c for c in CELL) + "\n")
        for nfit, pts in planes:
            f.write("%d %d\n" % (nfit, len(pts)))
            for p in pts:
                f.write(" ".join("%.6f" % v for v in frac @ p) + "\n")
            fit = np.array(pts[:nfit])
            c = fit.mean(axis=0)
            _, _, vt = np.linalg.svd(fit - c)
            ncart = vt[2]
            n = orth.T @ ncart
            if n[0] < 0:
                n, ncart = -n, -ncart
            f.write(" ".join("%.6f" % v for v in n) + "\n")
            f.write(" ".join("%.6f" % ((p - c) @ ncart) for p in pts) + "\n")


if __name__ == "__main__":
    main()
