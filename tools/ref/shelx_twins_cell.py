#!/usr/bin/python3
"""How the cell of the pseudo-merohedral twin's model was found: the packing search of
shelx_twins_packing.py (4-methylbenzyl alcohol in P 1 21/c 1, Z = 4, the same energy) with c tied to
1.03 a and beta kept within 95-110 degrees, so that the two-fold along a+c is nearly a symmetry of the lattice (obliquity about
1.7 degrees).  16 random starts (seed 20261211), Powell's method of scipy; prints each start's
cell, energy, obliquity and parameters (a, b, c, beta, rotation vector, centre).

Run: OMP_NUM_THREADS=1 /usr/bin/python3 tools/ref/shelx_twins_cell.py [start]"""
import math
import os
import sys

import numpy as np
from scipy.optimize import minimize
from scipy.spatial.transform import Rotation

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import shelx_twins_packing as pack_riding  # noqa: E402

RHO = 1.03


def obliquity(a, c, beta):
    """Angle between the row a+c and the normal of the plane (1 0 1), degrees."""
    b = math.radians(beta)
    u = np.array([a + c * math.cos(b), c * math.sin(b)])
    g = np.array([1 / a, (1 / c - math.cos(b) / a) / math.sin(b)])
    return math.degrees(math.acos(u @ g / np.linalg.norm(u) / np.linalg.norm(g)))


def full(q):
    return np.concatenate([[q[0], q[1], RHO * q[0], q[2]], q[3:]])


def energy(q):
    """The packing energy with beta kept between 95 and 110 degrees."""
    if not 95 <= q[2] <= 110:
        return 1e6
    return pack_riding.energy(full(q))


def main():
    only = int(sys.argv[1]) if len(sys.argv) > 1 else None
    rng = np.random.default_rng(20261211)
    for s in range(16):
        q0 = np.concatenate([[rng.uniform(6, 10), rng.uniform(4, 9), rng.uniform(96, 108)],
                             Rotation.random(random_state=100 + s).as_rotvec(), rng.uniform(0, 0.5, 3)])
        if only is not None and s != only:
            continue
        r = minimize(energy, q0, method="Powell",
                     options={"maxiter": 20000, "xtol": 1e-4, "ftol": 1e-7})
        p = full(r.x)
        a, b, c, beta = p[:4]
        vol = a * b * c * math.sin(math.radians(beta))
        print("start %2d  E %9.3f  cell %.3f %.3f %.3f %.2f  V %.1f  obliquity %.2f  shortest contact %.2f"
              % (s, r.fun, a, b, c, beta, vol, obliquity(a, c, beta), pack_riding.contacts(p)), flush=True)
        print("   parameters", " ".join("%.5f" % v for v in p), flush=True)


if __name__ == "__main__":
    main()
