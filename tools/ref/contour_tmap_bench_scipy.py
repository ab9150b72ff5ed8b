#!/usr/bin/python3
"""Reference of the t-map benchmark: a (3+1)-dimensional map of 64 x 64 x 32 points and 20 x4
planes (x4 = 0 .. 0.95), rho = cos 2 pi (x4 - q.x) + 0.1 cos 2 pi x, q = (0.13, 0.21, 0.37),
the same as bench/tmap.cpp makes. The map as a function of t = 0, 0.05, ..., 1 at every grid
point (x4 = t + q.x reduced to [0, 1), values within 0.0001 of a whole number taken as 0) by
scipy.ndimage.map_coordinates, linear, periodic along x4. Writes bench/tmap_scipy.txt: the
mean of all 64 x 64 x 32 x 21 values and the best time of three runs in milliseconds (one
core, the coordinates made inside the timing).
Run: /usr/bin/python3 tools/ref/contour_tmap_bench_scipy.py
"""
import sys
import time

import numpy as np
from scipy import ndimage

NX, NY, NZ, N4, NT = 64, 64, 32, 20, 21
Q = np.array([0.13, 0.21, 0.37])


def grid():
    x = np.arange(NX) / NX
    y = np.arange(NY) / NY
    z = np.arange(NZ) / NZ
    x4 = np.arange(N4) * 0.05
    X, Y, Z, X4 = np.meshgrid(x, y, z, x4, indexing="ij")
    rho = np.cos(2 * np.pi * (X4 - (Q[0] * X + Q[1] * Y + Q[2] * Z))) + 0.1 * np.cos(2 * np.pi * X)
    return rho.astype(np.float32)


def transform(rho):
    x = (np.arange(NX) / NX).astype(np.float32)
    y = (np.arange(NY) / NY).astype(np.float32)
    z = (np.arange(NZ) / NZ).astype(np.float32)
    I, J, K = np.meshgrid(np.arange(NX), np.arange(NY), np.arange(NZ), indexing="ij")
    qx = Q[0] * x[I] + Q[1] * y[J] + Q[2] * z[K]
    out = np.empty((NX, NY, NZ, NT), dtype=np.float32)
    for it in range(NT):
        x4 = np.mod(it * 0.05 + qx, 1.0)
        x4[(x4 > 0.9999) | (x4 < 0.0001)] = 0.0
        coords = np.array([I.ravel(), J.ravel(), K.ravel(), (x4 / 0.05).ravel()])
        out[:, :, :, it] = ndimage.map_coordinates(rho, coords, order=1, mode="grid-wrap").reshape(NX, NY, NZ)
    return out


rho = grid()
best = 1e30
for _ in range(3):
    t0 = time.perf_counter()
    out = transform(rho)
    best = min(best, (time.perf_counter() - t0) * 1000)
out_path = sys.argv[1] if len(sys.argv) > 1 else "bench/tmap_scipy.txt"
open(out_path, "w").write(f"{float(out.astype(np.float64).mean()):.7e} {best:.1f}\n")
print(open(out_path).read())
