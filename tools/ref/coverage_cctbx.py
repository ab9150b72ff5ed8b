#!/usr/bin/python3
"""Reference of the coverage statistics: the complete set of independent P 21 21 21
reflections (Friedel mates equivalent) up to theta 20 deg (lambda 0.71073) from cctbx, of
which 30 % of the sixth sin(theta)/lambda shell are missing from the .m91; the others are
written as a random symmetry equivalent or its opposite. Shell limits: eight equal steps of
sin(theta)/lambda up to smax, each 1e-4 above a round value.

Coverage(m) = 100 found / all over the reflections with s <= slimits(m); ThFull from the
bisection of sin(theta)/lambda between the last shell above 95 % and the next one, to 1e-5.

Writes tests/data/datred/coverage.m91 and coverage.txt ("slimits" 8 values, "coverage"
8 values, "thfull").

Run:  /usr/bin/python3 tools/ref/coverage_cctbx.py
"""
import math
import os
import random

from cctbx import crystal

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "datred")
LAMBDA = 0.71073
THMAX = 20.0


def main():
    rng = random.Random(5)
    cs = crystal.symmetry(unit_cell=(6.3, 8.1, 10.7, 90, 90, 90), space_group_symbol="P 21 21 21")
    smax = math.sin(math.radians(THMAX)) / LAMBDA
    cset = cs.build_miller_set(anomalous_flag=False, d_min=1.0 / (2.0 * smax))
    s = list(cset.sin_theta_over_lambda_sq().data())
    s = [math.sqrt(x) for x in s]
    idx = list(cset.indices())
    lim = [smax * (m + 1) / 8.0 + 1e-4 for m in range(8)]
    lim[7] = smax + 1e-4
    ops = [op.r().as_double() for op in cs.space_group().all_ops()]
    found = []
    out = []
    for h, sv in zip(idx, s):
        missing = lim[4] < sv <= lim[5] and rng.random() < 0.3
        found.append(not missing)
        if missing:
            continue
        r = rng.choice(ops)
        e = [int(round(sum(h[i] * r[3 * i + j] for i in range(3)))) for j in range(3)]
        if rng.random() < 0.5:
            e = [-x for x in e]
        out.append(e)
    rng.shuffle(out)

    def cov(limit):
        a = sum(1 for sv in s if sv <= limit)
        f = sum(1 for sv, fl in zip(s, found) if sv <= limit and fl)
        return 100.0 * f / a if a else 0.0

    c = [cov(x) for x in lim]
    m = max((i + 1 for i in range(8) if c[i] > 95.0), default=0)
    if m == 8:
        thfull = THMAX
    else:
        sl, sh = lim[m - 1], lim[m]
        while True:
            sm = 0.5 * (sl + sh)
            if sh - sl <= 1e-5:
                break
            v = cov(sm)
            if v > 95.0:
                sl = sm
            elif v < 95.0:
                sh = sm
            else:
                sl = sh = sm
        thfull = math.degrees(math.asin(sm * LAMBDA))
    with open(os.path.join(OUT, "coverage.m91"), "w") as f:
        for e in out:
            f.write("%4d%4d%4d%9.1f%9.1f%2d%2d%2d%8.4f\n" % (e[0], e[1], e[2], 100.0, 1.0, 1, 0, 1, 0.1))
        f.write(" 999\n")
    with open(os.path.join(OUT, "coverage.txt"), "w") as f:
        f.write("slimits " + " ".join("%.8f" % x for x in lim) + "\n")
        f.write("coverage " + " ".join("%.6f" % x for x in c) + "\n")
        f.write("thfull %.6f\n" % thfull)


if __name__ == "__main__":
    main()
