#!/usr/bin/python3
"""Space-group operators from gemmi for the independent-box tests of the Fourier component.

Writes tests/data/fourier/deflim_ops.txt: per group a line "group NAME NOPS NCEN", then NOPS
lines "r11 r12 r13 r21 ... r33 t1 t2 t3" (the operators without centring, the inversion ones
included) and NCEN lines "c1 c2 c3" (the centring vectors, the zero vector first).
Run: /usr/bin/python3 tools/ref/deflim_ops.py
"""
import os

import gemmi

GROUPS = ["P -1", "P 1 21 1", "P 1 21/c 1", "P b c a", "P 43 21 2", "R -3:H", "F m -3 m", "P 63/m m c"]

out = []
for name in GROUPS:
    ops = gemmi.SpaceGroup(name).operations()
    sym = list(ops.sym_ops)
    cen = list(ops.cen_ops)
    out.append("group %s %d %d" % (name.replace(" ", "_"), len(sym), len(cen)))
    for op in sym:
        r = [v / gemmi.Op.DEN for row in op.rot for v in row]
        t = [v / gemmi.Op.DEN for v in op.tran]
        out.append(" ".join("%g" % v for v in r + t))
    for c in cen:
        out.append(" ".join("%.10g" % (v / gemmi.Op.DEN) for v in c))
path = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fourier", "deflim_ops.txt")
with open(path, "w") as f:
    f.write("\n".join(out) + "\n")
