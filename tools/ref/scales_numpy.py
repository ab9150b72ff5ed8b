#!/usr/bin/python3
"""Reference of the common scale of two data sets: P 1 21/c 1 reflections of data set 1 and
the same reflections (as either of the two stored operators gives them) in data set 2 at half
the scale with 2 % noise, a few weak ones and a few that set 1 lacks.

With r = Iref / I and w = 1 / (r^2 ((sig/I)^2 + (sigref/Iref)^2)) over the matched
reflections with I >= 10 sig(I): scale = sum rw / sum w,
su = sqrt((sum r^2 w - (sum rw)^2 / sum w) / (sum w (m - 1))).
The eight intensity limits after the copy on the scale of set 1: the sorted observed
intensities (I > 3 sig(I) as printed), limit 8 the largest + 0.1, limit i the mean of the
elements p and p + 1 (1-based) with p = int(i n / 8).

Writes tests/data/datred/scales.l90 and scales.txt ("scale", "su", "ncommon", "nall1",
"nall2", "flimits" with eight values).

Run:  /usr/bin/python3 tools/ref/scales_numpy.py
"""
import math
import os
import random

import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "datred")
f32 = np.float32


def nint(x):
    return math.floor(abs(x) + 0.5) * (1 if x >= 0 else -1)


def main():
    rng = random.Random(21)
    refs = set()
    while len(refs) < 40:
        h = (rng.randint(1, 5), rng.randint(1, 6), rng.randint(1, 7))
        refs.add(h)
    set1, set2 = [], []
    for h in sorted(refs):
        itrue = rng.uniform(200.0, 5000.0)
        sig = round(0.02 * itrue + 1.0, 1)
        set1.append((h, round(itrue, 1), sig))
        e = h if rng.random() < 0.5 else (-h[0], h[1], -h[2])
        i2 = 0.5 * itrue * (1.0 + rng.gauss(0.0, 0.02))
        set2.append((e, round(i2, 1), round(0.5 * sig, 1)))
    for _ in range(4):  # weak ones of set 2
        h = rng.choice(sorted(refs))
        set2.append((h, 5.0, 2.0))
    for i in range(3):  # not in set 1
        set2.append(((0, 0, 2 * i + 2), 300.0, 5.0))
    level = 10.0
    index1 = {}
    for h, ri, rs in set1:
        if ri >= level * rs:
            index1.setdefault(h, (ri, rs))
    sw = srw = srrw = 0.0
    m = 0
    for h, ri, rs in set2:
        if ri < level * rs:
            continue
        for e in (h, (-h[0], h[1], -h[2])):
            if e in index1:
                iref, sref = (float(f32(x)) for x in index1[e])
                ri_, rs_ = float(f32(ri)), float(f32(rs))
                r = iref / ri_
                w = 1.0 / (r * r * ((rs_ / ri_) ** 2 + (sref / iref) ** 2))
                sw += w
                srw += r * w
                srrw += r * r * w
                m += 1
                break
    scale = srw / sw
    su = math.sqrt((srrw - srw * srw / sw) / (sw * (m - 1)))
    sc32 = f32(scale)
    obs = []
    for s, lst in ((1, set1), (2, set2)):
        for h, ri, rs in lst:
            ri_, rs_ = f32(ri), f32(rs)
            if s == 2:
                ri_, rs_ = f32(ri_ * sc32), f32(rs_ * sc32)
            ri_, rs_ = round(float(ri_), 1), round(float(rs_), 1)  # as the copy prints them
            if nint(10 * ri_) > 3.0 * nint(10 * rs_):
                obs.append(ri_)
    obs.sort()
    n = len(obs)
    lim = []
    for i in range(1, 8):
        p = int(i * n / 8)
        lim.append(0.5 * (obs[p - 1] + obs[p]))
    lim.append(obs[-1] + 0.1)
    recs = [(h, ri, rs, 1) for h, ri, rs in set1] + [(h, ri, rs, 2) for h, ri, rs in set2]
    rng.shuffle(recs)
    with open(os.path.join(OUT, "scales.l90"), "w") as f:
        for h, ri, rs, s in recs:
            f.write("%4d%4d%4d%9.1f%9.1f%2d%2d%2d%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f\n"
                    % (h + (ri, rs, s, 0, 1, 0.1234, 0.0, 0.1, -0.2, 0.3, -0.4, 0.5, -0.6)))
        f.write(" 999\n")
    with open(os.path.join(OUT, "scales.txt"), "w") as f:
        f.write("scale %.8f\nsu %.8f\nncommon %d\nnall1 %d\nnall2 %d\n" % (scale, su, m, len(set1), len(set2)))
        f.write("flimits " + " ".join("%.4f" % x for x in lim) + "\n")


if __name__ == "__main__":
    main()
