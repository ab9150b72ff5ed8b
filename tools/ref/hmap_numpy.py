#!/usr/bin/python3
"""References of the hydrogen-placement map, by numpy.

The structure tests/data/contour/hmap (P1, a 7.1 b 8.3 c 9.2 A, beta 104 deg): a methyl group
on C3 riding on C2 (H-C 0.96 A), anchored on C1. The map is the multilinear function
    f(x, y, z) = 1000 (x - 0.4)(y - 0.3)(z - 0.45) + 0.5
of the fractional coordinates, which the trilinear interpolation of a map reproduces exactly.
Summed over the three hydrogens it varies with the torsion only by its third harmonic, with one
maximum per 120 deg. C1 is turned about the bond C2->C3 so that this maximum lies at 37 deg (its position in s.m40
is the "anchor" line).

Writes tests/data/contour/hmap_ref.txt:
  anchor x y z            the position given to C1
  p1|p2|p3 x y z          the three points of the section (fractional)
  grid i j x y z          points of the 31 x 31 section grid (fractional)
  dens t value            the bilinear density of the section summed at the hydrogens, torsion t
  optimal t               the first maximum of the scan t = -60 + 0.1 k, k = 1..1200
  h t j x y z             hydrogen j at torsion t

Usage: /usr/bin/python3 tools/ref/hmap_numpy.py
"""
import numpy as np

a, b, c = 7.1, 8.3, 9.2
beta = np.radians(104.0)
# Fractional to Cartesian (a along x, b along y).
M = np.array([[a, 0.0, c * np.cos(beta)], [0.0, b, 0.0], [0.0, 0.0, c * np.sin(beta)]])
Mi = np.linalg.inv(M)
C1 = np.array([0.10, 0.20, 0.30])
C2 = np.array([0.30, 0.25, 0.35])
C3 = np.array([0.45, 0.33, 0.41])
D = 0.96
cc, ss = 1.0 / 3.0, np.sqrt(8.0) / 3.0


def f(x):
    return 1000.0 * (x[0] - 0.4) * (x[1] - 0.3) * (x[2] - 0.45) + 0.5


def frame(x0, xn, xa):
    u = M @ (x0 - xn)
    w = M @ (xa - xn)
    z = u / np.linalg.norm(u)
    xl = w - (w @ z) * z
    xl /= np.linalg.norm(xl)
    return xl, np.cross(z, xl), z


def place(tors, anchor, d=D, n=3):
    xl, yl, z = frame(C3, C2, anchor)
    step = 120.0 if n == 3 else 180.0
    out = []
    for j in range(n):
        p = np.radians(tors + j * step)
        v = d * (ss * np.cos(p) * xl + ss * np.sin(p) * yl + cc * z)
        out.append(C3 + Mi @ v)
    return out


def exact(tors, anchor):
    return sum(f(h) for h in place(tors, anchor))


def rotate(p, axis_from, axis_to, deg):
    k = M @ (axis_to - axis_from)
    k /= np.linalg.norm(k)
    v = M @ (p - axis_from)
    t = np.radians(deg)
    r = v * np.cos(t) + np.cross(k, v) * np.sin(t) + k * (k @ v) * (1 - np.cos(t))
    return axis_from + Mi @ r


ts = np.arange(-180.0, 180.0, 0.001)
s = np.array([exact(t, C1) for t in ts])
phi0 = ts[np.argmax(s)]
# As written into s.m40, six decimals.
anchor = np.round(rotate(C1, C2, C3, phi0 - 37.0), 6)
s2 = np.array([exact(t, anchor) for t in np.arange(-60.0, 60.0, 0.001)])
best = np.arange(-60.0, 60.0, 0.001)[np.argmax(s2)]
assert abs(best - 37.0) < 0.002, best

# The section: the lattice axis most nearly perpendicular to the bond, the cone points at 0 and 90.
u = M @ (C3 - C2)
cosines = [abs(u @ (M[:, k])) / (np.linalg.norm(u) * np.linalg.norm(M[:, k])) for k in range(3)]
axis = int(np.argmin(cosines))
lat = C2 + np.eye(3)[axis]
p1 = sum(place(0.0, anchor)) / 3.0
p2 = place(0.0, lat, d=1.0)[0]
p3 = place(90.0, lat, d=1.0)[0]
e1 = M @ (p2 - p1)
e1 /= np.linalg.norm(e1)
e2 = M @ (p3 - p1)
e2 -= (e2 @ e1) * e1
e2 /= np.linalg.norm(e2)
xs = -1.5 + 0.1 * np.arange(31)
grid = np.array([[p1 + Mi @ (xs[i] * e1 + xs[j] * e2) for j in range(31)] for i in range(31)])
F = np.array([[f(grid[i, j]) for j in range(31)] for i in range(31)])


def bilinear(h):
    v = M @ (h - p1)
    x, y = v @ e1, v @ e2
    fx, fy = (x + 1.5) / 0.1, (y + 1.5) / 0.1
    i, j = int(np.floor(fx)), int(np.floor(fy))
    p, q = fx - i, fy - j
    return ((1 - p) * (1 - q) * F[i, j] + p * (1 - q) * F[i + 1, j] + (1 - p) * q * F[i, j + 1] +
            p * q * F[i + 1, j + 1])


def dens(t):
    return sum(bilinear(h) for h in place(t, anchor))


trial = [-60.0 + 0.1 * k for k in range(1, 1201)]
values = [dens(t) for t in trial]
first = max(range(len(values)), key=lambda k: (values[k], -k))

with open("tests/data/contour/hmap_ref.txt", "w") as out:
    out.write("anchor %.7f %.7f %.7f\n" % tuple(anchor))
    for name, p in (("p1", p1), ("p2", p2), ("p3", p3)):
        out.write("%s %.7f %.7f %.7f\n" % ((name,) + tuple(p)))
    for i, j in ((1, 1), (31, 1), (1, 31), (16, 16), (31, 31), (7, 23)):
        out.write("grid %d %d %.7f %.7f %.7f\n" % ((i, j) + tuple(grid[i - 1, j - 1])))
    for t in (0.0, 37.0, 100.0, -150.0):
        out.write("dens %.1f %.7f\n" % (t, dens(t)))
    out.write("optimal %.1f\n" % trial[first])
    for t in (37.0, 0.0):
        for j, h in enumerate(place(t, anchor)):
            out.write("h %.1f %d %.7f %.7f %.7f\n" % ((t, j + 1) + tuple(h)))

# The map file tests/data/contour/hmap/s.m81: f on 12 x 12 x 12 points of the cell (step 1/12),
# difference map (type 6); records of 4 x max(144, 36) bytes, little-endian.
import struct

n = 12
pts = n * n
rec = 4 * max(pts, 36)
head = struct.pack("<8i", n, n, n, 1, 1, 1, pts, n)
for i in range(6):
    first, last = (0.0, (n - 1) / n) if i < 3 else (0.0, 0.0)
    head += struct.pack("<2f", first, last)
head += struct.pack("<6f", *([1.0 / n] * 3 + [1.0] * 3))
head += struct.pack("<6i", 1, 2, 3, 4, 5, 6)
head += struct.pack("<4i", 6, 1, 0, 1)
records = [head.ljust(rec, b"\0")]
allv = []
for k in range(n):
    v = [f(np.array([i / n, j / n, k / n])) for j in range(n) for i in range(n)]
    allv += v
    records.append(struct.pack("<%df" % pts, *v).ljust(rec, b"\0"))
records.append(struct.pack("<2f", max(allv), min(allv)).ljust(rec, b"\0"))
with open("tests/data/contour/hmap/s.m81", "wb") as out:
    out.write(b"".join(records))

# Reflections of the P2_1 methyl structure tests/data/editm40/newh_p21 (C1, C2, C3, N1 without
# hydrogens): I = |F|^2 from the form factors of its s.m50, sigma 5 %, for the map location.
ff = {1: ([2.31, 1.02, 1.5886, 0.865], [20.8439, 10.2075, 0.5687, 51.6512], 0.2156),
      2: ([12.2126, 3.1322, 2.0125, 1.1663], [0.0057, 9.8933, 28.9975, 0.5826], -11.529)}
atoms = [(1, (0.10, 0.20, 0.30)), (1, (0.30, 0.25, 0.35)), (1, (0.45, 0.33, 0.41)), (2, (0.62, 0.10, 0.70))]
a2, b2, c2, beta2 = 7.1, 8.3, 9.2, np.radians(104.0)
G = np.array([[a2 * a2, 0, a2 * c2 * np.cos(beta2)], [0, b2 * b2, 0], [a2 * c2 * np.cos(beta2), 0, c2 * c2]])
Gs = np.linalg.inv(G)
lines = []
for h in range(-4, 5):
    for k in range(0, 5):
        for l in range(0, 5):
            if (h, k, l) == (0, 0, 0) or (k == 0 and l == 0 and h < 0) or (h == 0 and k == 0 and l < 0):
                continue
            if h == 0 and l == 0 and k % 2 == 1:
                continue
            hv = np.array([h, k, l], float)
            s2 = hv @ Gs @ hv / 4.0
            F = 0j
            for t, x in atoms:
                av, bv, cv = ff[t]
                fj = sum(p * np.exp(-q * s2) for p, q in zip(av, bv)) + cv
                for xs in (np.array(x), np.array([-x[0], x[1] + 0.5, -x[2]])):
                    F += fj * np.exp(2j * np.pi * hv @ xs) * np.exp(-8 * np.pi ** 2 * 0.025 * s2)
            i = abs(F) ** 2
            lines.append("%4d%4d%4d%9.1f%9.1f 1 0 1  0.0000" % (h, k, l, i, 0.05 * i + 0.5))
with open("tests/data/contour/hmap/p21.m91", "w") as out:
    out.write("\n".join(lines) + "\n")
