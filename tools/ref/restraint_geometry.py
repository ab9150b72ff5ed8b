#!/usr/bin/python3
"""Distances, angles and torsion angles of points of a triclinic cell, one atom also taken
through a symmetry operator, from gemmi: the reference table of the restraint tests.

Writes tests/data/ref/restraint_geometry.txt: the cell, the operator (rows of the rotation,
then the translation), the atoms (name x y z), then one line per case: the atom texts and
the value (A or degrees)."""
import math
import os
import random

import gemmi

cell = gemmi.UnitCell(7.1, 8.3, 9.2, 78.0, 85.0, 101.0)
op = gemmi.Op("-x+1/2,y+1/2,-z")
random.seed(7)
atoms = {}
names = ["C1", "C2", "C3", "O1"]
# Points about 1.5 A apart so the geometry is that of a molecule.
x = [0.2, 0.3, 0.25]
for n in names:
    atoms[n] = x
    x = [x[0] + random.uniform(-0.2, 0.2), x[1] + random.uniform(-0.2, 0.2), x[2] + random.uniform(-0.15, 0.15)]
# Two further atoms making a torsion angle of -179 degrees about C2-C3.
atoms["H1"] = [0.21, 0.05, 0.5]


def position(text):
    name, _, code = text.partition("#s")
    f = atoms[name]
    if code:
        f = op.apply_to_xyz(f)
    return cell.orthogonalize(gemmi.Fractional(*f))


def rotate_about(p, a, b, angle):
    """p rotated about the axis a->b by angle (degrees)."""
    k = (b - a)
    k = k / k.length()
    v = p - a
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    cross = gemmi.Position(k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x)
    dot = k.x * v.x + k.y * v.y + k.z * v.z
    return a + v * c + cross * s + k * (dot * (1 - c))


# H2 is H1's mirror position so that H1-C2-C3-H2 is -179 degrees.
pc2, pc3, ph1 = position("C2"), position("C3"), position("H1")
ph2 = rotate_about(ph1, pc2, pc3, -179.0) + (pc3 - pc2) * 1.0
atoms["H2"] = list(cell.fractionalize(ph2).tolist())

cases = [
    ["C1", "C2"],
    ["C1", "C2#s2"],
    ["C2#s2", "O1"],
    ["C1", "C2", "C3"],
    ["C1", "C2#s2", "C3"],
    ["O1", "C3", "C1"],
    ["C1", "C2", "C3", "O1"],
    ["C1", "C2#s2", "C3", "O1"],
    ["O1", "C3", "C2", "C1"],
    ["H1", "C2", "C3", "H2"],
]
out = [
    "cell %.4f %.4f %.4f %.4f %.4f %.4f" % (7.1, 8.3, 9.2, 78.0, 85.0, 101.0),
    "op " + " ".join("%d" % (v // gemmi.Op.DEN) for row in op.rot for v in row) + " " + " ".join("%.6f" % (t / gemmi.Op.DEN) for t in op.tran),
]
for n in names + ["H1", "H2"]:
    out.append("atom %s %.6f %.6f %.6f" % (n, *atoms[n]))
for c in cases:
    p = [position(t) for t in c]
    if len(c) == 2:
        v = p[0].dist(p[1])
    elif len(c) == 3:
        v = math.degrees(gemmi.calculate_angle(*p))
    else:
        v = math.degrees(gemmi.calculate_dihedral(*p))
    out.append("case " + " ".join(c) + " %.5f" % v)
path = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "ref", "restraint_geometry.txt")
with open(path, "w") as f:
    f.write("\n".join(out) + "\n")
print("\n".join(out))
