#!/usr/bin/python3
# Commensurate supercell references: a (3+1)-dimensional group with q = (0, 0, 1/3) closed here
# from its generators, a modulated structure, its 1 x 1 x 3 supercell at sections t0 built
# straight from the superspace operators (de Wolff: an image lies in section
# t' = eps t + tau4 - q.tau_s), and the supercell group's operation count from spglib.
# Writes tests/data/ref/molecules_supercell.txt.
import itertools
from fractions import Fraction as Fr
import numpy as np
import spglib

q = np.array([0.0, 0.0, 1.0 / 3.0])
N = (1, 1, 3)

def op(diag, t):
    return (np.diag(diag).astype(int), tuple(Fr(x) % 1 for x in t))

gens = [op([-1, 1, 1, 1], [0, Fr(1, 2), 0, Fr(1, 2)]),   # (-x1, x2+1/2, x3, x4+1/2)
        op([1, -1, 1, 1], [0, 0, 0, 0]),
        op([1, 1, -1, -1], [0, 0, 0, 0]),
        op([-1, -1, -1, -1], [0, 0, 0, 0])]

def mul(a, b):
    R = a[0] @ b[0]
    t = tuple((sum(Fr(int(a[0][i, j])) * b[1][j] for j in range(4)) + a[1][i]) % 1 for i in range(4))
    return (R, t)

def key(g):
    return (tuple(g[0].flatten()), g[1])

group = {key(g): g for g in gens}
changed = True
while changed:
    changed = False
    for a, b in itertools.product(list(group.values()), repeat=2):
        c = mul(a, b)
        if key(c) not in group:
            group[key(c)] = c
            changed = True
ops = list(group.values())
centring = sorted({g[1] for g in ops if (g[0] == np.eye(4, dtype=int)).all()})
# Coset representatives modulo centring, proper ones stored (the inversion is implied).
reps = []
seen = set()
for g in sorted(ops, key=lambda g: (key(g)[0], g[1])):
    if key(g) in seen:
        continue
    for c in centring:
        seen.add(key((g[0], tuple((g[1][i] + c[i]) % 1 for i in range(4)))))
    reps.append(g)
proper = [g for g in reps if round(np.linalg.det(g[0][:3, :3])) == 1]
proper.sort(key=lambda g: 0 if (g[0] == np.eye(4, dtype=int)).all() else 1)

atoms = [("Fe1", 1, np.array([0.13, 0.21, 0.37]), np.array([[0.021, -0.013, 0.017], [0.004, 0.011, -0.008]]),
          np.array([[-0.009, 0.015, 0.006], [0.007, -0.003, 0.012]])),
         ("O1", 2, np.array([0.31, 0.07, 0.18]), np.array([[0.012, 0.019, -0.011], [-0.006, 0.002, 0.009]]),
          np.array([[0.016, -0.007, 0.013], [0.003, 0.008, -0.005]]))]

def u(atom, x4):
    _, _, _, S, C = atom
    return sum(S[k] * np.sin(2 * np.pi * (k + 1) * x4) + C[k] * np.cos(2 * np.pi * (k + 1) * x4)
               for k in range(2))

def supercell(t0):
    pts = []
    for g in ops:
        R = g[0].astype(float)
        tau = np.array([float(x) for x in g[1]])
        Rs, eps = R[:3, :3], R[3, 3]
        for ia, atom in enumerate(atoms):
            for L in itertools.product(range(N[0]), range(N[1]), range(N[2])):
                t = eps * (t0 - tau[3] + q @ tau[:3])
                xb = atom[2] + np.array(L)
                pos = Rs @ (xb + u(atom, q @ xb + t)) + tau[:3]
                s = (pos / np.array(N)) % 1.0
                if not any(p[0] == ia and np.allclose((p[1] - s + 0.5) % 1 - 0.5, 0, atol=1e-6) for p in pts):
                    pts.append((ia, s))
    return pts

out = []
out.append("q 0 0 0.33333")
out.append("commen 1 1 3")
for c in centring:
    out.append("centr " + " ".join(str(x) for x in c))
for g in proper:
    out.append("op " + " ".join(str(int(x)) for x in g[0].flatten()) + " " + " ".join(str(x) for x in g[1]))
out.append("order %d" % len(ops))
for name, typ, x, S, C in atoms:
    out.append("atom %s %d %s" % (name, typ, " ".join("%.6f" % v for v in x)))
    for k in range(2):
        out.append("wave " + " ".join("%.6f" % v for v in S[k]) + " " + " ".join("%.6f" % v for v in C[k]))
lattice = np.diag([5.0, 6.0, 7.0 * 3])
for t0 in (0.0, 0.05):
    pts = supercell(t0)
    ds = spglib.get_symmetry_dataset((lattice, [p[1] for p in pts], [atoms[p[0]][1] for p in pts]),
                                     symprec=1e-4)
    nrot = len(ds.rotations) if hasattr(ds, "rotations") else len(ds["rotations"])
    out.append("section %.6f %d %d" % (t0, len(pts), nrot))
    for ia, s in pts:
        out.append("p %d %.8f %.8f %.8f" % (ia + 1, s[0], s[1], s[2]))
open("tests/data/ref/molecules_supercell.txt", "w").write("\n".join(out) + "\n")
