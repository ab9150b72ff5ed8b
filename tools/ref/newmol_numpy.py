#!/usr/bin/python3
"""Reference values of the new-molecule tests: the model file (a triclinic model cell) turned
into fractional coordinates of the P2_1 cell of tests/data/editm40/newh_p21, and positions of
that model moved by a random rotation (seeded) and a shift, also inverted through the
reference atom M1. Writes tests/data/editm40/newmol/model.m45 and newmol_numpy.txt."""
import numpy as np
import os

here = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "editm40")


def ortho(a, b, c, al, be, ga):
    ca, cb, cg = (np.cos(np.radians(x)) for x in (al, be, ga))
    s = np.sqrt(1 - cg * cg)
    v = np.sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg)
    return np.array([[a, b * cg, c * cb], [0, b * s, c * (ca - cb * cg) / s], [0, 0, c * v / s]])


model_cell = (10.0, 11.0, 12.0, 80.0, 95.0, 105.0)
cell = (7.1, 8.3, 9.2, 90.0, 104.0, 90.0)
atoms = [("M1", 1, 1.0, (0.10, 0.20, 0.30)), ("M2", 1, 1.0, (0.25, 0.18, 0.33)),
         ("M3", 3, 0.5, (0.12, 0.35, 0.28)), ("M4", 1, 1.0, (0.20, 0.30, 0.40)),
         ("M5", 3, 1.0, (0.05, 0.10, 0.22))]
with open(os.path.join(here, "newmol", "model.m45"), "w") as f:
    f.write(" ".join("%g" % x for x in model_cell) + "\n")
    for k, (n, t, o, x) in enumerate(atoms):
        if k == 1:
            f.write("\n   \n")  # blank records are skipped
        f.write("%s %d %.2f %.2f %.2f %.2f\n" % (n, t, o, *x))

O = ortho(*cell)
T = np.linalg.inv(O) @ ortho(*model_cell)
X = np.array([T @ np.array(a[3]) for a in atoms])
rng = np.random.default_rng(20260608)
q, r = np.linalg.qr(rng.normal(size=(3, 3)))
R = q @ np.diag(np.sign(np.diag(r)))
if np.linalg.det(R) < 0:
    R[:, 0] = -R[:, 0]
shift = np.array([0.31, -0.22, 0.17])
ref = X[0]
Rf = np.linalg.inv(O) @ R @ O
out = ["# model atoms in the structure cell (x y z)"]
out += ["model %s %.7f %.7f %.7f" % (atoms[k][0], *X[k]) for k in range(len(atoms))]
out.append("rotation " + " ".join("%.8f" % v for v in R.flatten(order="F")))
for sign, tag in ((1, "placed"), (-1, "inverted")):
    G = np.array([ref + Rf @ (sign * (x - ref)) + shift for x in X])
    out += ["%s %s %.7f %.7f %.7f" % (tag, atoms[k][0], *G[k]) for k in range(len(atoms))]
with open(os.path.join(here, "newmol_numpy.txt"), "w") as f:
    f.write("\n".join(out) + "\n")
