#!/usr/bin/python3
"""Curve profiles through a synthetic section: a ramp plus a Gaussian on a 21 x 17 grid from
(0, 0) with steps 0.05 and 0.0625, the nodes x = 0.05 .. 0.15 of the row y = 0 set to exactly 0;
unit plotting matrix, so picture and section coordinates coincide. A polyline of six points,
the last one outside the map (clamped onto its border, its length taken unclamped), with a
segment along y = 0 over the zero nodes into the negative corner.
The samples advance in single precision as the program steps them; the map values are
interpolated bilinearly in double precision. Potential T k ln(max/D) (T = 300 K,
k = 0.08617029 meV/K), 50000 where D <= 0; derivative table with -1 next to 50000; the
derivatives rescaled to ymax = 5 and then to ymax = 8.
Writes tests/data/contour/concurve_grid.txt (the map values, row by row) and
concurve_ref.txt (per sample: segment, sample, distance, density, potential, derivative at
ymax 5, at ymax 8)."""
import sys

import numpy as np

out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour"
f32 = np.float32
nx, ny = 21, 17
x0, y0, dx, dy = f32(0), f32(0), f32(0.05), f32(0.0625)
xs = np.arange(nx) * 0.05
ys = np.arange(ny) * 0.0625
X, Y = np.meshgrid(xs, ys)  # row j = y index
grid = 2.0 * (X - 0.1) + 0.5 * Y + 3.0 * np.exp(-((X - 0.6) ** 2 + (Y - 0.5) ** 2) / (2 * 0.02))
grid = grid.astype(np.float32)
grid[0, 1:4] = 0.0
mapmax = float(grid.max())
T, K = 300.0, 0.08617029
points = np.array([[0.3, 0.8, 0], [0.6, 0.0, 0], [0.02, 0.0, 0], [0.55, 0.45, 0], [0.9, 0.3, 0], [1.2, 0.6, 0]],
                  dtype=np.float32)


def bilinear(x, y):
    fx = (float(x) - float(x0)) / float(dx) + 1.0
    fy = (float(y) - float(y0)) / float(dy) + 1.0
    ix, iy = int(fx), int(fy)
    u, v = fx - ix, fy - iy
    if ix < 1:
        ix, u = 1, 0.0
    if iy < 1:
        iy, v = 1, 0.0
    if ix >= nx:
        ix, u = nx, 0.0
    if iy >= ny:
        iy, v = ny, 0.0
    ix1, iy1 = min(ix + 1, nx), min(iy + 1, ny)
    g = lambda i, j: float(grid[j - 1, i - 1])
    return (1 - u) * (1 - v) * g(ix, iy) + u * (1 - v) * g(ix1, iy) + (1 - u) * v * g(ix, iy1) + u * v * g(ix1, iy1)


S = points.copy()
S[:, 0] = np.clip(S[:, 0], f32(0), f32(1.0))
S[:, 1] = np.clip(S[:, 1], f32(0), f32(1.0))
nseg = len(points) - 1
step = [(f32(0.01) * (S[i + 1] - S[i])).astype(np.float32) for i in range(nseg)]
h = [f32(0.01 * np.linalg.norm(points[i + 1].astype(np.float64) - points[i])) for i in range(nseg)]
rows = []
pot = np.zeros((nseg, 101))
xdist = f32(0)
for i in range(nseg):
    p = S[i, :2].copy()
    for j in range(101):
        d = bilinear(p[0], p[1])
        pot[i, j] = 50000.0 if d <= 0 else T * K * np.log(mapmax / d)
        rows.append([i + 1, j + 1, float(xdist), d, pot[i, j]])
        if j < 100:
            p = (p + step[i][:2]).astype(np.float32)
            xdist = f32(xdist + h[i])
der = np.zeros((nseg, 101))
for i in range(nseg):
    for j in range(101):
        a, b, s = (j + 1, j - 1, 2 * float(h[i])) if 0 < j < 100 else ((1, 0, float(h[i])) if j == 0 else (100, 99, float(h[i])))
        der[i, j] = -1.0 if pot[i, a] >= 49999 or pot[i, b] >= 49999 else abs(pot[i, a] - pot[i, b]) / s
dermax = der.max()
d5 = np.where(der >= 0, der * 5.0 / dermax, 1.01 * 5.0)
d8 = np.where(d5 >= 0, d5 * 8.0 / 5.0, 1.01 * 8.0)
with open(f"{out}/concurve_grid.txt", "w") as fo:
    fo.write("# %d %d map values row by row (x fastest); MapMax %.9g\n" % (nx, ny, mapmax))
    for row in grid:
        fo.write(" ".join("%.9g" % v for v in row) + "\n")
with open(f"{out}/concurve_ref.txt", "w") as fo:
    fo.write("# points (picture = section):" + "".join(" %g %g" % (p[0], p[1]) for p in points) + "\n")
    fo.write("# segment sample distance density potential der@ymax5 der@ymax8\n")
    for r, a, b in zip(rows, d5.ravel(), d8.ravel()):
        fo.write("%d %d %.9g %.9g %.9g %.9g %.9g\n" % (r[0], r[1], r[2], r[3], r[4], a, b))
