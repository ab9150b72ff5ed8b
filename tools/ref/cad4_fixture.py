#!/usr/bin/python3
"""A CAD4 data-collection file of a rotated monoclinic cell (header records 31, 32, 26, 22
and 23 out of order, two reflections with profiles, the first with its kind-19 record) and
the cctbx cell of the orientation matrix as written (6 decimals).

Run:  /usr/bin/python3 tools/ref/cad4_fixture.py
      (writes tests/data/datred/cad4.dat and tests/data/ref/cad4_cctbx.txt)
"""
import numpy as np
from cctbx import uctbx

cell = (8.123, 5.671, 12.402, 90, 103.62, 90)
f = np.array(uctbx.unit_cell(cell).fractionalization_matrix()).reshape(3, 3)
t = np.radians(23.0)
rot = np.array([[np.cos(t), -np.sin(t), 0], [np.sin(t), np.cos(t), 0], [0, 0, 1]])
u = np.radians(-31.0)
rot = rot @ np.array([[1, 0, 0], [0, np.cos(u), -np.sin(u)], [0, np.sin(u), np.cos(u)]])
ub = np.round(rot @ f.T, 6)


def f96(row):
    return "".join("%9.6f" % v for v in row)


lines = [
    "  26" + " " * 31 + "%10.7f%10.7f" % (np.sin(np.radians(50)) ** 2, np.cos(np.radians(50))),
    "  31  " + f96(ub[0]) + "  " + f96(ub[1]),
    "  22" + " " * 12 + "%5.2f%5.2f" % (0.8, 0.35) + " " * 10 + "%2d" % 2 + " " * 6 + "%6.3f" % 1.0
    + " " * 6 + "%2d" % 6,
    "  32  " + f96(ub[2]) + "  " + "%9.6f%9.6f%9.6f" % (0.70930, 0.71359, 15.6),
    "  23 3",
    "   1   1   2   3  refl one",
    "   3 00010 00020 00030 00040 00050 00060 00070 00080 00090 000A0 000B0 000C0",
    "  19  intensity one",
    "   1  -2   0   4  refl two",
    "   3 00011 00021 00031 00041 00051 00061 00071 00081 00091 000A1 000B1 000C1",
    "$",
    "   1   9   9   9  after the end",
]
open("tests/data/datred/cad4.dat", "w").write("\n".join(lines) + "\n")
uc = uctbx.unit_cell(metrical_matrix=uctbx.unit_cell(
    orthogonalization_matrix=tuple(np.linalg.inv(ub.T).ravel())).metrical_matrix())
with open("tests/data/ref/cad4_cctbx.txt", "w") as out:
    out.write("# UB by columns | cctbx cell of UB | mean wave length\n")
    out.write(" ".join("%.6f" % v for v in ub.T.ravel()) + " | "
              + " ".join("%.6f" % v for v in uc.parameters()) + " | %.6f\n" % ((2 * 0.70930 + 0.71359) / 3))
