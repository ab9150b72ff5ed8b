#!/usr/bin/python3
"""Data-collection files for the import tests, with reference Bragg angles from cctbx.

Writes
  tests/data/datred/xds_ascii.hkl  an XDS reflection file (header, 143 records of a cctbx miller set, end mark)
  tests/data/ref/xds_cctbx.txt     per record: h k l I sigma theta(deg) psi(deg)
  tests/data/datred/ipds120.hkl    120 IPDS Stoe records: 5 beyond the wave length's reach,
                                   3 with sigma 0
  tests/data/ref/ipds_cctbx.txt    per record kept: h k l I*10 sigma*10 theta(deg)
theta = asin(lambda / (2 d)) with d from cctbx's unit_cell.d.
Run: /usr/bin/python3 tools/ref/datred_import_cctbx.py
"""
import math
import os
import random

from cctbx import crystal, miller

random.seed(1001)
top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def path(*p):
    return os.path.join(top, "tests", "data", *p)


# XDS: a monoclinic cell, the reflections of a cctbx miller set.
xcell = (8.412, 10.27, 12.093, 90.0, 103.71, 90.0)
xlam = 0.97950
cs = crystal.symmetry(unit_cell=xcell, space_group_symbol="P 1 21/c 1")
ms = miller.build_set(cs, anomalous_flag=False, d_min=1.9)
idx = list(ms.indices())
random.shuffle(idx)
idx = idx[:143]
uc = cs.unit_cell()
with open(path("datred", "xds_ascii.hkl"), "w") as f, open(path("ref", "xds_cctbx.txt"), "w") as r:
    f.write("!FORMAT=XDS_ASCII    MERGE=FALSE    FRIEDEL'S_LAW=TRUE\n")
    f.write("!SPACE_GROUP_NUMBER=   14\n")
    f.write("!UNIT_CELL_CONSTANTS= %9.3f%9.3f%9.3f%8.3f%8.3f%8.3f\n" % xcell)
    f.write("!X-RAY_WAVELENGTH=  %8.5f\n" % xlam)
    f.write("!NUMBER_OF_ITEMS_IN_EACH_DATA_RECORD=12\n")
    f.write("!ITEM_H=1\n!ITEM_K=2\n!ITEM_L=3\n!ITEM_IOBS=4\n!ITEM_SIGMA(IOBS)=5\n!ITEM_PSI=12\n")
    f.write("!END_OF_HEADER\n")
    for (h, k, l) in idx:
        i = round(random.uniform(5, 5000), 3)
        s = round(random.uniform(1, 50), 3)
        psi = round(random.uniform(-179, 179), 2)
        xd, yd, zd = (round(random.uniform(1, 2000), 1) for _ in range(3))
        f.write("%6d%6d%6d %10.3E %10.3E %7.1f %7.1f %8.1f %9.5f %4d %4d %7.2f\n"
                % (h, k, l, i, s, xd, yd, zd, 0.95, 100, 45, psi))
        th = math.degrees(math.asin(xlam / (2 * uc.d((h, k, l)))))
        r.write("%d %d %d %.6g %.6g %.6f %.2f\n" % (h, k, l, float("%10.3E" % i), float("%10.3E" % s), th, psi))
    f.write("!END_OF_DATA\n")

# IPDS: an orthorhombic cell given in the form, lambda 0.71073.
icell = (7.1, 9.3, 11.2, 90.0, 104.5, 90.0)
ilam = 0.71073
uc = crystal.symmetry(unit_cell=icell, space_group_symbol="P 1 21/c 1").unit_cell()
far = set(random.sample(range(120), 5))
zero = set(random.sample([i for i in range(120) if i not in far], 3))
with open(path("datred", "ipds120.hkl"), "w") as f, open(path("ref", "ipds_cctbx.txt"), "w") as r:
    for n in range(120):
        if n in far:
            hkl = (random.randint(25, 40), random.randint(25, 40), random.randint(25, 40))
        else:
            while True:
                hkl = tuple(random.randint(-6, 6) for _ in range(3))
                if hkl != (0, 0, 0):
                    break
        i = round(random.uniform(1, 9000), 2)
        s = 0.0 if n in zero else round(random.uniform(0.5, 90), 2)
        cos = [round(random.uniform(-0.99, 0.99), 5) for _ in range(6)]
        f.write("%4d%4d%4d%8.2f%8.2f    " % (hkl + (i, s)) + "".join("%8.5f" % c for c in cos) + "\n")
        if n not in far and n not in zero:
            th = math.degrees(math.asin(ilam / (2 * uc.d(hkl))))
            r.write("%d %d %d %.1f %.1f %.6f\n" % (hkl + (i * 10, s * 10, th)))
