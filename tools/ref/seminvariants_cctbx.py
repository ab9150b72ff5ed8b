#!/usr/bin/python3
"""Continuous origin shifts of every space-group setting of tests/data/ref/sg_ops.txt.

For each setting (by its Hall symbol, as gemmi writes it in sg_ops.txt) cctbx's
structure_seminvariants gives the continuous allowed origin shifts: its seminvariant vectors
of modulus 0 (as many as number_of_continuous_allowed_origin_shifts). These are the polar directions along which a non-centrosymmetric structure must have its
origin fixed by hand.
One line per setting:  shifts <setting number> <centric 0/1> <n> s1x s1y s1z ...
Run: /usr/bin/python3 tools/ref/seminvariants_cctbx.py > tests/data/ref/seminvariants.txt
"""
import os

from cctbx import sgtbx

HERE = os.path.dirname(os.path.abspath(__file__))
SG_OPS = os.path.join(HERE, "..", "..", "tests", "data", "ref", "sg_ops.txt")


def main():
    print("# cctbx structure_seminvariants: continuous origin shifts per setting of sg_ops.txt")
    with open(SG_OPS) as f:
        for line in f:
            if not line.startswith("setting "):
                continue
            _, n, _, hall = line.split()
            sg = sgtbx.space_group(hall.replace("_", " "))
            ss = sgtbx.structure_seminvariants(sg)
            count = ss.number_of_continuous_allowed_origin_shifts()
            basis = [vm.v for vm in ss.vectors_and_moduli() if vm.m == 0]
            assert len(basis) == count, (hall, count, len(basis))
            vectors = " ".join("%d" % v for b in basis for v in b)
            print("shifts %s %d %d %s" % (n, 1 if sg.is_centric() else 0, count, vectors))


if __name__ == "__main__":
    main()
