#!/usr/bin/python3
"""How the cell and the molecule's place of the riding-hydrogen model were found: a crude packing
search for 4-methylbenzyl alcohol (C8H10O) in P 1 21/c 1 with Z = 4.  The molecule is built with
ideal geometry (ring C-C 1.39, C-C 1.51, C-O 1.42, C-H 0.93-0.97, O-H 0.82 A), then the cell
(a, b, c, beta) and the molecule's orientation and centre are varied to minimise a simple
pairwise energy (12-6 terms with contact distances of organic crystals and an O-H...O hydrogen
bond term), from 24 random starts (seed 20261210), Powell's method of scipy.  Prints the best
cell, orientation and centre of every start; shelx_riding_smtbx.py holds those of start 11, rounded.

Run: /usr/bin/python3 tools/ref/shelx_twins_packing.py [start]   (one start only when its number is given)"""
import math
import sys

import numpy as np
from scipy.optimize import minimize
from scipy.spatial.transform import Rotation

OPS = [(np.diag([1, 1, 1]), np.array([0, 0, 0])), (np.diag([-1, 1, -1]), np.array([0, 0.5, 0.5])),
       (np.diag([-1, -1, -1]), np.array([0, 0, 0])), (np.diag([1, -1, 1]), np.array([0, 0.5, 0.5]))]
R0 = {("C", "C"): 3.7, ("C", "H"): 3.1, ("H", "H"): 2.5, ("O", "O"): 3.3, ("C", "O"): 3.5, ("H", "O"): 2.8}
EPS = {("C", "C"): 0.10, ("C", "H"): 0.05, ("H", "H"): 0.03, ("O", "O"): 0.15, ("C", "O"): 0.10, ("H", "O"): 0.05}


def molecule():
    """Cartesian coordinates (centred) and elements of 4-methylbenzyl alcohol."""
    at, el = [], []
    ring = [np.array([1.39 * math.cos(math.radians(60 * i)), 1.39 * math.sin(math.radians(60 * i)), 0.0])
            for i in range(6)]
    at += ring
    el += ["C"] * 6
    c7 = np.array([1.39 + 1.51, 0.0, 0.0])
    c8 = np.array([-1.39 - 1.51, 0.0, 0.0])
    # O1 on C7 with C1-C7-O1 112 degrees and the C-O bond out of the ring plane (torsion 75).
    ang, tor = math.radians(112.0), math.radians(75.0)
    d = np.array([-math.cos(ang), math.sin(ang) * math.cos(tor), math.sin(ang) * math.sin(tor)])
    o1 = c7 + 1.42 * d
    at += [c7, o1, c8]
    el += ["C", "O", "C"]
    # Ring H (0.93) on C2, C3, C5, C6.
    for i in (1, 2, 4, 5):
        at.append(ring[i] * (1 + 0.93 / 1.39))
        el.append("H")
    # CH2 H on C7, methyl H on C8, hydroxyl H on O1 (approximate tetrahedral places).
    def tetra(centre, a, b, n, dist, phase):
        """n tetrahedral places on centre bonded to a, turned by phase from the side of b."""
        u = (a - centre) / np.linalg.norm(a - centre)
        p = np.cross(u, [0, 0, 1.0]) if b is None else b - centre
        p = p - u * np.dot(p, u)
        p /= np.linalg.norm(p)
        q = np.cross(u, p)
        out = []
        for k in range(n):
            phi = math.radians(phase + 120 * k)
            out.append(centre + dist * (-u / 3 + math.sqrt(8) / 3 * (math.cos(phi) * p + math.sin(phi) * q)))
        return out
    # C7 carries C1, O1 and two H; the methyl H are staggered on C8; the hydroxyl H is anti to C1.
    for h in tetra(c7, ring[0], o1, 3, 0.97, 0.0)[1:]:
        at.append(h)
        el.append("H")
    for h in tetra(c8, ring[3], None, 3, 0.96, 0.0):
        at.append(h)
        el.append("H")
    at.append(tetra(o1, c7, ring[0], 1, 0.82, 180.0)[0])
    el.append("H")
    at = np.array(at)
    return at - at[:9].mean(axis=0), el


XYZ, EL = molecule()
N = len(EL)
IHO = N - 1  # the hydroxyl H
IO = 7
pairs_r0 = np.array([[R0[tuple(sorted((a, b)))] for b in EL] for a in EL])
pairs_eps = np.array([[EPS[tuple(sorted((a, b)))] for b in EL] for a in EL])
TRANS = np.array([(i, j, k) for i in (-1, 0, 1) for j in (-1, 0, 1) for k in (-1, 0, 1)], float)


def orth(a, b, c, beta):
    bb = math.radians(beta)
    return np.array([[a, 0, c * math.cos(bb)], [0, b, 0], [0, 0, c * math.sin(bb)]])


def energy(p):
    a, b, c, beta = p[:4]
    if not (4 < a < 20 and 4 < b < 20 and 4 < c < 25 and 90 <= beta < 125):
        return 1e6
    m = orth(a, b, c, beta)
    mi = np.linalg.inv(m)
    rot = Rotation.from_rotvec(p[4:7]).as_matrix()
    cart0 = XYZ @ rot.T + m @ p[7:10]
    frac0 = cart0 @ mi.T
    centre = frac0[:9].mean(axis=0)
    images = []
    for k, (r, t) in enumerate(OPS):
        fr = frac0 @ r.T + t
        fr += np.round(centre - fr[:9].mean(axis=0))
        for tr in TRANS:
            if k == 0 and not tr.any():
                continue
            images.append(fr + tr)
    cart = np.array(images) @ m.T
    d = np.linalg.norm(cart0[None, :, None, :] - cart[:, None, :, :], axis=3)
    x = (pairs_r0[None] / np.maximum(d, 0.5)) ** 6
    e = 0.5 * np.sum(pairs_eps[None] * (x * x - 2 * x))
    # Hydrogen bonds O-H...O, both ways.
    e += -2.5 * np.sum(np.exp(-((d[:, IHO, IO] - 1.9) / 0.25) ** 2))
    e += -2.5 * np.sum(np.exp(-((d[:, IO, IHO] - 1.9) / 0.25) ** 2))
    return e


def contacts(p):
    """The shortest distance between the molecule and its images."""
    a, b, c, beta = p[:4]
    m = orth(a, b, c, beta)
    rot = Rotation.from_rotvec(p[4:7]).as_matrix()
    cart0 = XYZ @ rot.T + m @ p[7:10]
    frac0 = cart0 @ np.linalg.inv(m).T
    best = 99.0
    for k, (r, t) in enumerate(OPS):
        for tr in np.array([(i, j, l) for i in range(-3, 4) for j in range(-3, 4) for l in range(-3, 4)]):
            if k == 0 and not tr.any():
                continue
            cart = (frac0 @ r.T + t + tr) @ m.T
            best = min(best, float(np.linalg.norm(cart0[:, None] - cart[None], axis=2).min()))
    return best


def main():
    only = int(sys.argv[1]) if len(sys.argv) > 1 else None
    rng = np.random.default_rng(20261210)
    best = None
    for s in range(24):
        p0 = np.concatenate([[rng.uniform(5.5, 9), rng.uniform(5.5, 9), rng.uniform(9, 17),
                              rng.uniform(92, 110)], Rotation.random(random_state=s).as_rotvec(),
                             rng.uniform(0, 0.5, 3)])
        if only is not None and s != only:
            continue
        r = minimize(energy, p0, method="Powell", options={"maxiter": 20000, "xtol": 1e-4, "ftol": 1e-7})
        a, b, c, beta = r.x[:4]
        vol = a * b * c * math.sin(math.radians(beta))
        print("start %2d  E %9.3f  cell %.3f %.3f %.3f %.2f  V %.1f  shortest contact %.2f" % (
            s, r.fun, a, b, c, beta, vol, contacts(r.x)), flush=True)
        print("   parameters", " ".join("%.5f" % v for v in r.x), flush=True)
        if best is None or r.fun < best.fun:
            best = r
    print("best", " ".join("%.5f" % v for v in best.x))


if __name__ == "__main__":
    main()
