#!/usr/bin/python3
"""Reference neighbour distances from gemmi's NeighborSearch for the neighbour-search tests.

Reads the fixtures tests/data/sites/{nacl,quartz,molecular}.txt and writes
tests/data/ref/sites_neighbours.txt:
  fixture <name>
  from <reference> <n> d1 .. dn   images of every atom within dmax of the referenced point, the
                                  point itself left out (plain atom names and the fixture's refs)
  one1 <atom> <n> d1 .. dn        images of every atom within dmax of the atom (itself at 0)
  one0 <atom> <n> d1 .. dn        images of the atom within dmax of each atom
Distances in A, ascending. The symmetry images come from gemmi.Op; the lattice translates from
a 3 x 3 x 3 supercell in P1, so that every translate within dmax (shorter than each cell edge)
is a separate site for NeighborSearch.
Run: /usr/bin/python3 tools/ref/sites_neighbours.py > tests/data/ref/sites_neighbours.txt
"""
import math
import re
from fractions import Fraction

import gemmi

DATA = "tests/data/sites/"
FIXTURES = ["nacl.txt", "quartz.txt", "molecular.txt"]


def number(word):
    return float(Fraction(word))


def read(path):
    fx = {"lattvec": [[0.0, 0.0, 0.0]], "ops": [], "atoms": [], "refs": [], "centro": False}
    for line in open(path):
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        if w[0] == "name":
            fx["name"] = w[1]
        elif w[0] == "cell":
            fx["cell"] = [float(v) for v in w[1:7]]
        elif w[0] == "centro":
            fx["centro"] = True
        elif w[0] == "lattvec":
            fx["lattvec"].append([number(v) for v in w[1:4]])
        elif w[0] == "symmetry":
            fx["ops"].append(gemmi.Op(",".join(w[1:4])))
        elif w[0] == "atom":
            fx["atoms"].append((w[1], [float(v) for v in w[3:6]]))
        elif w[0] == "dmax":
            fx["dmax"] = float(w[1])
        elif w[0] == "ref":
            fx["refs"].append(w[1])
    return fx


def variants(fx):
    """Operator variants in the order of the references: operator i, then its inverted partner."""
    out = []
    for op in fx["ops"]:
        out.append(op)
        if fx["centro"]:
            out.append(op * gemmi.Op("-x,-y,-z"))
    return out


def centring_op(v):
    return gemmi.Op("x+%s,y+%s,z+%s" % tuple(str(Fraction(c).limit_denominator(24)) for c in v))


def wrap(f):
    return [c - math.floor(c) for c in f]


def separation(cell, f, g):
    """Distance in A of two points modulo the lattice."""
    d = [u - v - round(u - v) for u, v in zip(f, g)]
    return cell.orthogonalize(gemmi.Fractional(*d)).length()


def images(fx, cell, x):
    """Distinct images of x in [0, 1)."""
    found = []
    for op in variants(fx):
        for v in fx["lattvec"]:
            f = wrap((centring_op(v) * op).apply_to_xyz(x))
            if all(separation(cell, f, g) > 1e-4 for g in found):
                found.append(f)
    return found


def reference_point(fx, ref):
    name, _, part = ref.partition("#")
    x = dict(fx["atoms"])[name]
    part = part.replace(",", " ").lower()
    s = re.search(r"s\s*(-?\d+)", part)
    c = re.search(r"c\s*(\d+)", part)
    t = re.search(r"t\s*(-?\d+)\s+(-?\d+)\s+(-?\d+)", part)
    if s:
        i = int(s.group(1))
        op = fx["ops"][abs(i) - 1]
        if i < 0:
            op = op * gemmi.Op("-x,-y,-z")
        x = op.apply_to_xyz(x)
    if c:
        v = fx["lattvec"][int(c.group(1)) - 1]
        x = [a + b for a, b in zip(x, v)]
    if t:
        x = [a + int(b) for a, b in zip(x, t.groups())]
    return name, x


def main():
    print("# gemmi NeighborSearch")
    for file in FIXTURES:
        fx = read(DATA + file)
        cell = gemmi.UnitCell(*fx["cell"])
        a, b, c, al, be, ga = fx["cell"]
        big = gemmi.SmallStructure()
        big.cell = gemmi.UnitCell(3 * a, 3 * b, 3 * c, al, be, ga)
        big.spacegroup_hm = "P 1"
        for name, x in fx["atoms"]:
            for f in images(fx, cell, x):
                for n1 in range(3):
                    for n2 in range(3):
                        for n3 in range(3):
                            site = gemmi.SmallStructure.Site()
                            site.label = name
                            site.type_symbol = "C"
                            site.fract = gemmi.Fractional((f[0] + n1) / 3, (f[1] + n2) / 3,
                                                          (f[2] + n3) / 3)
                            site.occ = 1.0
                            big.add_site(site)
        big.setup_cell_images()
        dmax = fx["dmax"]
        ns = gemmi.NeighborSearch(big, dmax + 0.5).populate()

        def around(x, label=None):
            f = wrap(x)
            pos = big.cell.orthogonalize(gemmi.Fractional(*[(v + 1) / 3 for v in f]))
            out = []
            for m in ns.find_atoms(pos, "\0", radius=dmax):
                if label is not None and m.to_site(big).label != label:
                    continue
                d = ns.dist(pos, m.pos())
                if d < dmax:
                    out.append(d)
            return sorted(out)

        def line(kind, what, ds):
            print(kind, what, len(ds), " ".join("%.6f" % d for d in ds))

        print("fixture", fx["name"])
        for ref in [n for n, _ in fx["atoms"]] + fx["refs"]:
            _, x = reference_point(fx, ref)
            # The referenced point is the only image at distance 0.
            line("from", ref, [d for d in around(x) if d > 1e-4])
        for name, x in fx["atoms"]:
            line("one1", name, around(x))
            ds = []
            for _, y in fx["atoms"]:
                ds += around(y, name)
            line("one0", name, sorted(ds))


main()
