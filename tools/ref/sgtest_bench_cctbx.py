#!/usr/bin/python3
"""Reference of bench/sgtest: the 550000 reflections of the benchmark (the same enumeration as
bench/sgtest.cpp), for the centring step the (3+1)-dimensional set (h, k, l in a sphere of
radius 36, m = -1, 0, 1) with numpy's count of the reflections each of the 80 vectors of the
grid 1/3 forbids, and for the space-group step the three-dimensional set (radius 51) with
cctbx's sys_absent_flags under every orthorhombic P record of source/data/spgroup.dat.

Writes bench/sgtest_cctbx.txt: "numpy seconds", the 80 counts in grid order (first component
fastest), "cctbx seconds", then "symbol count" per record.
Run:  /usr/bin/python3 tools/ref/sgtest_bench_cctbx.py
"""
import os
import time

import numpy as np
from cctbx import crystal, miller, sgtbx
from cctbx.array_family import flex

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
N = 550000


def indices3(r):
    out = []
    for h in range(-r, r + 1):
        for k in range(-r, r + 1):
            for l in range(-r, r + 1):
                if h * h + k * k + l * l > r * r or (h, k, l) == (0, 0, 0):
                    continue
                out.append((h, k, l))
                if len(out) == N:
                    return out
    return out


def indices4(r):
    out = []
    for h in range(-r, r + 1):
        for k in range(-r, r + 1):
            for l in range(-r, r + 1):
                if h * h + k * k + l * l > r * r:
                    continue
                for m in (-1, 0, 1):
                    if (h, k, l, m) == (0, 0, 0, 0):
                        continue
                    out.append((h, k, l, m))
                    if len(out) == N:
                        return out
    return out


def main():
    h4 = np.array(indices4(36), dtype=np.int64)
    vecs = []
    for k in range(1, 81):
        d, x = [], k
        for _ in range(4):
            d.append(x % 3)
            x //= 3
        vecs.append(np.array(d, dtype=float) / 3.0)
    t0 = time.perf_counter()
    counts = []
    for v in vecs:
        s = h4 @ v
        counts.append(int(np.count_nonzero(np.abs(s - np.rint(s)) > 0.0001)))
    tnumpy = time.perf_counter() - t0

    h3 = flex.miller_index(indices3(51))
    recs = []
    with open(os.path.join(ROOT, "source", "data", "spgroup.dat")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            line = line.rstrip("\n").ljust(140)
            pg, short, full = int(line[3:6]), line[10:18].strip(), line[81:101].strip()
            if 6 <= pg <= 8 and short.startswith("P"):
                recs.append((short, full))
    t0 = time.perf_counter()
    absent = []
    for short, full in recs:
        cs = crystal.symmetry(unit_cell=(30, 31, 32, 90, 90, 90), space_group_symbol=full)
        flags = miller.set(cs, h3, anomalous_flag=True).sys_absent_flags().data()
        absent.append((short, flags.count(True)))
    tcctbx = time.perf_counter() - t0
    with open(os.path.join(ROOT, "bench", "sgtest_cctbx.txt"), "w") as f:
        f.write("numpy %.3f\n" % tnumpy)
        f.write(" ".join(str(c) for c in counts) + "\n")
        f.write("cctbx %.3f\n" % tcctbx)
        for short, c in absent:
            f.write("%s %d\n" % (short, c))


if __name__ == "__main__":
    main()
