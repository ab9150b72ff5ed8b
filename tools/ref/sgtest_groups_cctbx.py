#!/usr/bin/python3
"""Reference data of the centring and space-group steps of the space-group test.

sgtest_groups.txt: per simulated set of sgtest_sets.txt (tools/ref/sgtest_cctbx.py) the lattice
letter of the group, the number of measurements that cctbx flags absent, and the numbers of
every tabulated cctbx setting (space_group_symbol_iterator) with the same Laue group and
lattice that makes exactly the measured reflections absent that the simulated group makes
absent: the space-group numbers the test may choose.

sgtest_pbnm.txt: one more set in the format of sgtest_sets.txt, Pnma data in the setting
"P b n m" with a < b < c, and cctbx's cell of the reference setting.

sgtest_ortho_lines.txt: for the P 21 21 21 set and the Pbnm set, every orthorhombic P record of
source/data/spgroup.dat with the counts (obs/all) and averages of I/sig over the measurements
that cctbx's group of the record's full symbol makes absent (the measurements made as in
sgtest_cctbx.py, I/sig in single precision).

sgtest_monoclinic.txt: 100 random monoclinic P cells (numpy) with beta on both sides of 90 and
the smallest |beta' - 90| over the 13 shears a' = a + s c, c' = c + t a (s t = 0, |s|, |t| <= 3),
and over the 9 of them with even s (those that keep a C lattice).

Run:  /usr/bin/python3 tools/ref/sgtest_groups_cctbx.py
"""
import math
import os
import sys

import numpy as np
from cctbx import sgtbx, uctbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sgtest_cctbx as base  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "tests", "data", "datred")


def laue_key(sg):
    return frozenset(tuple(int(v) for v in op.r().as_double()) for op in sg.build_derived_laue_group().all_ops())


def settings():
    out = []
    for s in sgtbx.space_group_symbol_iterator():
        g = sgtbx.space_group(s.hall())
        out.append((s.number(), g, laue_key(g), g.conventional_centring_type_symbol()))
    return out


def measured(refl, rots):
    out = []
    for h, absent in refl:
        for e in base.images(h, rots):
            out.append((e, absent))
    return out


def groups_file(allsettings):
    lines = []
    for n, (symbol, cellpar) in enumerate(base.GROUPS, start=1):
        info = sgtbx.space_group_info(symbol)
        sg = info.group()
        cell = uctbx.unit_cell(cellpar)
        rots = base.laue_rotations(sg)
        target = base.TARGET * sg.n_ltr()
        dmin = 3.0
        for _ in range(40):
            total = sum(len(base.images(h, rots)) for h in base.unique_set(cell, rots, dmin))
            if abs(total - target) < 0.06 * target:
                break
            dmin *= (total / target) ** (1.0 / 3.0)
        uniq = base.unique_set(cell, rots, dmin)
        refl = [(h, sg.is_sys_absent(h)) for h in uniq]
        meas = measured(refl, rots)
        key = laue_key(sg)
        letter = sg.conventional_centring_type_symbol()
        numbers = set()
        for number, g, k, c in allsettings:
            if k != key or c != letter or number in numbers:
                continue
            if all(g.is_sys_absent(h) == a for h, a in meas):
                numbers.add(number)
        nabsent = sum(1 for _, a in meas if a)
        lines.append("set %d %s %s %d %s" % (n, symbol.replace(" ", "_"), letter, nabsent,
                                             " ".join(str(v) for v in sorted(numbers))))
    with open(os.path.join(OUT, "sgtest_groups.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


def table_records():
    recs = []
    with open(os.path.join(ROOT, "source", "data", "spgroup.dat")) as f:
        for line in f:
            if line.startswith("#"):
                continue
            line = line.rstrip("\n").ljust(140)
            number, pg = int(line[0:3]), int(line[3:6])
            short = line[10:18].strip()
            full = line[81:101].strip()
            recs.append((number, pg, short, full))
    return recs


def lines_for(symbol, seed, cellpar, out):
    """The measurements of a set in group symbol and the statistics of each orthorhombic P record."""
    sg = sgtbx.space_group_info(symbol).group()
    cell = uctbx.unit_cell(cellpar)
    rots = base.laue_rotations(sg)
    dmin = 3.0
    for _ in range(40):
        total = sum(len(base.images(h, rots)) for h in base.unique_set(cell, rots, dmin))
        if abs(total - base.TARGET) < 0.06 * base.TARGET:
            break
        dmin *= (total / base.TARGET) ** (1.0 / 3.0)
    uniq = base.unique_set(cell, rots, dmin)
    refl = [(h, sg.is_sys_absent(h)) for h in uniq]
    data = base.measure(seed, refl, rots)
    out.append("data %d %s %d" % (seed, symbol.replace(" ", "_"), len(data)))
    for number, pg, short, full in table_records():
        if not (6 <= pg <= 8) or not short.startswith("P"):
            continue
        g = sgtbx.space_group_info(full).group()
        nobs = nall = 0
        sobs = sall = 0.0
        for h, i, s in data:
            if not g.is_sys_absent(h):
                continue
            x = max(float(np.float32(i) / np.float32(s)), 0.0)
            nall += 1
            sall += x
            if x > 3.0:
                nobs += 1
                sobs += x
        aobs = sobs / nobs if nobs else 0.0
        aall = sall / nall if nall else 0.0
        out.append("%s %d %d %d %.6f %.6f" % (short, number, nobs, nall, aobs, aall))
    return rots, refl


def pbnm_file():
    cellpar = base.ORTHO
    out = []
    lines_for("P 21 21 21", 13, cellpar, out)
    rots, refl = lines_for("P b n m", 101, cellpar, out)
    with open(os.path.join(OUT, "sgtest_ortho_lines.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    info = sgtbx.space_group_info("P b n m")
    ref = uctbx.unit_cell(cellpar).change_basis(info.change_of_basis_op_to_reference_setting())
    lines = ["set 101 P_b_n_m mmm 3 5 %s" % " ".join("%g" % v for v in cellpar), "ops %d" % len(rots)]
    lines.extend(" ".join(str(v) for v in r) for r in rots)
    lines.append("refl %d" % len(refl))
    lines.extend("%d %d %d %d" % (h[0], h[1], h[2], int(a)) for h, a in refl)
    with open(os.path.join(OUT, "sgtest_pbnm.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
        f.write("# reference %s %s\n" % (info.change_of_basis_op_to_reference_setting(),
                                       " ".join("%.4f" % v for v in ref.parameters())))


def monoclinic_file():
    rng = np.random.default_rng(1005)
    out = []
    for _ in range(100):
        a, b, c = rng.uniform(4.0, 15.0, 3)
        beta = rng.uniform(60.0, 130.0)
        cb = math.cos(math.radians(beta))
        best = bestc = 1e9
        for s in range(-3, 4):
            for t in range(-3, 4):
                if s * t != 0:
                    continue
                # a' = a + s c, c' = c + t a in the a-c plane.
                av = np.array([a, 0.0]) + s * np.array([c * cb, c * math.sin(math.radians(beta))])
                cv = np.array([c * cb, c * math.sin(math.radians(beta))]) + t * np.array([a, 0.0])
                bp = math.degrees(math.acos(np.dot(av, cv) / np.linalg.norm(av) / np.linalg.norm(cv)))
                best = min(best, abs(bp - 90.0))
                if s % 2 == 0:
                    bestc = min(bestc, abs(bp - 90.0))
        out.append("%.4f %.4f %.4f %.4f %.5f %.5f" % (a, b, c, beta, best, bestc))
    with open(os.path.join(OUT, "sgtest_monoclinic.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    monoclinic_file()
    pbnm_file()
    groups_file(settings())
