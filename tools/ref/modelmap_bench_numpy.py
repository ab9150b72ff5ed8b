#!/usr/bin/python3
"""Reference figures of bench/modelmap, one core: points per second of
  density  the static multipole density (kind 0) of 20 hexadecapole atoms on a 200 x 200
           section, evaluated with numpy over the same model (radial tables read by linear
           interpolation, the 25 real harmonics as Cartesian polynomials, cutoff 3 A);
  jpdf     the j.p.d.f. of the same 20 atoms with ranks 3 and 4 (Gaussian in the principal
           frame, Hermite sums over the components) on the same section;
  section  a 200 x 200 general section of a 64^3 map by scipy.ndimage.map_coordinates
           (order 1, periodic).
The model comes from the generator the bench repeats (32-bit LCG, seed 8003, see
bench/modelmap.cpp). Best of five runs each. Writes bench/modelmap_numpy.txt.
Run: /usr/bin/python3 tools/ref/modelmap_bench_numpy.py"""
import itertools
import math
import sys
import time

import numpy as np
import scipy
from scipy import ndimage

A = 12.0  # cubic P1 cell, A
NAT, N, CUT = 20, 200, 3.0


class Lcg:
    def __init__(self, seed):
        self.s = seed

    def u(self):
        self.s = (1664525 * self.s + 1013904223) % 2**32
        return self.s / 2**32


g = Lcg(8003)
atoms = []
for a in range(NAT):
    x = [g.u(), g.u(), g.u()]
    pops = [0.6 * g.u() - 0.3 for _ in range(25)]
    c3 = [2e-6 * (2 * g.u() - 1) for _ in range(10)]
    d4 = [4e-8 * (2 * g.u() - 1) for _ in range(15)]
    atoms.append((np.array(x), np.array(pops), np.array(c3), np.array(d4)))

# the section: plane z = 0.5 across the cell, 200 x 200 points 0.06 A apart
i = np.arange(N) * 0.06
X, Y = np.meshgrid(i, i)
pts = np.stack([X.ravel(), Y.ravel(), np.full(N * N, 0.5 * A)], axis=1)  # Cartesian A

r = np.arange(240) / 30.0
core = 36.0 * np.exp(-6.0 * r)
val = 21.9 * r * r * np.exp(-3.5 * r)
zeta = np.array([2.0 + 0.3 * l for l in range(1, 6)]) * 0.95 / 0.529177
nl = np.array([2, 2, 2, 3, 4])
norm = zeta ** (nl + 3) / np.array([math.factorial(n + 2) for n in nl])


def harmonics(u):
    x, y, z = u[:, 0], u[:, 1], u[:, 2]
    z2 = z * z
    return [np.ones_like(x), x, y, z, 3 * z2 - 1, x * z, y * z, x * x - y * y, x * y,
            z * (5 * z2 - 3), x * (5 * z2 - 1), y * (5 * z2 - 1), z * (x * x - y * y), x * y * z,
            x * (x * x - 3 * y * y), y * (3 * x * x - y * y), 35 * z2 * z2 - 30 * z2 + 3,
            x * z * (7 * z2 - 3), y * z * (7 * z2 - 3), (x * x - y * y) * (7 * z2 - 1),
            x * y * (7 * z2 - 1), x * z * (x * x - 3 * y * y), y * z * (3 * x * x - y * y),
            x**4 - 6 * x * x * y * y + y**4, x * y * (x * x - y * y)]


def density():
    rho = np.zeros(len(pts))
    for x, pops, _, _ in atoms:
        d = pts - x * A
        d -= A * np.round(d / A)
        rr = np.sqrt((d * d).sum(axis=1))
        m = rr <= CUT
        dm, rm = d[m], rr[m]
        v = 2.0 * np.interp(rm, r, core) / (4 * np.pi) + 4.0 * np.interp(rm, r, val) / (4 * np.pi)
        u = dm / np.maximum(rm, 1e-6)[:, None]
        y = harmonics(u)
        k = 0
        for l in range(5):
            s = np.zeros_like(rm)
            for _ in range(2 * l + 1):
                s += pops[k] * y[k]
                k += 1
            v += norm[l] * rm ** nl[l] * np.exp(-zeta[l] * rm) * s
        rho[m] += v
    return rho


U = np.array([[0.02, 0.002, -0.001], [0.002, 0.025, 0.003], [-0.001, 0.003, 0.03]])
B = U / (A * A)
P = np.linalg.inv(B)
lam, vec = np.linalg.eigh(P)
V = vec.T
comps3 = list(itertools.combinations_with_replacement(range(3), 3))
comps4 = list(itertools.combinations_with_replacement(range(3), 4))
nrm = 1 / math.sqrt(np.linalg.det(B) * (2 * np.pi) ** 3) / A**3


def herm(m, w, s):
    h0, h1 = np.ones_like(w), w
    if m == 0:
        return h0
    for k in range(1, m):
        h0, h1 = h1, w * h1 - k * s * h0
    return h1


def jpdf():
    p = np.zeros(len(pts))
    for x, _, c3, d4 in atoms:
        d = pts - x * A
        d -= A * np.round(d / A)
        rr = np.sqrt((d * d).sum(axis=1))
        m = rr <= CUT
        uf = d[m] / A
        yv = uf @ V.T
        w = yv * lam
        p0 = nrm * np.exp(-0.5 * (w * yv).sum(axis=1))
        h = [[herm(k, w[:, a], lam[a]) for k in range(5)] for a in range(3)]
        t = np.ones_like(p0)
        for c, comps in ((c3, comps3), (d4, comps4)):
            for ck, comp in zip(c, comps):
                t += ck * h[0][comp.count(0)] * h[1][comp.count(1)] * h[2][comp.count(2)]
        p[m] += p0 * t
    return p


# the stored map and a tilted section through it, in grid units
grid = np.fromfunction(lambda i, j, k: np.cos(2 * np.pi * (i / 64 + 0.1)) +
                       0.6 * np.sin(2 * np.pi * (2 * j / 64 + k / 64)), (64, 64, 64))
e1 = np.array([0.8, 0.15, 0.1]) / np.linalg.norm([0.8, 0.15, 0.1])
e2 = np.array([-0.1, 0.7, 0.3])
e2 -= e1 * (e1 @ e2)
e2 /= np.linalg.norm(e2)
frac = (np.array([0.1, 0.05, 0.2])[:, None] + np.outer(e1, X.ravel() / A) + np.outer(e2, Y.ravel() / A))


def section():
    return ndimage.map_coordinates(grid, (frac % 1.0) * 64, order=1, mode="grid-wrap")


def best(f):
    t = math.inf
    for _ in range(5):
        t0 = time.perf_counter()
        f()
        t = min(t, time.perf_counter() - t0)
    return N * N / t


lines = ["# numpy %s, scipy %s: points per second, one core" % (np.__version__, scipy.__version__)]
for name, f in (("density", density), ("jpdf", jpdf), ("section", section)):
    lines.append("%s %.0f" % (name, best(f)))
path = sys.argv[1] if len(sys.argv) > 1 else "bench/modelmap_numpy.txt"
open(path, "w").write("\n".join(lines) + "\n")
print("\n".join(lines))
