#!/usr/bin/python3
"""Reference of the element-symbol tests: every distinct operation (R, t), t in [0, 1), of
every space-group setting of gemmi's table, characterised by cctbx's rot_mx_info and
translation_part_info: the rotation type (order, negative for rotoinversions), the axis, the
sense and the intrinsic translation.

Line: R by rows (9), t in 24ths (3), type, axis (3), sense, intrinsic part in 24ths (3).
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
            rows.append("%s %s %d %s %d %s" % (" ".join(map(str, rot)), " ".join(map(str, tr)),
                                               info.type(), " ".join(map(str, info.ev())),
                                               info.sense(), " ".join(map(str, ti24))))
    print("# cctbx rot_mx_info and translation_part_info of every operation in gemmi %s" % gemmi.__version__)
    for r in sorted(rows):
        print(r)


if __name__ == "__main__":
    main()
