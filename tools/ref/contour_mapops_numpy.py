#!/usr/bin/python3
"""Fixture maps and reference values of the map operations of the Contour window.

1. A (3+1)-dimensional map rho = cos 2 pi (x4 - q.x), q = (0, 0, 0.37), on x 0..7/8, y 0..5/6,
   z 0..3/4 and x4 0..0.95 (tmap_q037.m81), and the same on x4 0..0.5 (tmap_half.m81). The map
   as a function of t is found by linear interpolation along x4 between the grid planes (with
   the period wrap), independently of the program, for t = 0, 0.05, ..., 1: per output section
   the mean, least and greatest value (tmap_ref.txt).
2. A random 4-D map of 6 x 6 x 5 x 4 points (sum4d.m81) and its means over map axes 3 and 4,
   over the whole grid and over z indices 2..4, x4 indices 2..3 (sum4d_ref.txt).
3. A section of 41 x 31 points with three off-grid Gaussians, two positive and one negative,
   and one positive just beyond the last column (peaks3.m81); the extrema inside index boxes
   by the neighbour rule (>= the four earlier neighbours, > the four later ones) refined by a
   parabola along each axis (peaks3_ref.txt: kind, x, y, height).
The maps are written in the direct-access layout of the map files: little-endian 4-byte
words, records of max(points of a section, 36) words, record 1 the header, then the sections,
then the greatest and least value."""
import struct
import sys

import numpy as np

OUT = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour"


def write_map(name, values, first, step, maptype=0, satellites=False):
    """values: array indexed [axis6, axis5, axis4, axis3, y, x] reshaped from the grid."""
    shape = values.shape  # (n1, n2, n3, n4, n5, n6) in map axis order
    n = list(shape) + [1] * (6 - len(shape))
    nrec = n[0] * n[1]
    nsect = int(np.prod(n[2:]))
    words = max(nrec, 36)
    hdr = []
    hdr += [struct.pack("<i", v) for v in n]
    hdr += [struct.pack("<i", nrec), struct.pack("<i", nsect)]
    for i in range(6):
        f = first[i] if i < len(first) else 0.0
        s = step[i] if i < len(step) else 0.0
        hdr += [struct.pack("<f", f), struct.pack("<f", f + (n[i] - 1) * s)]
    for i in range(6):
        hdr.append(struct.pack("<f", step[i] if i < len(step) else 0.0))
    for i in range(6):
        hdr.append(struct.pack("<i", i + 1))
    hdr += [struct.pack("<i", maptype), struct.pack("<i", 1),
            struct.pack("<i", 1 if satellites else 0), struct.pack("<i", 0)]
    pad = lambda b: b + b"\0" * (4 * words - len(b))
    v = values.reshape(n, order="F").astype("<f4")
    with open(f"{OUT}/{name}", "wb") as f:
        f.write(pad(b"".join(hdr)))
        flat = v.reshape((nrec, nsect), order="F")
        for s in range(nsect):
            f.write(pad(flat[:, s].tobytes()))
        f.write(pad(struct.pack("<ff", float(v.max()), float(v.min()))))
    return v


def tmaps():
    nx, ny, nz = 8, 6, 4
    x = np.arange(nx) / 8.0
    y = np.arange(ny) / 6.0
    z = np.arange(nz) / 4.0
    q = 0.37

    def make(n4, name):
        x4 = np.arange(n4) * 0.05
        g = np.zeros((nx, ny, nz, n4))
        for k in range(nz):
            for l in range(n4):
                g[:, :, k, l] = np.cos(2 * np.pi * (x4[l] - q * z[k]))
        return write_map(name, g, [0, 0, 0, 0], [1 / 8, 1 / 6, 1 / 4, 0.05], satellites=True)

    v = make(20, "tmap_q037.m81").astype(np.float64)
    make(11, "tmap_half.m81")
    lines = ["# t-index z-index mean least greatest"]
    for it in range(21):
        t = it * 0.05
        for k in range(nz):
            x4 = (t + q * z[k]) % 1.0
            if x4 > 0.9999 or x4 < 0.0001:
                x4 = 0.0
            p = x4 / 0.05
            i = int(p)
            f = p - i
            a = v[:, :, k, i % 20]
            b = v[:, :, k, (i + 1) % 20]
            s = a + f * (b - a)
            lines.append(f"{it + 1} {k + 1} {s.mean():.7e} {s.min():.7e} {s.max():.7e}")
    open(f"{OUT}/tmap_ref.txt", "w").write("\n".join(lines) + "\n")


def sums():
    rng = np.random.default_rng(20260916)
    g = rng.uniform(-3.0, 5.0, size=(6, 6, 5, 4)).astype(np.float32)
    write_map("sum4d.m81", g, [0, 0, 0.1, 0], [0.2, 0.2, 0.1, 0.25])
    g = g.astype(np.float64)
    lines = ["# from3 to3 from4 to4, then 36 means with x fastest"]
    for f3, t3, f4, t4 in [(1, 5, 1, 4), (2, 4, 2, 3)]:
        m = g[:, :, f3 - 1:t3, f4 - 1:t4].mean(axis=(2, 3))
        lines.append(f"{f3} {t3} {f4} {t4}")
        lines.append(" ".join(f"{m[i, j]:.8e}" for j in range(6) for i in range(6)))
    open(f"{OUT}/sum4d_ref.txt", "w").write("\n".join(lines) + "\n")


def vrchol(x0, dx, f1, f2, f3):
    num = 0.5 * (f3 - f1)
    den = 2.0 * f2 - f3 - f1
    t = 0.0 if den == 0 else num / den
    return x0 + t * dx, f2 + 0.5 * t * num


def peaks():
    nx, ny = 41, 31
    x = np.arange(nx) / 40.0
    y = np.arange(ny) / 30.0
    X, Y = np.meshgrid(x, y, indexing="ij")
    gauss = [(0.313, 0.421, 7.3, 0.06), (0.672, 0.283, 4.1, 0.05), (0.548, 0.731, -5.6, 0.07),
             (1.02, 0.5, 6.0, 0.05)]
    v = np.zeros((nx, ny))
    for cx, cy, h, w in gauss:
        v += h * np.exp(-((X - cx) ** 2 + (Y - cy) ** 2) / (2 * w * w))
    v = write_map("peaks3.m81", v.reshape(nx, ny, 1), [0, 0, 0.25], [1 / 40, 1 / 30, 0]).reshape(nx, ny)
    v = v.astype(np.float32)
    # Index boxes (0-based, inclusive) of the two rectangles.
    boxes = [(5, 20, 5, 25), (18, 40, 2, 30)]
    lines = ["# kind x y height (kind 1 maximum, 2 minimum), in key order"]
    maxima, minima = [], []
    for j in range(1, ny - 1):
        for i in range(1, nx - 1):
            if not any(a <= i <= b and c <= j <= d for a, b, c, d in boxes):
                continue
            c = v[i, j]
            lower = [v[i - 1, j], v[i, j - 1], v[i - 1, j - 1], v[i + 1, j - 1]]
            higher = [v[i + 1, j], v[i, j + 1], v[i + 1, j + 1], v[i - 1, j + 1]]
            if all(c >= w for w in lower) and all(c > w for w in higher):
                kind = 1
            elif all(c <= w for w in lower) and all(c < w for w in higher):
                kind = 2
            else:
                continue
            xp, fp1 = vrchol(x[i], 1 / 40, float(v[i - 1, j]), float(c), float(v[i + 1, j]))
            yp, fp2 = vrchol(y[j], 1 / 30, float(v[i, j - 1]), float(c), float(v[i, j + 1]))
            h = 0.5 * (fp1 + fp2)
            (maxima if kind == 1 else minima).append((kind, xp, yp, h))
    maxima.sort(key=lambda p: -p[3])
    minima.sort(key=lambda p: p[3])
    for p in maxima[:10] + minima[:10]:
        lines.append(f"{p[0]} {p[1]:.6f} {p[2]:.6f} {p[3]:.5f}")
    open(f"{OUT}/peaks3_ref.txt", "w").write("\n".join(lines) + "\n")


tmaps()
sums()
peaks()
