#!/usr/bin/python3
"""Time of cctbx's fft_map for the Fourier benchmark: 100 atoms in P1, a 12 x 13 x 14 A cell,
d_min 0.7 A, a grid of 0.3 A. Writes bench/fourier_sum_cctbx.txt: the grid it chose, the
number of reflections and the best time of five maps in milliseconds (one core).
Run: OMP_NUM_THREADS=1 /usr/bin/python3 tools/ref/fourier_bench_cctbx.py
"""
import os
import random
import time

from cctbx import crystal, maptbx, xray

random.seed(7)
sym = crystal.symmetry(unit_cell=(12, 13, 14, 90, 90, 90), space_group_symbol="P 1")
sc = xray.flex.xray_scatterer(
    [xray.scatterer(label="C%d" % i, site=(random.random(), random.random(), random.random()), u=0.02,
                    scattering_type="C") for i in range(100)])
xs = xray.structure(crystal_symmetry=sym, scatterers=sc)
fc = xs.structure_factors(d_min=0.7, algorithm="direct").f_calc()
gridding = maptbx.crystal_gridding(unit_cell=sym.unit_cell(), space_group_info=sym.space_group_info(),
                                   step=0.3)
best = 1e9
for _ in range(5):
    t0 = time.perf_counter()
    m = fc.fft_map(crystal_gridding=gridding).real_map_unpadded()
    best = min(best, time.perf_counter() - t0)
n = gridding.n_real()
out = os.path.join(os.path.dirname(__file__), "..", "..", "bench", "fourier_sum_cctbx.txt")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w") as f:
    f.write("%d %d %d %d %.3f\n" % (n[0], n[1], n[2], fc.size(), best * 1000))
print(open(out).read())
