#!/usr/bin/python3
"""Reference integrals of two modulated atoms in (3+2)-dimensional superspace, identity
operator only, for the integration test of tests/refine/sf/calcm2_3p2_test.cpp.

Independent of the program: the integrand occ(x4, x5) T exp(i phase) is formed from the
modulation functions in double precision and summed by the midpoint rule over the unit
square (atom C1, harmonic functions: 400 x 400 points) or over the crenel box (atom C2:
2000 x 2000 points), with
    phase = 2 pi [h.(r0 + u) + m1 (x4 + q1.u) + m2 (x5 + q2.u)],
    T = exp(-S beta(x4, x5) S) with S = h + m1 q1 + m2 q2,
wave k a function of 2 pi (k1 x4 + k2 x5) with (k1, k2) = KWAVE[k - 1].

Written: tests/data/ref/modsf_3p2_numpy.txt, lines
    set NAME                  the atom of the following reflections
    h k l m1 m2 A B           the integral (no scattering length, no symmetry factor)

Run:  /usr/bin/python3 tools/ref/modsf_3p2_numpy.py
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "data", "ref", "modsf_3p2_numpy.txt")

Q = [np.array([0.31, 0.0, 0.17]), np.array([0.0, 0.27, 0.11])]
KWAVE = [(1, 0), (0, 1), (1, 1)]
# beta: 11 22 33 12 13 23; waves: (sine, cosine) per wave number, None for a zero wave.
ATOMS = {
    "C1": {
        "x": [0.12, 0.23, 0.34], "beta": [0.006, 0.005, 0.004, 0.0005, -0.0004, 0.0003],
        "a0": 0.9, "occ": [(0.05, -0.03)],
        "pos": [([0.02, -0.01, 0.008], [0.01, 0.015, -0.006]),
                ([-0.006, 0.012, 0.004], [0.005, -0.008, 0.01]),
                ([0.004, 0.003, -0.007], [-0.002, 0.006, 0.003])],
        "adp": [None, ([0.0011, -0.0008, 0.0006, 0.0002, -0.0001, 0.0003],
                       [-0.0007, 0.0009, 0.0004, -0.0002, 0.0001, 0.0002])],
        "crenel": None, "n": 400},
    "C2": {
        "x": [0.41, 0.07, 0.66], "beta": [0.008, 0.007, 0.006, -0.0006, 0.0005, 0.0004],
        "a0": 1.0, "occ": [(0.04, 0.02)],
        "pos": [None, None, ([0.015, 0.009, -0.012], [-0.007, 0.011, 0.004])],
        "adp": [],
        "crenel": ((0.3, 0.5), (0.6, 0.4)), "n": 2000},  # (centre, width) per coordinate
}
HKL = [(1, 1, 1), (2, -1, 0), (0, 2, -1), (-1, 0, 2), (1, -2, 1)]


def sym(b):
    return np.array([[b[0], b[3], b[4]], [b[3], b[1], b[5]], [b[4], b[5], b[2]]])


def grid(a):
    """Midpoints x4, x5 (n x n) and the cell area."""
    n = a["n"]
    if a["crenel"] is None:
        lims = [(0.0, 1.0), (0.0, 1.0)]
    else:
        lims = [(c - 0.5 * w, c + 0.5 * w) for c, w in a["crenel"]]
    axes = [lo + (np.arange(n) + 0.5) * (hi - lo) / n for lo, hi in lims]
    x4, x5 = np.meshgrid(axes[0], axes[1], indexing="ij")
    area = (lims[0][1] - lims[0][0]) * (lims[1][1] - lims[1][0]) / n ** 2
    return x4, x5, area


def integral(a, h, m):
    x4, x5, area = grid(a)
    arg = [2 * np.pi * (k1 * x4 + k2 * x5) for k1, k2 in KWAVE]
    occ = np.full(x4.shape, 1.0 if a["crenel"] is not None else a["a0"])
    for k, (s, c) in enumerate(a["occ"]):
        occ += s * np.sin(arg[k]) + c * np.cos(arg[k])
    u = np.zeros((3,) + x4.shape)
    for k, w in enumerate(a["pos"]):
        if w is not None:
            s, c = np.array(w[0]), np.array(w[1])
            u += s[:, None, None] * np.sin(arg[k]) + c[:, None, None] * np.cos(arg[k])
    h = np.array(h, dtype=float)
    S = h + m[0] * Q[0] + m[1] * Q[1]
    e = -(S @ sym(a["beta"]) @ S) * np.ones(x4.shape)
    for k, w in enumerate(a["adp"]):
        if w is not None:
            e -= (S @ sym(w[0]) @ S) * np.sin(arg[k]) + (S @ sym(w[1]) @ S) * np.cos(arg[k])
    phase = 2 * np.pi * (h @ np.array(a["x"]) + np.einsum("i,ijk->jk", h, u) +
                         m[0] * (x4 + np.einsum("i,ijk->jk", Q[0], u)) +
                         m[1] * (x5 + np.einsum("i,ijk->jk", Q[1], u)))
    return np.sum(occ * np.exp(e) * np.exp(1j * phase)) * area


def main():
    out = ["# Integrals of the (3+2) atoms of tools/ref/modsf_3p2_numpy.py by the midpoint rule"]
    for name, a in ATOMS.items():
        out.append("set %s" % name)
        for h in HKL:
            for m1 in range(-2, 3):
                for m2 in range(-2, 3):
                    f = integral(a, h, (m1, m2))
                    out.append("%d %d %d %d %d %.8e %.8e" % (h + (m1, m2, f.real, f.imag)))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
