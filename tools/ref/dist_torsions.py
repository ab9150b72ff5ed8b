#!/usr/bin/python3
"""Torsion angles and best planes of the Dist run on the fixture "monoclinic" (P 1 21/c 1).

tests/data/ref/dist_torsions.txt: per torsion command "torsion a1 a2 a3 a4 tau su", the atoms
as the Dist block names them (a symmetry part "#s" operator, negative with the inversion, "t"
lattice translation), tau from gemmi.calculate_dihedral on the Cartesian images and its s.u.
by central differences over the 12 fractional coordinates, each position independent with
the s.u.s of its atom (the operators' rotations are diagonal, so they keep the s.u.s).
tests/data/ref/dist_planes.txt: per plane command "plane n1 atoms...", then the distances of
all its atoms from the least-squares plane of the first n1, weighted as the Dist run weighs
them when the coordinates carry s.u.s: w = 1 / sum_k (s_k n_k)^2 with n the unit normal in
reciprocal components, found by repeating a weighted numpy eigen-decomposition of the centred
Cartesian scatter until the normal is fixed.
Operators: x,y,z and -x,1/2+y,1/2-z as in the fixture's .m50, and their inverted partners
-x,-y,-z and x,1/2-y,1/2+z.
Run with /usr/bin/python3 from the top of the tree.
"""
import os
import re
import sys

import gemmi
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import torsion_planes as tp  # noqa: E402

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ref = os.path.join(top, "tests", "data", "ref")
CELL = (6.3, 7.4, 8.5, 90.0, 98.0, 90.0)
ATOMS = {"C1": ((0.12, 0.22, 0.33), (0.0011, 0.0009, 0.0012)),
         "O1": ((0.21, 0.31, 0.27), (0.0007, 0.0008, 0.0006)),
         "N1": ((0.05, 0.37, 0.41), (0.0013, 0.0010, 0.0009))}
OPS = {1: (np.diag([1, 1, 1]), np.array([0, 0, 0])), 2: (np.diag([-1, 1, -1]), np.array([0, 0.5, 0.5]))}
TORSIONS = ["C1 O1 N1 C1#s2", "C1#s2 N1 O1 C1", "N1 C1 O1 O1#s-1t0,1,0", "O1#s2t1,0,0 C1 N1 O1",
            "O1 C1 N1 N1#s-2t0,0,-1"]
PLANES = [(3, "C1 O1 N1"), (4, "C1 O1 N1 C1#s2t0,-1,0"), (3, "C1 O1 N1 | O1#s-1t0,1,0 N1#s2")]


def image(ref_):
    name, _, sym = ref_.partition("#")
    x, s = ATOMS[name]
    x = np.array(x)
    op, shift = 1, (0, 0, 0)
    m = re.match(r"s(-?\d+)", sym)
    if m:
        op = int(m.group(1))
    m = re.search(r"t(-?\d+),(-?\d+),(-?\d+)", sym)
    if m:
        shift = tuple(int(v) for v in m.groups())
    r, t = OPS[abs(op)]
    y = r @ x
    y = (-y if op < 0 else y) + t + np.array(shift)
    return y, np.array(s)


def main():
    uc = gemmi.UnitCell(*CELL)
    orth = np.array(uc.orth.mat.tolist())

    with open(os.path.join(ref, "dist_torsions.txt"), "w") as f:
        f.write("# torsion atoms, tau (gemmi), su (differences); fixture monoclinic\n")
        for cmd in TORSIONS:
            imgs = [image(a) for a in cmd.split()]
            xs = [p for p, _ in imgs]
            tau = tp.dihedral(orth, xs)
            f.write("%s %.6f %.6f\n" % (cmd, tau, tp.dihedral_su(orth, xs, [s for _, s in imgs])))
    with open(os.path.join(ref, "dist_planes.txt"), "w") as f:
        f.write("# plane command; distances (A) of its atoms from the SVD plane of the first n1\n")
        for n1, cmd in PLANES:
            names = [a for a in cmd.split() if a != "|"]
            pts = np.array([orth @ image(a)[0] for a in names])
            sus = np.array([image(a)[1] for a in names])
            c = pts[:n1].mean(axis=0)
            _, _, vt = np.linalg.svd(pts[:n1] - c)
            n = vt[2]
            for _ in range(100):
                w = 1.0 / ((sus[:n1] * (orth.T @ n)) ** 2).sum(axis=1)
                c = (w[:, None] * pts[:n1]).sum(axis=0) / w.sum()
                d = pts[:n1] - c
                _, vec = np.linalg.eigh((w[:, None, None] * d[:, :, None] * d[:, None, :]).sum(axis=0))
                n = vec[:, 0] if vec[:, 0] @ n >= 0 else -vec[:, 0]
            if (orth.T @ n)[0] < 0:
                n = -n
            f.write("%d %s\n" % (n1, cmd))
            f.write(" ".join("%.6f" % ((p - c) @ n) for p in pts) + "\n")


if __name__ == "__main__":
    main()
