#!/usr/bin/python3
"""Operators of P 1 21/c 1 from gemmi for the map-extraction test: one line per operator,
the rotation by rows and the translation; operators with a proper rotation first.
Writes tests/data/contour/p21c_ops.txt."""
import sys

import gemmi

ops = list(gemmi.SpaceGroup("P 1 21/c 1").operations().sym_ops)
ops.sort(key=lambda o: -o.det_rot())
lines = ["# gemmi %s, P 1 21/c 1: r11 r12 r13 r21 r22 r23 r31 r32 r33 t1 t2 t3" % gemmi.__version__]
for o in ops:
    r = [v / gemmi.Op.DEN for row in o.rot for v in row]
    t = [v / gemmi.Op.DEN for v in o.tran]
    lines.append(" ".join("%g" % v for v in r + t))
path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour/p21c_ops.txt"
open(path, "w").write("\n".join(lines) + "\n")
