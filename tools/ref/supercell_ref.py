#!/usr/bin/python3
# Reference of the supercell tests (fixture tests/data/main/com): the positions of O1-1 and
# O1-2, (n + x + us sin 2 pi t + uc cos 2 pi t) / N with t = q.(n + x) + t0, by numpy, and the
# space-group number that spglib finds for the whole content of the supercell (the atom and
# its image under the superspace inversion (-x, -x4) in both subcells).
# Output: tests/data/main/supercell_ref.txt.
import numpy as np
import spglib

a = np.array([4.1, 5.2, 6.3])
x = np.array([0.28, 0.15, 0.41])
us = np.array([0.015, 0.010, -0.012])
uc = np.array([-0.007, 0.009, 0.013])
q = np.array([0.5, 0.0, 0.0])
t0 = 0.0
N = np.array([2, 1, 1])

def copies(x, u):
    out = []
    for n1 in range(N[0]):
        n = np.array([n1, 0, 0])
        t = q @ (n + x) + t0
        out.append((n + x + u(t)) / N)
    return out

own = copies(x, lambda t: us * np.sin(2 * np.pi * t) + uc * np.cos(2 * np.pi * t))
image = copies(-x, lambda t: us * np.sin(2 * np.pi * t) - uc * np.cos(2 * np.pi * t))
lattice = np.diag(a * N)
positions = np.array(own + image) % 1.0
data = spglib.get_symmetry_dataset((lattice, positions, [8] * len(positions)), symprec=1e-3)
with open("tests/data/main/supercell_ref.txt", "w") as f:
    for k, p in enumerate(own):
        f.write("O1-%d %.7f %.7f %.7f\n" % (k + 1, p[0], p[1], p[2]))
    f.write("spgroup %d\n" % data["number"])
