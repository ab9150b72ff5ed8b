#!/usr/bin/python3
"""Simulated structures for the distance search and their neighbour lists.

Writes tests/data/dist/<name>/<name>.m50 and .m40 (ordinary structures with isotropic atoms)
and tests/data/ref/dist_<name>.txt: per line "central neighbour distance", every image of a
neighbour atom between dmin and dmax of the central atom (the central atom itself at 0 A left
out), found by gemmi's NeighborSearch over the unit-cell sites of gemmi.SmallStructure and
checked against a plain enumeration of all operators and lattice translations (the
enumeration alone where the cell is too small for gemmi's one mark per site).

The fixture "monoclinic" carries coordinate s.u.: its reference file has a fourth column, the
s.u. of the distance by numpy finite differences over the six coordinates of the two atoms
(the image's s.u. carried through the operator's rotation), for pairs of different atoms.

Operators: cctbx.sgtbx (as tools/make_example.py); form factors: International Tables Vol. C
(1992) Table 6.1.1.4 (cctbx.eltbx.xray_scattering.it1992).
Run with /usr/bin/python3 from the top of the tree.
"""
import itertools
import math
import os

import gemmi
import numpy as np
from cctbx import sgtbx
from cctbx.eltbx import xray_scattering

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
datadir = os.path.join(top, "tests", "data")

RADIUS = {"Fe": 3.0, "O": 2.8, "C": 1.6, "N": 1.55, "Na": 1.66, "Cl": 1.02, "Si": 2.0}

FIXTURES = [
    # name, symbol, cell, atoms (name, type, x, y, z, su), dmin, dmax (None: by type radius)
    ("pm1", "P -1", (5.1, 6.2, 7.3, 81.0, 95.0, 102.0),
     [("Fe1", "Fe", 0.0, 0.0, 0.0), ("O1", "O", 0.25, 0.125, 0.375),
      ("O2", "O", 0.1, 0.3, 0.2)], 0.0, None),
    ("p21c", "P 1 21/c 1", (7.1, 8.2, 9.3, 90.0, 105.0, 90.0),
     [("C1", "C", 0.11, 0.23, 0.37), ("C2", "C", 0.26, 0.31, 0.42),
      ("N1", "N", 0.07, 0.12, 0.21), ("O1", "O", 0.42, 0.18, 0.09)], 0.5, 3.2),
    ("pbca", "P b c a", (8.0, 9.0, 10.0, 90.0, 90.0, 90.0),
     [("Si1", "Si", 0.1, 0.2, 0.3), ("O1", "O", 0.2, 0.15, 0.35), ("O2", "O", 0.05, 0.3, 0.4)],
     0.0, 3.0),
    ("fm3m", "F m -3 m", (5.6402, 5.6402, 5.6402, 90.0, 90.0, 90.0),
     [("Na1", "Na", 0.0, 0.0, 0.0), ("Cl1", "Cl", 0.5, 0.5, 0.5)], 0.0, 4.0),
    ("r3", "R -3 :H", (5.0, 5.0, 13.0, 90.0, 90.0, 120.0),
     [("Fe1", "Fe", 0.0, 0.0, 0.0), ("O1", "O", 0.31, 0.02, 0.245)], 0.0, 3.3),
    ("monoclinic", "P 1 21/c 1", (6.3, 7.4, 8.5, 90.0, 98.0, 90.0),
     [("C1", "C", 0.12, 0.22, 0.33, (0.0011, 0.0009, 0.0012)),
      ("O1", "O", 0.21, 0.31, 0.27, (0.0007, 0.0008, 0.0006)),
      ("N1", "N", 0.05, 0.37, 0.41, (0.0013, 0.0010, 0.0009))], 0.0, 2.6),
]


def ops_of(symbol):
    g = sgtbx.space_group_info(symbol).group()
    return g, [g(0, 0, i) for i in range(g.n_smx())]


def site_multiplicity(g, xyz):
    """Number of images of a site in the cell (Ai = multiplicity / order of the group)."""
    ss = sgtbx.site_symmetry(unit_cell_dummy(), g, xyz, 0.01)
    return ss.multiplicity()


def unit_cell_dummy():
    from cctbx import uctbx
    return uctbx.unit_cell((10, 10, 10, 90, 90, 90))


# The scale, extinction and overall lines that follow the counts in .m40.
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


def site_images(sg, x, reach=3):
    """(r, p): every image p = r x + t + n of the site x by the gemmi group sg, n in
    -reach..reach, the repeated images of a special position left out."""
    seen = set()
    for op in sg.operations():
        r = np.array(op.rot) / op.DEN
        t = np.array(op.tran) / op.DEN
        base = r @ np.array(x) + t
        for n in itertools.product(range(-reach, reach + 1), repeat=3):
            p = base + np.array(n)
            key = tuple(int(round(c * 1e5)) for c in p)
            if key in seen:
                continue
            seen.add(key)
            yield r, p


def write_fixture(name, symbol, cell, atoms, block):
    """tests/data/dist/<name>/<name>.m50 with the dist block lines, and .m40."""
    types = []
    for a in atoms:
        if a[1] not in types:
            types.append(a[1])
    g, _ = ops_of(symbol)
    d = os.path.join(datadir, "dist", name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name + ".m50"), "w") as f:
        f.write("\n".join(m50(name, symbol, cell, types) + block + ["end"]) + "\n")
    with open(os.path.join(d, name + ".m40"), "w") as f:
        f.write("\n".join(m40(g, atoms, types)) + "\n")


def m50(name, symbol, cell, types):
    g, ops = ops_of(symbol)
    info = sgtbx.space_group_info(symbol)
    lines = ["title %s, simulated for the distance tests" % name,
             "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
             "cell %s" % " ".join("%g" % c for c in cell),
             "spgroup %s %d 1" % (str(info).replace(" ", "").replace(":H", ""), info.type().number())]
    if g.is_centric():
        lines.append("centro")
    lines.append("lattice %s" % g.conventional_centring_type_symbol())
    for op in ops:
        lines.append("symmetry " + " ".join(op.as_xyz().split(",")))
    lines += ["unitsnumb 1", "chemform " + " ".join(types)]
    for t in types:
        lines += atom_lines(t, RADIUS[t])
    # The block head is followed by its title line.
    lines += ["end", "*" * 79, "dist", ""]
    return lines


def m40(g, atoms, types):
    lines = ["%5d%5d%5d%5d" % (len(atoms), 0, 0, 0)] + M40_HEAD
    for a in atoms:
        name, t, x, y, z = a[:5]
        ai = site_multiplicity(g, (x, y, z)) / g.order_z()
        lines.append("%-8s%3d%3d    %9.6f%9.6f%9.6f%9.6f" % (name, types.index(t) + 1, 1, ai, x, y, z))
        lines.append(" 0.012000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000")
    for a in atoms:
        su = a[5] if len(a) > 5 else (0.0, 0.0, 0.0)
        lines.append("%-8s          %9.6f%9.6f%9.6f%9.6f" % (a[0], 0.0, su[0], su[1], su[2]))
        lines.append(" 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000")
    return lines


def enumerate_images(cell, symbol, atoms, dmin, dmax):
    """All images (central, neighbour, d, R) by a plain loop over operators and translations."""
    uc = gemmi.UnitCell(*cell)
    sg = gemmi.SpaceGroup(symbol.replace(" :H", ":H"))
    G = np.array(uc.frac.mat.tolist())
    G = np.linalg.inv(G)
    met = G.T @ G
    out = []
    for ci, c in enumerate(atoms):
        limit = RADIUS[c[1]] if dmax is None else dmax
        xc = np.array(c[2:5])
        for a in atoms:
            for r, p in site_images(sg, a[2:5]):
                v = p - xc
                d = math.sqrt(v @ met @ v)
                if a[0] == c[0] and d < 1e-6:
                    continue
                if dmin <= d <= limit:
                    out.append((c[0], a[0], d, r, v, met))
    return out


def neighbour_search(cell, symbol, atoms, dmin, dmax):
    """(central, neighbour, d) from gemmi.NeighborSearch."""
    small = gemmi.SmallStructure()
    small.cell = gemmi.UnitCell(*cell)
    small.spacegroup_hm = symbol
    for a in atoms:
        s = gemmi.SmallStructure.Site()
        s.label = a[0]
        s.type_symbol = a[1]
        s.fract = gemmi.Fractional(*a[2:5])
        s.occ = 1.0
        small.add_site(s)
    small.setup_cell_images()
    rmax = max(RADIUS.values()) if dmax is None else dmax
    ns = gemmi.NeighborSearch(small, rmax + 0.5).populate()
    out = []
    for site in small.sites:
        limit = RADIUS[site.type_symbol] if dmax is None else dmax
        for mark in ns.find_site_neighbors(site, min_dist=0.0, max_dist=limit + 1e-6):
            other = mark.to_site(small)
            # The mark is a unit-cell site; its nearest lattice image is the neighbour.
            f = small.cell.fractionalize(mark.pos())
            v = np.array([f.x - site.fract.x, f.y - site.fract.y, f.z - site.fract.z])
            v -= np.round(v)
            d = small.cell.orthogonalize(gemmi.Fractional(*v)).length()
            if other.label == site.label and d < 1e-6:
                continue
            if d >= dmin:
                out.append((site.label, other.label, d))
    return out


def su_by_differences(c, a, r, v, met):
    """s.u. of |v| with v = image(a) - c, the image s.u. carried through r."""
    sc = np.array(c[5])
    sa = np.sqrt((r ** 2) @ (np.array(a[5]) ** 2))
    d0 = math.sqrt(v @ met @ v)
    var = 0.0
    h = 1e-6
    for k in range(3):
        for sign, s in ((-1.0, sc[k]), (1.0, sa[k])):
            dv = np.zeros(3)
            dv[k] = sign * h
            w = v + dv
            der = (math.sqrt(w @ met @ w) - d0) / h
            var += (der * s) ** 2
    return math.sqrt(var)


def main():
    for name, symbol, cell, atoms, dmin, dmax in FIXTURES:
        write_fixture(name, symbol, cell, atoms,
                      ["dmin %g dmax %g" % (dmin, dmax)] if dmax is not None else ["dmin %g" % dmin])
        images = enumerate_images(cell, symbol, atoms, dmin, dmax)
        found = neighbour_search(cell, symbol, atoms, dmin, dmax)
        a1 = sorted((c, n, round(x, 4)) for c, n, x, *_ in images)
        a2 = sorted((c, n, round(x, 4)) for c, n, x in found)
        # gemmi's marks are unit-cell sites, one each: with a cell edge shorter than twice the
        # radius several images of one site fall within it, and only the plain loop has them all.
        rmax = max(RADIUS.values()) if dmax is None else dmax
        if min(cell[:3]) > 2 * rmax:
            assert a1 == a2, (name, len(a1), len(a2))
        else:
            assert set(a2) <= set(a1), name
        byname = {a[0]: a for a in atoms}
        with open(os.path.join(datadir, "ref", "dist_%s.txt" % name), "w") as f:
            f.write("# central neighbour distance%s: gemmi NeighborSearch, %s\n"
                    % (" su" if len(atoms[0]) > 5 else "", symbol))
            for c, n, x, r, v, met in sorted(images, key=lambda e: (e[0], e[1], e[2])):
                if len(atoms[0]) > 5:
                    su = su_by_differences(byname[c], byname[n], r, v, met) if c != n else -1.0
                    f.write("%s %s %.6f %.6f\n" % (c, n, x, su))
                else:
                    f.write("%s %s %.6f\n" % (c, n, x))


if __name__ == "__main__":
    main()
