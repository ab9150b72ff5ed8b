#!/usr/bin/python3
"""Reference of the averaging of equivalent reflections: simulated measurements of P 1 21/c 1
and P 21 21 21 crystals (about four per unique reflection, with noise), grouped by cctbx's
merge_equivalents. Per class: the representative (the equivalent largest by l, then k, then h),
the unweighted mean, and sig(mean) in the three modes (Poisson, equivalents, maximum);
Rint = sum |I - mean| / sum I over classes of two or more.

The P 21 21 21 measurements are averaged twice, with and without Friedel mates merged.
Writes tests/data/datred/ave_<case>.l90 (work file, values as printed) and ave_<case>.txt:
  "classes N", "measurements N", "rint R", then per class "h k l m mean sigP sigE2 sigM3".

Run:  /usr/bin/python3 tools/ref/average_cctbx.py
"""
import math
import os
import random

import numpy as np
from cctbx import crystal, miller
from cctbx.array_family import flex

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "datred")
CASES = [
    # name, symbol, cell, merge Friedel mates
    ("p21c", "P 1 21/c 1", (7.1, 9.3, 11.2, 90.0, 104.5, 90.0), True),
    ("p212121", "P 21 21 21", (6.3, 8.1, 10.7, 90.0, 90.0, 90.0), False),
    ("p212121c", "P 21 21 21", (6.3, 8.1, 10.7, 90.0, 90.0, 90.0), True),
]


def rotations(sg):
    return [np.array(op.r().as_double()).reshape(3, 3) for op in sg.all_ops()]


def equivalents(h, rots, friedel):
    out = []
    for r in rots:
        e = tuple(int(round(x)) for x in np.array(h) @ r)
        out.append(e)
        if friedel:
            out.append(tuple(-x for x in e))
    return out


def main():
    for name, symbol, cell, friedel in CASES:
        rng = random.Random(sum(map(ord, symbol)))
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        sg = cs.space_group()
        rots = rotations(sg)
        unique = set()
        while len(unique) < 60:
            h = (rng.randint(-4, 4), rng.randint(-5, 5), rng.randint(-6, 6))
            if h == (0, 0, 0) or sg.is_sys_absent(h):
                continue
            unique.add(min(equivalents(h, rots, True)))
        meas = []
        for u in sorted(unique):
            itrue = rng.uniform(5.0, 3000.0)
            for _ in range(rng.choice([1, 2, 4, 4, 5, 6])):
                h = rng.choice(equivalents(u, rots, True))
                sig = round(max(0.5, 0.03 * itrue + rng.uniform(0.5, 3.0)), 1)
                ri = round(itrue + rng.gauss(0.0, sig), 1)
                path = round(rng.uniform(0.01, 0.5), 4)
                meas.append((h, ri, sig, path))
        rng.shuffle(meas)
        ms = miller.set(cs, flex.miller_index([m[0] for m in meas]), anomalous_flag=not friedel)
        ma = ms.array(data=flex.double([m[1] for m in meas]))
        merged = ma.merge_equivalents()
        asu = ma.map_to_asu().indices()
        groups = {}
        for i, a in enumerate(asu):
            groups.setdefault(tuple(a), []).append(i)
        mi = merged.array().indices()
        md = merged.array().data()
        assert len(mi) == len(groups)
        lines = []
        num = den = 0.0
        for a, mean_c in zip(mi, md):
            g = groups[tuple(a)]
            ri = np.array([meas[i][1] for i in g])
            rs = np.array([meas[i][2] for i in g])
            m = len(g)
            mean = ri.mean()
            assert abs(mean - mean_c) < 1e-9
            rep = max(equivalents(tuple(a), rots, friedel), key=lambda e: (e[2], e[1], e[0]))
            if m == 1:
                sp = se2 = sm3 = rs[0]
            else:
                sp = math.sqrt((rs ** 2).sum()) / m
                se = math.sqrt(((ri - mean) ** 2).sum() / (m * (m - 1)))
                se2, sm3 = max(0.5 * sp, se), max(sp, se)
                num += np.abs(ri - mean).sum()
                den += ri.sum()
            lines.append("%d %d %d %d %.6f %.6f %.6f %.6f" % (rep + (m, mean, sp, se2, sm3)))
        with open(os.path.join(OUT, "ave_%s.txt" % name), "w") as f:
            f.write("classes %d\nmeasurements %d\nrint %.8f\n" % (len(mi), len(meas), num / den))
            f.write("\n".join(lines) + "\n")
        if name.endswith("c") and name != "p21c":
            continue  # the same measurements as the case without the centre
        with open(os.path.join(OUT, "ave_%s.l90" % name), "w") as f:
            for h, ri, sig, path in meas:
                f.write("%4d%4d%4d%9.1f%9.1f%2d%2d%2d%8.4f%8.4f\n" % (h + (ri, sig, 1, 0, 1, path, 0.0)))
            f.write(" 999\n")


if __name__ == "__main__":
    main()
