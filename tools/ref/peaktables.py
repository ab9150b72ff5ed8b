#!/usr/bin/python3
"""A KUMA peak table (triclinic cctbx cell) and a Bruker .p4p file (hexagonal cell), each in
a random orientation, written here with their own fixed-column rules; the reference vectors
(1/A, UB.h with B from the cctbx fractionalization matrix) beside them.

Run:  /usr/bin/python3 tools/ref/peaktables.py
"""
import math

import numpy as np
from cctbx import uctbx

rng = np.random.default_rng(16101)
LAM = 0.71073


def rotation():
    q = rng.normal(size=4)
    q /= np.linalg.norm(q)
    w, x, y, z = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def ub_of(cell):
    f = np.array(uctbx.unit_cell(cell).fractionalization_matrix()).reshape(3, 3)
    return rotation() @ f.T


def e21(v):
    # Fortran e21.11e4: 0.ddddddddddd E+eeee
    if v == 0:
        return "%21s" % "0.00000000000E+0000"
    e = int(math.floor(math.log10(abs(v)))) + 1
    m = abs(v) / 10 ** e
    if round(m, 11) >= 1.0:
        m /= 10
        e += 1
    return "%21s" % (("-" if v < 0 else "") + "%.11fE%+05d" % (m, e))


HKL = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (1, -1, 2), (-2, 1, 3), (3, 2, -1),
       (0, -3, 2), (4, 1, 1), (-1, -1, -1), (2, 0, -3), (1, 3, 4)]

ref = ["# file peak x y z (1/A) intensity; row r of UB"]
ub = ub_of((5.5, 7.2, 9.9, 81.2, 97.4, 104.8))
out = ["%d" % len(HKL)]
for k, h in enumerate(HKL):
    x = ub @ np.array(h)
    i = 100 * (k + 1) + 7
    out.append(e21(LAM * x[0]) + e21(LAM * x[1]) + e21(LAM * x[2]) + e21(LAM * np.linalg.norm(x))
               + "%11d%6d" % (i, 0))
    ref.append("tab %d %.9e %.9e %.9e %d" % (k + 1, x[0], x[1], x[2], i))
for r in range(3):
    out.append("".join(e21(LAM * v) for v in ub[r]))
    out.append("".join(e21(0.0) for v in ub[r]))
    ref.append("tabub %d %.9e %.9e %.9e" % (r + 1, ub[r][0], ub[r][1], ub[r][2]))
for r in range(3):
    out.append("".join(e21(0.0) for _ in range(3)))
    out.append("".join(e21(0.0) for _ in range(3)))
out.append("%10d%10d" % (0, 1))
open("tests/data/diffractometer/peaks.tab", "w").write("\n".join(out) + "\n")

ub = ub_of((6.4, 6.4, 10.2, 90, 90, 120))
out = ["FILEID   test", "CELL     6.4 6.4 10.2 90 90 120"]
for r in range(3):
    out.append("ORT%d   %15.7e %15.7e %15.7e" % (r + 1, ub[r][0], ub[r][1], ub[r][2]))
    ref.append("p4pub %d %.7e %.7e %.7e" % (r + 1, ub[r][0], ub[r][1], ub[r][2]))
for k, h in enumerate(HKL):
    x = ub @ np.array(h)
    inten = 55.4 + 10 * k
    nums = [h[0], h[1], h[2], 11.1, 22.2, 33.3, 44.4, 1.0, 2.0, inten, 9.5, x[0], x[1], x[2], 0.5]
    out.append("REF05  %d " % (k + 1) + " ".join("%.7e" % v if isinstance(v, float) else "%d" % v
                                                   for v in nums))
    ref.append("p4p %d %.7e %.7e %.7e %d" % (k + 1, x[0], x[1], x[2], int(math.floor(inten + 0.5))))
open("tests/data/diffractometer/peaks.p4p", "w").write("\n".join(out) + "\n")
open("tests/data/ref/peaktables_cctbx.txt", "w").write("\n".join(ref) + "\n")
