#!/usr/bin/python3
"""Crossing points and line lengths of contour levels from contourpy's serial generator.

The field is a sum of bumps A / (1 + ((i - x0)^2 + (j - y0)^2) / w^2) on the grid
i = 1..nx, j = 1..ny, evaluated in double with + - * / only and rounded to single
precision, so the C++ test rebuilds the same values bit for bit. Writes
tests/data/contour/trace_contourpy.txt.
"""
import sys

import numpy as np
import contourpy

NX, NY = 36, 27
BUMPS = [  # x0, y0, w, A
    (9.5, 8.25, 4.0, 3.0),
    (25.75, 18.5, 5.0, 2.5),
    (27.0, 6.0, 3.0, -3.5),
    (6.0, 22.0, 6.0, 1.5),
]
SLOPE = 0.03125  # a ramp along i, so that some lines run from border to border
LEVELS = [-1.3, -0.45, 0.35, 0.8, 1.37, 1.9, 2.45]


def field():
    z = np.zeros((NY, NX), dtype=np.float64)
    for j in range(1, NY + 1):
        for i in range(1, NX + 1):
            v = SLOPE * i
            for x0, y0, w, a in BUMPS:
                d = ((i - x0) * (i - x0) + (j - y0) * (j - y0)) / (w * w)
                v = v + a / (1.0 + d)
            z[j - 1, i - 1] = np.float32(v)
    return z


def main():
    z = field()
    x = np.arange(1, NX + 1, dtype=np.float64)
    y = np.arange(1, NY + 1, dtype=np.float64)
    gen = contourpy.contour_generator(x, y, z, name="serial", corner_mask=False,
                                      line_type=contourpy.LineType.Separate)
    out = [f"# contourpy {contourpy.__version__} serial, corner_mask False",
           f"grid {NX} {NY} {SLOPE!r}"]
    for b in BUMPS:
        out.append("bump " + " ".join(repr(v) for v in b))
    for c in LEVELS:
        c32 = float(np.float32(c))
        lines = gen.lines(c32)
        pts = []
        length = 0.0
        for ln in lines:
            length += float(np.sum(np.hypot(np.diff(ln[:, 0]), np.diff(ln[:, 1]))))
            pts.extend((float(p[0]), float(p[1])) for p in ln)
        pts.sort()
        uniq = []
        for p in pts:
            if not uniq or abs(p[0] - uniq[-1][0]) > 1e-9 or abs(p[1] - uniq[-1][1]) > 1e-9:
                uniq.append(p)
        out.append(f"level {c32!r} {len(lines)} {len(uniq)} {length:.9f}")
        out.extend(f"{p[0]:.9f} {p[1]:.9f}" for p in uniq)
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour/trace_contourpy.txt"
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
