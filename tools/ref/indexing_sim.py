#!/usr/bin/python3
"""Simulated peak tables for the indexing tool's rate of right cells (cctbx).

140 tables, 20 per crystal system (triclinic, monoclinic P/C, orthorhombic P/C/I/F,
tetragonal P/I, trigonal R, hexagonal, cubic P/I/F, each family cycling through its
lattices), random cell and orientation; 80 peaks drawn from the 250 lowest-angle
reflections (all equivalents), Gaussian noise 2e-4 1/A per component, intensities
1000..50000; 10 weak spurious peaks (50..400) of random direction; and the true primitive
UB. Written gzipped to tests/data/diffractometer/indexing_sim.txt.gz:
  table N
  ub  9 numbers (rows of the primitive UB, 1/A)
  p   x y z in 1e-6 1/A (integers) and the intensity, 90 lines
"""
import gzip
import math
import os
import random

import numpy as np
from cctbx import crystal, miller
from cctbx.sgtbx import space_group_info

random.seed(1107)
np.random.seed(1107)

FAMILIES = [
    ("triclinic", ["P1"]),
    ("monoclinic", ["P2", "C2"]),
    ("orthorhombic", ["P222", "C222", "I222", "F222"]),
    ("tetragonal", ["P4", "I4"]),
    ("trigonal", ["R3:H"]),
    ("hexagonal", ["P6"]),
    ("cubic", ["P23", "I23", "F23"]),
]


def cell_of(family):
    a, b, c = (random.uniform(4.0, 13.0) for _ in range(3))
    if family == "triclinic":
        while True:
            al, be, ga = (random.uniform(65, 115) for _ in range(3))
            uc = crystal.symmetry((a, b, c, al, be, ga), "P1").unit_cell()
            if uc.volume() > 60:
                return (a, b, c, al, be, ga)
    if family == "monoclinic":
        return (a, b, c, 90, random.uniform(95, 120), 90)
    if family == "orthorhombic":
        return (a, b, c, 90, 90, 90)
    if family == "tetragonal":
        return (a, a, c, 90, 90, 90)
    if family in ("trigonal", "hexagonal"):
        return (a, a, c, 90, 90, 120)
    return (a, a, a, 90, 90, 90)


def rotation():
    q = np.random.normal(size=4)
    q /= np.linalg.norm(q)
    w, x, y, z = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def table(family, sg):
    cs = crystal.symmetry(cell_of(family), space_group_info(sg).group().type().lookup_symbol())
    cs = crystal.symmetry(cs.unit_cell(), space_group_symbol=sg)
    uc = cs.unit_cell()
    # Reciprocal basis by columns: B = (O^-1)^T, O the orthogonalisation matrix.
    orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    b = np.linalg.inv(orth).T
    u = rotation()
    ub = u @ b
    dmin = 0.9
    while True:
        ms = miller.build_set(cs, anomalous_flag=True, d_min=dmin).expand_to_p1()
        if ms.size() >= 250:
            break
        dmin *= 0.9
    idx = sorted(ms.indices(), key=lambda h: uc.d_star_sq(h))[:250]
    chosen = random.sample(idx, 80)
    peaks = []
    for h in chosen:
        x = ub @ np.array(h, float) + np.random.normal(scale=2e-4, size=3)
        peaks.append((x, random.randint(1000, 50000)))
    smax = max(math.sqrt(uc.d_star_sq(h)) for h in idx)
    for _ in range(10):
        d = np.random.normal(size=3)
        d *= random.uniform(0.3, 1.0) * smax / np.linalg.norm(d)
        peaks.append((d, random.randint(50, 400)))
    random.shuffle(peaks)
    # The primitive cell: the change of basis of cctbx to the primitive setting.
    cb = cs.change_of_basis_op_to_primitive_setting()
    tp = np.array(cb.c_inv().r().as_double()).reshape(3, 3)  # columns: primitive vectors
    direct = np.linalg.inv(ub).T  # columns a, b, c
    ubp = np.linalg.inv(direct @ tp).T
    assert abs(abs(np.linalg.det(tp)) * cs.space_group().n_ltr() - 1) < 1e-9
    return ubp, peaks


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "diffractometer",
                       "indexing_sim.txt.gz")
    lines = []
    n = 0
    for family, lattices in FAMILIES:
        for t in range(20):
            sg = lattices[t % len(lattices)]
            ubp, peaks = table(family, sg)
            n += 1
            lines.append("table %d %s %s" % (n, family, sg))
            lines.append("ub " + " ".join("%.10f" % v for v in ubp.reshape(9)))
            for x, i in peaks:
                lines.append("p %d %d %d %d" % (round(x[0] * 1e6), round(x[1] * 1e6), round(x[2] * 1e6), i))
    with gzip.GzipFile(out, "wb", mtime=0) as f:
        f.write(("\n".join(lines) + "\n").encode())


if __name__ == "__main__":
    main()
