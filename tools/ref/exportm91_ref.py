#!/usr/bin/python3
"""Reference of the making of the refinement reflection file from a two-set .m95: a simulated
P 1 21/c 1 crystal, 40 reflections each measured twice in data set 1 and twice (at half the
scale, 2 % noise) in data set 2 as random Laue images, and two systematically absent ones.

The steps as a crystallographer computes them by hand:
- the records as read (single precision), observed when nint(10 I) > 3 nint(10 sig) and the
  absent ones (gemmi) rejected;
- the common scale of set 2 against set 1 from the reflections with I >= 10 sig(I) as printed
  in the work file, matched through the two stored operators:
  r = Iref / I, w = 1 / (r^2 ((sig/I)^2 + (sigref/Iref)^2)), scale = sum rw / sum w;
- set 2 on that scale, printed with one decimal; the classes of the Laue group 2/m with the
  inversion (all sign images of 2/m), each represented by its image largest in (l, k, h), the
  unweighted mean and sqrt(sum sig^2)/m; Rint = sum |I - mean| / sum I over classes of two or
  more; the records ordered by (l, k, h) of the representative;
- the eight limits of sin(theta)/lambda (gemmi) and I of the observed averaged reflections:
  limit 8 the largest (+ 1e-6, + 0.1), limit j the mean of the elements p, p + 1 (1-based)
  with p = int(j n / 8).

Writes tests/data/datred/export.m95 and export.txt ("m91" lines, "number90", "noofref",
"slimits", "flimits", "rint", "sigratio", "scale").

Run:  /usr/bin/python3 tools/ref/exportm91_ref.py
"""
import math
import os
import random

import gemmi
import numpy as np

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "datred")
CELL = (7.1, 9.3, 11.2, 90.0, 104.5, 90.0)
f32 = np.float32


def nint(x):
    return math.floor(abs(x) + 0.5) * (1 if x >= 0 else -1)


def observed(ri, rs):
    return nint(float(f32(10.0) * f32(ri))) > 3.0 * nint(float(f32(10.0) * f32(rs)))


def printed(x):
    return float("%9.1f" % x)


def e15(x):
    return "%15.6E" % x


def main():
    rng = random.Random(48)
    sg = gemmi.SpaceGroup("P 1 21/c 1")
    ops = sg.operations()
    cell = gemmi.UnitCell(*CELL)
    laue = lambda h: [(h[0], h[1], h[2]), (-h[0], h[1], -h[2]), (-h[0], -h[1], -h[2]), (h[0], -h[1], h[2])]
    refs = []
    seen = set()
    while len(refs) < 40:
        h = (rng.randint(-5, 5), rng.randint(1, 7), rng.randint(-8, 8))
        rep = max(laue(h), key=lambda e: (e[2], e[1], e[0]))
        if rep in seen or ops.is_systematically_absent(list(h)):
            continue
        seen.add(rep)
        refs.append(h)
    meas = []  # (h, I, sig, set)
    for h in refs:
        itrue = rng.uniform(300.0, 6000.0)
        for s in (1, 2):
            for _ in range(2):
                e = rng.choice(laue(h))
                sig = round(0.01 * itrue + 2.0, 2)
                ri = itrue * (1.0 + rng.gauss(0.0, 0.01))
                if s == 2:
                    ri, sig = 0.5 * ri * (1.0 + rng.gauss(0.0, 0.02)), 0.5 * sig
                meas.append((e, float(e15(ri)), float(e15(sig)), s))
    absent = [(0, 3, 0), (2, 0, 1)]
    for h in absent:
        assert ops.is_systematically_absent(list(h))
        meas.append((h, 800.0, 10.0, 1))
    rng.shuffle(meas)

    with open(os.path.join(OUT, "export.m95"), "w") as f:
        for n, (h, ri, rs, s) in enumerate(meas):
            f.write("%6d%4d%4d%4d%7.2f%7.2f%7.2f%7.2f%s%s%10.3f%2d%2d\n" % (
                n + 1, *h, 0.0, 0.0, 0.0, 0.0, e15(ri), e15(rs), 1.0, s, 1))
            f.write(e15(1.0) + e15(1.0) + "".join("%8.4f" % v for v in [0.1, 0, 0, 0, 0, 0, 0, 0]) + "\n")

    # The work file of the pass as printed.
    work = [(h, printed(f32(ri)), printed(f32(rs)), s) for h, ri, rs, s in meas if h not in absent]
    number90 = len(work)
    index1 = {}
    for h, ri, rs, s in work:
        if s == 1 and ri >= 10.0 * rs:
            index1.setdefault(h, (ri, rs))
    sw = srw = 0.0
    for h, ri, rs, s in work:
        if s != 2 or ri < 10.0 * rs:
            continue
        for e in (h, (-h[0], h[1], -h[2])):
            if e in index1:
                iref, sref = (float(f32(x)) for x in index1[e])
                r = iref / float(f32(ri))
                w = 1.0 / (r * r * ((float(f32(rs)) / float(f32(ri))) ** 2 + (sref / iref) ** 2))
                sw += w
                srw += r * w
                break
    scale = f32(srw / sw)
    scaled = []
    for h, ri, rs, s in work:
        if s == 2:
            ri, rs = printed(f32(f32(ri) * scale)), printed(f32(f32(rs) * scale))
        scaled.append((h, ri, rs))

    classes = {}
    for h, ri, rs in scaled:
        rep = max(laue(h), key=lambda e: (e[2], e[1], e[0]))
        classes.setdefault(rep, []).append((ri, rs))
    num = den = 0.0
    m91 = []
    avg = []
    for rep in sorted(classes, key=lambda e: (e[2], e[1], e[0])):
        c = classes[rep]
        m = len(c)
        mean = sum(float(f32(x[0])) for x in c) / m
        sig = math.sqrt(sum(float(f32(x[1])) ** 2 for x in c)) / m
        if m >= 2:
            num += sum(abs(float(f32(x[0])) - float(f32(mean))) for x in c)
            den += sum(float(f32(x[0])) for x in c)
        m91.append("%4d%4d%4d%9.1f%9.1f%2d%2d%2d%8.4f" % (*rep, mean, sig, 1, 0, 1, 0.1))
        avg.append((rep, printed(mean), printed(sig)))
    sums = [0.0, 0.0]
    obs_s, obs_i = [], []
    for rep, ri, rs in avg:
        sums[0] += rs
        sums[1] += ri
        if observed(ri, rs):
            obs_s.append(0.5 * math.sqrt(cell.calculate_1_d2(list(rep))))
            obs_i.append(ri)

    def limits(v, top):
        v = sorted(v)
        n = len(v)
        out = [0.5 * (v[int(j * n / 8) - 1] + v[int(j * n / 8)]) for j in range(1, 8)]
        return out + [v[-1] + top]

    with open(os.path.join(OUT, "export.txt"), "w") as f:
        f.write("scale %.6f\nnumber90 %d\nnoofref %d\n" % (scale, number90, len(m91)))
        f.write("rint %.6f\nsigratio %.6f\n" % (num / den, sums[0] / sums[1]))
        f.write("slimits " + " ".join("%.6f" % x for x in limits(obs_s, 1e-6)) + "\n")
        f.write("flimits " + " ".join("%.2f" % x for x in limits(obs_i, 0.1)) + "\n")
        for line in m91:
            f.write("m91 " + line + "\n")


if __name__ == "__main__":
    main()
