#!/usr/bin/python3
"""Reference of the cell-transformation tests: the operators of C 1 2/c 1 in its primitive cell
a' = (a - b)/2, b' = (a + b)/2, c' = c, from gemmi's change of basis (checked against numpy), and
the atoms' coordinates x' = R^-1 x (mod 1). Writes tests/data/datred/celltr/c2c_primitive.txt."""
import os

import gemmi
import numpy as np

R = np.array([[0.5, 0.5, 0.0], [-0.5, 0.5, 0.0], [0.0, 0.0, 1.0]])  # columns: the new basis
RI = np.linalg.inv(R)
ATOMS = {"C1": (0.12, 0.21, 0.07), "O1": (0.31, 0.06, 0.33)}

ops = gemmi.find_spacegroup_by_name("C 1 2/c 1").operations()
cb = gemmi.Op("x-y,x+y,z")  # x' = R^-1 x
new = gemmi.find_spacegroup_by_name("C 1 2/c 1").operations()
new.change_basis_forward(cb)  # in place


def norm(rot, tr):
    t = tuple(round(float(x) % 1.0, 6) % 1.0 for x in tr)
    return tuple(int(round(v)) for v in np.array(rot).ravel()), t


gemmi_set = set()
for op in new:
    rot = np.array(op.rot) / op.DEN
    tr = np.array(op.tran) / op.DEN
    gemmi_set.add(norm(rot, tr))
numpy_set = set()
for op in ops:
    rot = np.array(op.rot) / op.DEN
    tr = np.array(op.tran) / op.DEN
    numpy_set.add(norm(RI @ rot @ R, RI @ tr))
assert gemmi_set == numpy_set, (gemmi_set, numpy_set)
assert len(new.cen_ops) == 1

out = os.path.join(os.path.dirname(__file__), "../../tests/data/datred/celltr/c2c_primitive.txt")
with open(out, "w") as f:
    f.write("# operators of C 1 2/c 1 in the basis (a-b)/2, (a+b)/2, c: rotation by rows, translation\n")
    for rot, t in sorted(gemmi_set):
        f.write("op " + " ".join(str(v) for v in rot) + " " + " ".join("%.6f" % v for v in t) + "\n")
    for name, x in ATOMS.items():
        xp = (RI @ np.array(x)) % 1.0
        f.write("atom %s %.6f %.6f %.6f\n" % (name, *xp))
