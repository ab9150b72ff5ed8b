#!/usr/bin/python3
"""Reference lines of the simulated powder pattern of Si (tests/powder/pwdsimulation_batch_test.cpp).

The structure is tests/data/refine/powderbatch/si.m50/.m40 taken as a single-crystal structure:
Fd-3m (origin 1), a = 5.431 A, Si at 0,0,0 with Uiso 0.006 A^2, it1992 form factors without
f', f'', Cu K alpha1 1.54056 A and K alpha2 1.54439 A with the ratio 0.5.
Writes tests/data/powder/simulation/si_lines.txt, one line per reflection up to 2theta(alpha2)
150 deg: h k l, multiplicity, 2theta of alpha1 and of alpha2 (deg), and the integrated
intensity of the pair m |F|^2 (Lp1 + 0.5 Lp2) with Lp = (1 + cos^2 2theta)/(sin^2 theta cos theta).
Run: /usr/bin/python3 tools/ref/pwdsimulation_cctbx.py
"""
import math
import os

from cctbx import crystal, miller, xray
from cctbx.array_family import flex

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "powder", "simulation", "si_lines.txt")

L1, L2, RATIO = 1.54056, 1.54439, 0.5
cs = crystal.symmetry(unit_cell=(5.431, 5.431, 5.431, 90, 90, 90), space_group_symbol="F d -3 m :1")
sc = flex.xray_scatterer([xray.scatterer("Si1", site=(0, 0, 0), u=0.006, scattering_type="Si")])
xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
xs.scattering_type_registry(table="it1992")
d_min = L2 / (2 * math.sin(math.radians(75.0)))
ms = miller.build_set(crystal_symmetry=cs, anomalous_flag=False, d_min=d_min)
f = ms.structure_factors_from_scatterers(xray_structure=xs, algorithm="direct").f_calc()
mult = ms.multiplicities().data()


def lp(tth):
    t = math.radians(tth / 2)
    return (1 + math.cos(2 * t) ** 2) / (math.sin(t) ** 2 * math.cos(t))


rows = []
for (h, k, l), fc, m, d in zip(ms.indices(), f.data(), mult, ms.d_spacings().data()):
    t1 = 2 * math.degrees(math.asin(L1 / (2 * d)))
    t2 = 2 * math.degrees(math.asin(L2 / (2 * d)))
    if t2 > 150.0:
        continue
    i = m * abs(fc) ** 2 * (lp(t1) + RATIO * lp(t2))
    rows.append((t1, h, k, l, m, t2, i))
rows.sort()
with open(out, "w") as o:
    o.write("# h k l m 2theta(alpha1) 2theta(alpha2) m|F|^2(Lp1+0.5Lp2), from tools/ref/pwdsimulation_cctbx.py\n")
    for t1, h, k, l, m, t2, i in rows:
        o.write("%d %d %d %d %.5f %.5f %.6g\n" % (h, k, l, m, t1, t2, i))
