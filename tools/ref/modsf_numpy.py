#!/usr/bin/python3
"""Reference structure factors of the (3+1) test structure tests/data/modsf/p21_3p1.txt.

Independent of the program: every symmetry image of an atom is formed explicitly in
superspace (position, modulation functions, tensors rotated by the operator), and its
contribution is integrated over the internal coordinate by the midpoint rule with 20 000
points per period (crenel and saw-tooth atoms on their own interval with the same density).
The atom with one positional wave is also given by the Bessel closed form

    int exp(i rho sin(2 pi x + psi)) exp(2 pi i m x) dx = J_-m(rho) exp(-i m psi)

evaluated with scipy's jv (see onewave()).

Written: tests/data/ref/modsf_numpy.txt, lines
    set NAME atoms...         the atoms summed in the following reflections
    h k l m A B               A and B of the reflection (scale 1, no symmetry factor)

Run:  /usr/bin/python3 tools/ref/modsf_numpy.py
"""
import itertools
import math
import os

import numpy as np
from scipy.special import jv

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "..", "tests", "data", "modsf", "p21_3p1.txt")
OUT = os.path.join(HERE, "..", "..", "tests", "data", "ref", "modsf_numpy.txt")
NPERIOD = 20000
RANK3 = [(0, 0, 0), (0, 0, 1), (0, 0, 2), (0, 1, 1), (0, 1, 2), (0, 2, 2), (1, 1, 1), (1, 1, 2),
         (1, 2, 2), (2, 2, 2)]


def read_fixture():
    model = {"ops": [], "types": {}, "atoms": []}
    typelist = []
    for line in open(FIXTURE):
        w = line.split()
        if not w or w[0].startswith("#"):
            continue
        key, v = w[0], w[1:]
        if key == "q":
            model["q"] = np.array([float(x) for x in v])
        elif key == "op":
            x = [float(t) for t in v]
            model["ops"].append((np.array(x[:16]).reshape(4, 4), np.array(x[16:20])))
        elif key == "type":
            typelist.append(float(v[1]))
        elif key == "atom":
            model["atoms"].append({
                "name": v[0], "b": typelist[int(v[1]) - 1], "ai": float(v[2]),
                "x": np.array([float(t) for t in v[3:6]]),
                "beta": sym6([float(t) for t in v[6:12]]),
                "a0": 1.0, "occ": [], "crenel": None, "pos": [], "saw": None, "adp": [],
                "c3": np.zeros((3, 3, 3)), "c3w": []})
        else:
            a = model["atoms"][-1]
            x = [float(t) for t in v]
            if key == "occ":
                a["a0"] = x[0]
                a["occ"].append((x[1], x[2]))
            elif key == "occw":
                a["occ"].append((x[0], x[1]))
            elif key == "crenel":
                a["crenel"] = (x[0], x[1])
            elif key == "pos":
                a["pos"].append((np.array(x[:3]), np.array(x[3:6])))
            elif key == "saw":
                a["saw"] = (np.array(x[:3]), x[3], x[4])
            elif key == "adp":
                a["adp"].append((sym6(x[:6]), sym6(x[6:12])))
            elif key == "c3":
                a["c3"] = full3(x)
            elif key == "c3w":
                a["c3w"].append((full3(x[:10]), full3(x[10:20])))
    return model


def sym6(b):
    return np.array([[b[0], b[3], b[4]], [b[3], b[1], b[5]], [b[4], b[5], b[2]]])


def full3(c):
    t = np.zeros((3, 3, 3))
    for value, idx in zip(c, RANK3):
        for p in set(itertools.permutations(idx)):
            t[p] = value
    return t


def reduce_half(x):
    x = x - np.floor(x)
    return np.where(x > 0.5, x - 1.0, x)


def atom_functions(a, x4):
    """Occupancy, displacement (3 x n), ADP (n x 3 x 3) and rank-3 tensor (n x 3x3x3) of atom a
    at the internal coordinates x4 (its own, absolute)."""
    n = len(x4)
    occ = np.ones(n)
    if a["crenel"] is not None:
        occ = np.ones(n)
        for k, (s, c) in enumerate(a["occ"], start=1):
            occ += s * np.sin(2 * np.pi * k * x4) + c * np.cos(2 * np.pi * k * x4)
    elif a["occ"]:
        occ = a["a0"] * np.ones(n)
        for k, (s, c) in enumerate(a["occ"], start=1):
            occ += s * np.sin(2 * np.pi * k * x4) + c * np.cos(2 * np.pi * k * x4)
    u = np.zeros((3, n))
    for k, (s, c) in enumerate(a["pos"], start=1):
        u += np.outer(s, np.sin(2 * np.pi * k * x4)) + np.outer(c, np.cos(2 * np.pi * k * x4))
    if a["saw"] is not None:
        amp, centre, width = a["saw"]
        u += np.outer(amp, reduce_half(x4 - centre) / (0.5 * width))
    beta = np.repeat(a["beta"][None], n, axis=0)
    for k, (s, c) in enumerate(a["adp"], start=1):
        beta = beta + np.sin(2 * np.pi * k * x4)[:, None, None] * s + \
            np.cos(2 * np.pi * k * x4)[:, None, None] * c
    c3 = np.repeat(a["c3"][None], n, axis=0)
    for k, (s, c) in enumerate(a["c3w"], start=1):
        c3 = c3 + np.sin(2 * np.pi * k * x4)[:, None, None, None] * s + \
            np.cos(2 * np.pi * k * x4)[:, None, None, None] * c
    return occ, u, beta, c3


def interval(a):
    """Midpoints and weight of the atom's integration interval."""
    if a["crenel"] is not None:
        centre, width = a["crenel"]
    elif a["saw"] is not None:
        centre, width = a["saw"][1], a["saw"][2]
    else:
        centre, width = 0.5, 1.0
    n = int(round(NPERIOD * width))
    x4 = centre - 0.5 * width + (np.arange(n) + 0.5) * width / n
    return x4, width / n


_cache = {}


def images(model, a):
    """Per operator: superspace points, rotated ADP and rank-3 tensors of the atom's image."""
    key = a["name"]
    if key not in _cache:
        q = model["q"]
        x4, dw = interval(a)
        occ, u, beta, c3 = atom_functions(a, x4)
        X = np.vstack([a["x"][:, None] + u, (x4 + q @ u)[None, :]])
        imgs = []
        for R, t in model["ops"]:
            RE = R[:3, :3]
            imgs.append((R @ X + t[:, None], np.einsum("ia,nab,jb->nij", RE, beta, RE),
                         np.einsum("ia,jb,kc,nabc->nijk", RE, RE, RE, c3)))
        _cache[key] = (occ, dw, imgs)
    return _cache[key]


def atom_sf(model, a, H):
    """A + iB of atom a, summed over the images of the operators, for H = (h, k, l, m)."""
    q = model["q"]
    H = np.array(H, dtype=float)
    occ, dw, imgs = images(model, a)
    S = H[:3] + H[3] * q  # scattering vector of the reflection
    v = 2 * np.pi * S
    total = 0j
    for Xi, beta_i, c3_i in imgs:
        T = np.exp(-np.einsum("i,nij,j->n", S, beta_i, S))
        G = 1 + (1j ** 3 / 6.0) * 1e-3 * np.einsum("nijk,i,j,k->n", c3_i, v, v, v)
        phase = 2 * np.pi * (H @ Xi)
        total += np.sum(occ * T * G * np.exp(1j * phase)) * dw
    return a["b"] * a["ai"] * total


def onewave(model, a, H):
    """The same for an atom with one harmonic positional wave and nothing else, in closed
    form: per image exp(i phi0) J_{-m'}(rho) exp(-i m' psi) with a sin + b cos = rho sin(.+psi)."""
    q = model["q"]
    H = np.array(H, dtype=float)
    (s, c), = a["pos"]
    total = 0j
    for R, t in model["ops"]:
        Hp = H @ R  # index of the image seen from the atom's own frame
        m = int(round(Hp[3]))
        S = Hp[:3] + Hp[3] * q
        T = math.exp(-S @ a["beta"] @ S)
        aa, bb = 2 * np.pi * S @ s, 2 * np.pi * S @ c
        rho, psi = math.hypot(aa, bb), math.atan2(bb, aa)
        phi0 = 2 * np.pi * (Hp[:3] @ a["x"] + H @ t)
        total += T * np.exp(1j * phi0) * jv(-m, rho) * np.exp(-1j * m * psi)
    return a["b"] * a["ai"] * total


def main():
    model = read_fixture()
    atoms = {a["name"]: a for a in model["atoms"]}
    refl = [(h, k, l, m) for h in range(-2, 3) for k in range(0, 3) for l in range(-2, 3)
            for m in range(-3, 4)]
    out = ["# A, B of the fixture p21_3p1.txt: midpoint integration (%d points per period) "
           "over explicit images; the one-wave set by Bessel functions" % NPERIOD]
    sets = [("all", ["A1", "A2", "A3", "A4", "A5"], atom_sf),
            ("onewave", ["A5"], onewave)]
    for name, names, fn in sets:
        out.append("set %s %s" % (name, " ".join(names)))
        for H in refl:
            f = sum(fn(model, atoms[n], H) for n in names)
            out.append("%d %d %d %d %.8e %.8e" % (H + (f.real, f.imag)))
    # The integral route for the one-wave atom, to show that the two routes agree.
    worst = max(abs(atom_sf(model, atoms["A5"], H) - onewave(model, atoms["A5"], H)) for H in refl)
    print("one-wave atom: largest difference integral - Bessel %.2e" % worst)
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
