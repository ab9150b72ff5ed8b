#!/usr/bin/python3
"""Reference of the element-symbol tests: every distinct operation (R, t), t in [0, 1), of
every space-group setting of gemmi's table, characterised by cctbx's rot_mx_info and
translation_part_info: the rotation type (order, negative for rotoinversions), the axis, the
sense and the intrinsic translation.

Line: R by rows (9), t in 24ths (3), type, axis (3), sense, intrinsic part in 24ths (3), and in
72nds the intrinsic part of the translate t + l, l in {-1, 0, 1}^3, whose components reduced
into [0, 1) have the smallest sum (to 1/96), then the most zeros, then the first in the order
l3, l2, l1 (innermost): the part of the whole coset that an element symbol names.
Run:  /usr/bin/python3 tools/ref/spgroup_smbop.py > tests/data/ref/spgroup_smbop.txt
"""
from fractions import Fraction

import gemmi
from cctbx import sgtbx


def main():
    seen = set()
    rows = []
    for sg in gemmi.spacegroup_table():
        for op in sg.operations():
            rot = tuple(op.rot[i][j] // gemmi.Op.DEN for i in range(3) for j in range(3))
            tr = tuple((x * 24 // gemmi.Op.DEN) % 24 for x in op.tran)
            if (rot, tr) in seen:
                continue
            seen.add((rot, tr))
            mx = sgtbx.rt_mx(gemmi.Op(op.triplet()).wrap().triplet())
            info = sgtbx.rot_mx_info(mx.r())
            tp = sgtbx.translation_part_info(mx)
            ti = [Fraction(str(x)) if not isinstance(x, Fraction) else x
                  for x in tp.intrinsic_part().as_double()]
            ti24 = [int(round(float(x) * 24)) for x in ti]
            best = None
            for l3 in (-1, 0, 1):
                for l2 in (-1, 0, 1):
                    for l1 in (-1, 0, 1):
                        t = [Fraction(tr[0], 24) + l1, Fraction(tr[1], 24) + l2, Fraction(tr[2], 24) + l3]
                        m2 = sgtbx.rt_mx(sgtbx.rot_mx(rot), sgtbx.tr_vec([int(x * 72) for x in t], 72))
                        y = [Fraction(x).limit_denominator(1000) % 1 for x in
                             sgtbx.translation_part_info(m2).intrinsic_part().as_double()]
                        size = round(96 * float(sum(y)))
                        zeros = sum(1 for x in y if x == 0)
                        if best is None or size < best[0] or (size == best[0] and zeros > best[1]):
                            best = (size, zeros, y)
            tmin = [int(x * 72) for x in best[2]]
            rows.append("%s %s %d %s %d %s %s" % (" ".join(map(str, rot)), " ".join(map(str, tr)),
                                                  info.type(), " ".join(map(str, info.ev())),
                                                  info.sense(), " ".join(map(str, ti24)),
                                                  " ".join(map(str, tmin))))
    print("# cctbx rot_mx_info and translation_part_info of every operation in gemmi %s" % gemmi.__version__)
    for r in sorted(rows):
        print(r)


if __name__ == "__main__":
    main()
