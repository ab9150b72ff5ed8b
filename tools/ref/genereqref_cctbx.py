#!/usr/bin/python3
"""Reference sets of the layer viewer's equivalent reflections: for small lists in P2/m,
P4/mmm, Fm-3m and P6_3/m (one list with only l <= 0), the rotation parts of the group's
operators and the index set that cctbx's expand_to_p1 gives with Friedel mates.
Writes tests/data/diffractometer/genereqref_cctbx.txt. With --bench it prints the time cctbx
takes on the benchmark list (48 operators, about 550,000 places)."""
import random
import sys
import time

from cctbx import crystal, miller
from cctbx.array_family import flex


def expanded(symbol, indices):
    info = crystal.symmetry(space_group_symbol=symbol).space_group_info()
    cs = crystal.symmetry(unit_cell=info.any_compatible_unit_cell(volume=300), space_group_symbol=symbol)
    ms = miller.set(cs, flex.miller_index(indices), anomalous_flag=True)
    p1 = ms.expand_to_p1().generate_bivoet_mates()
    return cs, sorted(set(p1.indices()) | set(indices))


def rotations(cs):
    out = []
    for op in cs.space_group().all_ops():
        r = tuple(op.r().num())
        if r not in out:
            out.append(r)
    return out


def main():
    rnd = random.Random(11)
    cases = []
    for symbol, n, lmax_nonpos in (("P 1 2/m 1", 12, False), ("P 4/m m m", 10, False), ("F m -3 m", 6, False),
                                   ("P 63/m", 10, True)):
        idx = set()
        while len(idx) < n:
            h = (rnd.randint(-4, 4), rnd.randint(-4, 4), rnd.randint(-4, 0) if lmax_nonpos else rnd.randint(-4, 4))
            if h != (0, 0, 0):
                idx.add(h)
        idx = sorted(idx)
        cs, exp = expanded(symbol, idx)
        cases.append((symbol.replace(" ", ""), rotations(cs), idx, exp))
    with open("tests/data/diffractometer/genereqref_cctbx.txt", "w") as f:
        f.write("# tools/ref/genereqref_cctbx.py: group, rotations (rows of R, h' = h R as row vectors use\n")
        f.write("# the transpose), the loaded indices, and cctbx expand_to_p1 with Friedel mates\n")
        for name, rots, idx, exp in cases:
            f.write("group %s %d %d %d\n" % (name, len(rots), len(idx), len(exp)))
            for r in rots:
                f.write(" ".join(str(v) for v in r) + "\n")
            for h in idx:
                f.write("%d %d %d\n" % h)
            for h in exp:
                f.write("%d %d %d\n" % h)
    if "--bench" in sys.argv:
        cs = crystal.symmetry(unit_cell=(10, 10, 10, 90, 90, 90), space_group_symbol="P m -3 m")
        idx = flex.miller_index()
        # The list of bench/genereqref.cpp: h >= k >= l >= 0 by growing h, the first 12800.
        for h in range(1, 100):
            for k in range(0, h + 1):
                for l in range(0, k + 1):
                    if len(idx) < 12800:
                        idx.append((h, k, l))
        ms = miller.set(cs, idx, anomalous_flag=True)
        t = time.time()
        p1 = ms.expand_to_p1().generate_bivoet_mates()
        print("cctbx %d -> %d places %.3f s" % (len(idx), p1.size(), time.time() - t))
        print("(the test data are rewritten as well)")


if __name__ == "__main__":
    main()
