#!/usr/bin/python3
"""Structures for the distance search with its default limits, and the bonds it must list.

Writes tests/data/dist/<name>/<name>.m50 and .m40 of
  organic   4-hydroxybenzamide (C, H, N, O) of idealised geometry (ring C-C 1.39, C-C 1.50,
            C=O 1.23, C-N 1.33, C-O 1.36, C-H 0.95, N-H 0.86, O-H 0.82 A, angles 120 deg)
            in a P 1 21/c 1 cell large enough to keep the molecules apart;
  silicate  forsterite Mg2SiO4, P b n m, a 4.756, b 10.207, c 5.980 A (Fujino, Sasaki,
            Takeuchi & Sadanaga, Acta Cryst. B37 (1981) 513);
each with an empty distance block (the defaults) and, as "atradius", the bond-search limit that
source/data/atoms.dat gives the element. The README example examples/nacl is used as it is.

tests/data/ref/dist_bonds.txt, per line:
  bond STRUCTURE A B D   every pair of atom images closer than r(A) + r(B) + 0.4 A, r the
                         covalent radius of python3-gemmi, once per unordered pair and distance
  cc13 STRUCTURE A B D   every distance C...C of two carbon atoms bonded to one atom (1-3)
Distances by a plain loop over the operators and lattice translations (dist_fixtures.py).
Run with /usr/bin/python3 from the top of the tree.
"""
import math
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dist_fixtures as df  # noqa: E402

top = df.top
datadir = df.datadir
TOLERANCE = 0.4


def installation_limits():
    """atradius of every element block of source/data/atoms.dat."""
    out = {}
    label = None
    for line in open(os.path.join(top, "source", "data", "atoms.dat")):
        w = line.split()
        if not w:
            continue
        if re.fullmatch(r"[A-Z][a-z]?", w[0]) and len(w) == 1:
            label = w[0]
        elif w[0] == "atradius" and label:
            out[label] = float(w[1])
    return out


def organic():
    """Fractional coordinates of 4-hydroxybenzamide in the cell below."""
    xy = {}
    ring = ["C1", "C2", "C3", "C4", "C5", "C6"]
    for k, n in enumerate(ring):
        a = math.radians(60 * k)
        xy[n] = 1.39 * np.array([math.cos(a), math.sin(a)])

    def outward(centre, d, angle_from=None, turn=0.0):
        base = xy[centre] / np.linalg.norm(xy[centre]) if angle_from is None else angle_from
        a = math.atan2(base[1], base[0]) + math.radians(turn)
        return xy[centre] + d * np.array([math.cos(a), math.sin(a)])

    for k, n in enumerate(ring[1:], start=2):
        if n != "C4":
            xy["H%d" % k] = outward(n, 0.95)
    xy["C7"] = outward("C1", 1.50)
    u = xy["C7"] - xy["C1"]
    u /= np.linalg.norm(u)
    xy["O1"] = outward("C7", 1.23, u, 60)
    xy["N1"] = outward("C7", 1.33, u, -60)
    v = xy["N1"] - xy["C7"]
    v /= np.linalg.norm(v)
    xy["H1"] = outward("N1", 0.86, v, 60)
    xy["H7"] = outward("N1", 0.86, v, -60)
    xy["O2"] = outward("C4", 1.36)
    w = xy["O2"] - xy["C4"]
    w /= np.linalg.norm(w)
    xy["H8"] = outward("O2", 0.82, w, 60)
    # The molecular plane tilted in the cell, the centre at (0.25, 0.2, 0.3).
    cell = (10.5, 12.5, 14.0, 90.0, 97.0, 90.0)
    uc = gemmi.UnitCell(*cell)
    rot = np.array([[0.8, -0.36, 0.48], [0.6, 0.48, -0.64], [0.0, 0.8, 0.6]])
    centre = uc.orthogonalize(gemmi.Fractional(0.25, 0.2, 0.3))
    atoms = []
    for n, p in xy.items():
        q = rot @ np.array([p[0], p[1], 0.0]) + np.array([centre.x, centre.y, centre.z])
        f = uc.fractionalize(gemmi.Position(*q))
        atoms.append((n, re.match(r"[A-Z]", n).group(0), round(f.x, 6), round(f.y, 6), round(f.z, 6)))
    return "P 1 21/c 1", cell, atoms


def forsterite():
    atoms = [("Mg1", "Mg", 0.0, 0.0, 0.0), ("Mg2", "Mg", 0.99150, 0.27740, 0.25),
             ("Si1", "Si", 0.42620, 0.09400, 0.25), ("O1", "O", 0.76570, 0.09130, 0.25),
             ("O2", "O", 0.22150, 0.44740, 0.25), ("O3", "O", 0.27770, 0.16280, 0.03310)]
    return "P b n m", (4.756, 10.207, 5.980, 90.0, 90.0, 90.0), atoms


def nacl():
    return "F m -3 m", (5.6402, 5.6402, 5.6402, 90.0, 90.0, 90.0), [
        ("Na", "Na", 0.0, 0.0, 0.0), ("Cl", "Cl", 0.5, 0.5, 0.5)]


def pairs(symbol, cell, atoms, reach):
    """(a, b, d) of every image of b within reach of a (a itself at 0 left out)."""
    uc = gemmi.UnitCell(*cell)
    sg = gemmi.SpaceGroup(symbol)
    G = np.linalg.inv(np.array(uc.frac.mat.tolist()))
    met = G.T @ G
    out = []
    for a in atoms:
        xa = np.array(a[2:5])
        for b in atoms:
            for _, p in df.site_images(sg, b[2:5], 2):
                v = p - xa
                d = math.sqrt(v @ met @ v)
                if d > 1e-4 and d <= reach:
                    out.append((a, b, d, tuple(np.round(p, 5))))
    return out


def main():
    limits = installation_limits()
    radius = lambda t: gemmi.Element(t).covalent_r  # noqa: E731
    rows = []
    for name, (symbol, cell, atoms) in (("organic", organic()), ("silicate", forsterite()),
                                        ("nacl", nacl())):
        if name != "nacl":
            df.RADIUS.update({t: limits[t] for _, t, *_ in atoms})
            df.write_fixture(name, symbol, cell, atoms, [])
        found = pairs(symbol, cell, atoms, 4.0)
        bonds = set()
        for a, b, d, _ in found:
            if d < radius(a[1]) + radius(b[1]) + TOLERANCE:
                bonds.add((min(a[0], b[0]), max(a[0], b[0]), round(d, 4)))
        # Nothing lies within 0.01 A of a limit: the listing's rounding cannot decide a case.
        for a, b, d, _ in found:
            assert abs(d - (radius(a[1]) + radius(b[1]) + TOLERANCE)) > 0.01, (name, a[0], b[0], d)
            assert abs(d - limits[a[1]]) > 0.01, (name, a[0], b[0], d)
        rows += ["bond %s %s %s %.4f" % (name, a, b, d) for a, b, d in sorted(bonds)]
        # 1-3 C...C: two carbon images bonded to one atom of the asymmetric unit.
        cc = set()
        for a in atoms:
            near = [(b, p) for x, b, d, p in found
                    if x[0] == a[0] and b[1] == "C" and d < radius(a[1]) + radius("C") + TOLERANCE]
            for i, (b1, p1) in enumerate(near):
                for b2, p2 in near[i + 1:]:
                    uc = gemmi.UnitCell(*cell)
                    v = np.array(p1) - np.array(p2)
                    d = uc.orthogonalize(gemmi.Fractional(*v)).length()
                    cc.add((min(b1[0], b2[0]), max(b1[0], b2[0]), round(d, 4)))
        rows += ["cc13 %s %s %s %.4f" % (name, a, b, d) for a, b, d in sorted(cc)]
        if name == "organic":
            # The bonds of one molecule and no more: the molecules keep apart.
            assert len(bonds) == 17 and len(cc) == 8, (bonds, cc)
    with open(os.path.join(datadir, "ref", "dist_bonds.txt"), "w") as f:
        f.write("# tools/ref/dist_bonds.py: bonds within r_cov(A) + r_cov(B) + 0.4 A (gemmi) and C...C 1-3\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
