#!/usr/bin/python3
"""Fixtures and reference values of the TLS transformation.

Writes tests/data/tls/: the basic data of a monoclinic and an orthogonal cell (mono.m50,
ortho.m50), one structure-parameter file for both (tls.m40: a molecule with TLS and two
positions, a molecule without TLS) and tls_ref.txt: for each cell, base and unit the tensors
T, L, S and their s.u. of each position, computed here as M X M^T / (2 pi^2) with M the
orthogonalisation matrix (a along x, b in the x-y plane) or diag(a, b, c), and the s.u. as the
square root of the sum of the squared terms of the linear map applied to the s.u. vector.
"""
import math
import os

import numpy as np

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "tls")
CELLS = {"mono": (6.0, 8.0, 10.0, 90.0, 104.5, 90.0), "ortho": (6.0, 8.0, 10.0, 90.0, 90.0, 90.0)}
SYM = [(0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2)]
GEN = [(i, j) for i in range(3) for j in range(3)]  # S11 S12 S13 S21 ...


def ortho(a, b, c, al, be, ga):
    al, be, ga = (math.radians(x) for x in (al, be, ga))
    cas = (math.cos(be) * math.cos(ga) - math.cos(al)) / (math.sin(be) * math.sin(ga))
    sas = math.sqrt(1 - cas * cas)
    return np.array([[a, b * math.cos(ga), c * math.cos(be)],
                     [0, b * math.sin(ga), -c * math.sin(be) * cas],
                     [0, 0, c * math.sin(be) * sas]])


def normal(a, b, c, al, be, ga):
    o = ortho(a, b, c, al, be, ga)
    rec = np.linalg.inv(o)  # rows: a*, b*, c* in Cartesian terms
    return np.diag([1 / np.linalg.norm(rec[k]) for k in range(3)])


def sym_matrix(v):
    x = np.zeros((3, 3))
    for k, (i, j) in enumerate(SYM):
        x[i, j] = x[j, i] = v[k]
    return x


def gen_matrix(v):
    x = np.zeros((3, 3))
    for k, (i, j) in enumerate(GEN):
        x[i, j] = v[k]
    return x


def linear_map(m, n, build, order):
    """Matrix of v -> components of M X(v) M^T / (2 pi^2), columns from unit vectors."""
    r = np.zeros((len(order), n))
    for l in range(n):
        e = np.zeros(n)
        e[l] = 1
        y = m @ build(e) @ m.T / (2 * math.pi ** 2)
        r[:, l] = [y[i, j] for (i, j) in order]
    return r


rng = np.random.default_rng(20261217)


def rounded(x):
    return np.round(x, 6)


def position():
    t = rounded(rng.uniform(0.004, 0.012, 6) * [1, 1, 1, .3, .3, .3])
    l = rounded(rng.uniform(0.0002, 0.0009, 6) * [1, 1, 1, .3, .3, .3])
    s = rounded(rng.uniform(-0.0004, 0.0004, 9))
    # Traceless in both cells: a^2 S11 + b^2 S22 + c^2 S33 = 0 and S13 = -S31.
    s[0], s[4] = 0.0001 * rng.integers(1, 4), 0.00015 * rng.integers(1, 3)
    s[8] = -(36 * s[0] + 64 * s[4]) / 100
    s[6] = -s[2]
    s = rounded(s)
    assert abs(36 * s[0] + 64 * s[4] + 100 * s[8]) < 1e-12
    st = rounded(rng.uniform(0.0001, 0.0009, 6))
    sl = rounded(rng.uniform(0.00001, 0.00009, 6))
    ss = rounded(rng.uniform(0.00001, 0.00009, 9))
    return t, l, s, st, sl, ss


def f6(v):
    return "".join(f"{x:9.6f}" for x in v)


def keys(n):
    return " " * 6 + "1" * n


positions = [position(), position()]

for name, cell in CELLS.items():
    with open(os.path.join(OUT, name + ".m50"), "w") as f:
        f.write("title TLS of a rigid body\nlambda 0.71073\ncell %s\nspgroup P1 1 1\nlattice P\n"
                "symmetry x y z\nunitsnumb 1\natom C\natweight 12.011 atradius 0.77\nf' 0.0033 f\" 0.0016\n"
                "formtab -9\n2.3100 20.8439 1.0200 10.2075 1.5886 0.5687 0.8650 51.6512 0.2156\nend\n" % " ".join(f"{x:g}" for x in cell))

lines = ["    1    2    0    0", "    1    2", "    1    1",
         " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000", " 0.000000",
         " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000",
         " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000",
         "C0        1  1     1.000000 0.000000 0.000000 0.000000",
         " 0.005000 0.000000 0.000000 0.000000 0.000000 0.000000      0000100000",
         "Benzene   0 1               0.100000 0.200000 0.300000",
         "C1        1  0     1.000000 0.100000 0.200000 0.300000",
         " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000"]
for k, (t, l, s, *_) in enumerate(positions):
    lines += [f"pos#{k + 1:<5d} 1  0     1.000000                                 000  0  0  0",
              "    0.000    0.000    0.000 0.000000 0.000000 0.000000      0000000",
              f6(t) + keys(6), f6(l) + keys(6), f6(s[:6]) + keys(6), f6(s[6:]) + " " * 33 + "111"]
lines += ["Rigid     0 1               0.500000 0.500000 0.500000",
          "C2        1  1     1.000000 0.100000 0.200000 0.300000",
          " 0.010000 0.000000 0.000000 0.000000 0.000000 0.000000      0001100000",
          "pos#1     1  0     1.000000                                 000  0  0  0",
          "    0.000    0.000    0.000 0.000000 0.000000 0.000000      0000000",
          "C0                 0.000000 0.000000 0.000000 0.000000",
          " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000",
          "Benzene",
          "C1                 0.000000 0.000000 0.000000 0.000000",
          " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000"]
for k, (t, l, s, st, sl, ss) in enumerate(positions):
    lines += [f"pos#{k + 1:<15d}0.000000", "    0.000    0.000    0.000 0.000000 0.000000 0.000000",
              f6(st), f6(sl), f6(ss[:6]), f6(ss[6:])]
lines += ["Rigid", "C2                 0.000000 0.000000 0.000000 0.000000",
          " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000",
          "pos#1              0.000000", "    0.000    0.000    0.000 0.000000 0.000000 0.000000"]
with open(os.path.join(OUT, "tls.m40"), "w") as f:
    f.write("\n".join(lines) + "\n")

out = ["# cell base unit position: T(6) sT(6) L(6) sL(6) S(9) sS(9)"]
for name, cell in CELLS.items():
    for base, mat in (("orthonormal", ortho(*cell)), ("normal", normal(*cell))):
        r6 = linear_map(mat, 6, sym_matrix, SYM)
        r9 = linear_map(mat, 9, gen_matrix, GEN)
        for unit, f in (("radians", 1.0), ("degrees", 180 / math.pi)):
            for k, (t, l, s, st, sl, ss) in enumerate(positions):
                su = lambda r, v: np.sqrt((r * r) @ (v * v))
                vals = np.concatenate([r6 @ t, su(r6, st), f * f * (r6 @ l), f * f * su(r6, sl),
                                       f * (r9 @ s), f * su(r9, ss)])
                out.append(f"{name} {base} {unit} {k + 1} " + " ".join(f"{x:.9g}" for x in vals))
with open(os.path.join(OUT, "tls_ref.txt"), "w") as f:
    f.write("\n".join(out) + "\n")
