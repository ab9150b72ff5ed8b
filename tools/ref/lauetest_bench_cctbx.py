#!/usr/bin/python3
"""Timing of cctbx's merge_equivalents with r_int on the data of bench/lauetest.cpp: 550000
reflections h, k, l (|h| <= 51, h^2 + k^2 + l^2 <= 51^2, in loop order h, k, l, the first
550000 without 000) of a cubic cell, true intensity a function of the sorted |h|, |k|, |l| (so
of Laue class m-3m) with an integer-hash error, I and sig rounded to 0.1. The data are merged
under the 13 Laue groups of the cubic start cell's table (-1; 2/m along a, b, c; mmm; 4/m and
4/mmm along a, b, c; m-3; m-3m), one core, the best of three runs.

Writes bench/lauetest_cctbx.txt: the seconds of the 13 merges, then the 13 values of 100 r_int.
Run:  /usr/bin/python3 tools/ref/lauetest_bench_cctbx.py
"""
import os
import time

import numpy as np
from cctbx import crystal, miller, sgtbx
from cctbx.array_family import flex

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "lauetest_cctbx.txt")
N = 550000
R = 51
CELL = (30.0, 30.0, 30.0, 90.0, 90.0, 90.0)


def data():
    r = np.arange(-R, R + 1, dtype=np.int64)
    h, k, l = (x.flatten() for x in np.meshgrid(r, r, r, indexing="ij"))
    keep = (h * h + k * k + l * l <= R * R) & ((h != 0) | (k != 0) | (l != 0))
    h, k, l = h[keep][:N], k[keep][:N], l[keep][:N]
    s = np.sort(np.abs(np.stack([h, k, l])), axis=0)
    t = (s[0] * 7919 + s[1] * 104729 + s[2] * 1299709) % 10007
    itrue = 10.0 + t.astype(np.float64)
    sig = np.sqrt(itrue + 100.0)
    u = ((h + 64) * 73856093 + (k + 64) * 19349663 + (l + 64) * 83492791) % 2003
    i = itrue + sig * (u.astype(np.float64) / 1001.0 - 1.0)
    i = np.floor(i * 10.0 + 0.5) / 10.0
    sig = np.floor(sig * 10.0 + 0.5) / 10.0
    return h, k, l, i.astype(np.float32).astype(np.float64), sig.astype(np.float32).astype(np.float64)


def groups():
    out = [sgtbx.space_group_info("P -1")]
    for cb in ("b,c,a", "c,a,b", "a,b,c"):  # unique axis a, b, c
        out.append(sgtbx.space_group_info("P 1 1 2/m").change_basis(sgtbx.change_of_basis_op(cb)))
    out.append(sgtbx.space_group_info("P m m m"))
    for cb in ("b,c,a", "c,a,b", "a,b,c"):
        for sym in ("P 4/m", "P 4/m m m"):
            out.append(sgtbx.space_group_info(sym).change_basis(sgtbx.change_of_basis_op(cb)))
    out.append(sgtbx.space_group_info("P m -3"))
    out.append(sgtbx.space_group_info("P m -3 m"))
    return out


def main():
    h, k, l, i, s = data()
    idx = flex.miller_index(list(zip(h.tolist(), k.tolist(), l.tolist())))
    fi, fs = flex.double(i), flex.double(s)
    best, rints = None, []
    for _ in range(3):
        t0 = time.perf_counter()
        rints = []
        for g in groups():
            cs = crystal.symmetry(unit_cell=CELL, space_group_info=g)
            ma = miller.array(miller.set(cs, idx, anomalous_flag=False), data=fi, sigmas=fs)
            rints.append(100.0 * ma.merge_equivalents().r_int())
        dt = time.perf_counter() - t0
        best = dt if best is None else min(best, dt)
    with open(OUT, "w") as f:
        f.write("%.3f\n%s\n" % (best, " ".join("%.2f" % r for r in rints)))


if __name__ == "__main__":
    os.environ.setdefault("OMP_NUM_THREADS", "1")
    main()
