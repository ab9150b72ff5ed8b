#!/usr/bin/python3
"""Reference lists of the reflection-generation tests: independent reflections of 21 space
groups in random compatible cells, with their multiplicities, from cctbx.

Each group is named by its setting in tests/data/ref/sg_ops.txt (gemmi's table, found by the
Hall symbol). The cell is a random triclinic cell averaged by the group; the limit of
sin(theta)/lambda is moved into a gap of the list so that no reflection lies within 1e-4 of
it. For friedel 1 the set is not anomalous (h and -h equivalent), for friedel 0 it is.
The list is cctbx's asymmetric unit with multiplicities, and p1 is the number of reflections
of the full sphere (every equivalent and, for friedel 1, every Friedel mate).

A last block is the supercell of the commensurate fixture tests/data/m50/modulated.m50:
P222(00g)000 with q = c*/3 and t0 = 1/4 keeps only the 2-fold along c in the section, so the
supercell 5 x 6 x 21 A has the group P 1 1 2.

Run:  /usr/bin/python3 tools/ref/generref_cctbx.py > tests/data/ref/generref_cctbx.txt
"""
import random

import gemmi
from cctbx import crystal, miller, sgtbx, uctbx

GROUPS = [
    "P 1", "P -1", "P 1 2 1", "P 1 21/c 1", "C 1 2/c 1", "P 21 21 21", "C m c m", "F d d d :1",
    "I 4", "I 41/a :1", "P 4/m m m", "I 41/a m d :1", "R 3 :H", "R -3 :R", "P 31 2 1",
    "P -3 m 1", "P 6/m m m", "P 63/m m c", "P a -3", "F m -3 m", "I a -3 d",
]


def setting_index(hall):
    for n, sg in enumerate(gemmi.spacegroup_table(), start=1):
        if sg.hall == hall:
            return n
    raise SystemExit("no setting for " + hall)


def random_cell(rng, group):
    while True:
        p = [rng.uniform(4.0, 9.0) for _ in range(3)] + [rng.uniform(75.0, 105.0) for _ in range(3)]
        try:
            uc = group.average_unit_cell(uctbx.unit_cell(p))
        except RuntimeError:
            continue
        if uc.volume() > 20.0:
            return uc


def s_values(cs, smax):
    ms = miller.build_set(cs, anomalous_flag=True, d_min=1.0 / (2.0 * smax))
    return sorted(set(round(0.5 / d, 9) for d in ms.d_spacings().data()))


def limit_in_gap(cs, target):
    s = s_values(cs, target * 1.1)
    below = [v for v in s if v <= target]
    i = len(below)
    while i < len(s) and s[i] - s[i - 1] < 2e-4:
        i += 1
    return 0.5 * (s[i - 1] + s[i])


def main():
    rng = random.Random(20261215)
    print("# cctbx miller.build_set and multiplicities; gemmi %s for the setting" % gemmi.__version__)
    cases = []
    for symbol in GROUPS:
        group = sgtbx.space_group_info(symbol).group()
        uc = random_cell(rng, group)
        cases.append((symbol, uc, rng.uniform(0.45, 0.65), (1, 0)))
    cases.append(("P 1 1 2", uctbx.unit_cell((5, 6, 21, 90, 90, 90)), 0.3, (1,)))
    for symbol, uc, target, friedels in cases:
        info = sgtbx.space_group_info(symbol)
        group = info.group()
        hall = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(info.type().hall_symbol())).hall
        assert sgtbx.space_group(hall) == group, symbol
        cs = crystal.symmetry(unit_cell=uc, space_group=group)
        smax = limit_in_gap(cs, target)
        for friedel in friedels:
            ms = miller.build_set(cs, anomalous_flag=(friedel == 0), d_min=1.0 / (2.0 * smax))
            mult = ms.multiplicities().data()
            p1 = ms.expand_to_p1()
            if friedel:
                p1 = p1.generate_bivoet_mates()
            print("group %d %s friedel %d" % (setting_index(hall), hall.replace(" ", "_"), friedel))
            print("cell %.6f %.6f %.6f %.6f %.6f %.6f" % uc.parameters())
            print("sthlmax %.7f" % smax)
            print("p1 %d" % p1.size())
            for h, m in zip(ms.indices(), mult):
                print("refl %d %d %d %d" % (h[0], h[1], h[2], m))
            print("end")


if __name__ == "__main__":
    main()
