#!/usr/bin/python3
"""Reference of the contour-tracing benchmark: a 1000 x 500 section of 30 Gaussians (centres,
widths and heights from the generator below, the same in bench/contourtrace.cpp), 30 uniform
levels between the extremes. Writes bench/contourtrace_contourpy.txt: the number of distinct
crossing points of all levels and the best time of five runs of contourpy's serial generator
(no corner mask) over the 30 levels, in milliseconds (one core).
Run: /usr/bin/python3 tools/ref/contour_bench_contourpy.py
"""
import math
import sys
import time

import numpy as np
import contourpy

NX, NY, NG, NL = 1000, 500, 30, 30


class Lcg:
    def __init__(self):
        self.s = 20260801

    def next(self):
        self.s = (self.s * 1103515245 + 12345) % 2**31
        return self.s / 2**31


def field():
    g = Lcg()
    bumps = []
    for _ in range(NG):
        x0, y0 = 1 + (NX - 1) * g.next(), 1 + (NY - 1) * g.next()
        w = 15 + 60 * g.next()
        a = -1 + 3 * g.next()
        bumps.append((x0, y0, w, a))
    i = np.arange(1, NX + 1, dtype=np.float64)[None, :]
    j = np.arange(1, NY + 1, dtype=np.float64)[:, None]
    z = np.zeros((NY, NX))
    for x0, y0, w, a in bumps:
        z += a * np.exp(-((i - x0) ** 2 + (j - y0) ** 2) / (w * w))
    return z.astype(np.float32).astype(np.float64)


def main():
    z = field()
    lo, hi = float(z.min()), float(z.max())
    levels = [float(np.float32(lo + (hi - lo) * (k + 0.5) / NL)) for k in range(NL)]
    x = np.arange(1, NX + 1, dtype=np.float64)
    y = np.arange(1, NY + 1, dtype=np.float64)
    best = math.inf
    points = 0
    for _ in range(5):
        t0 = time.perf_counter()
        gen = contourpy.contour_generator(x, y, z, name="serial", corner_mask=False,
                                          line_type=contourpy.LineType.Separate)
        res = [gen.lines(c) for c in levels]
        best = min(best, (time.perf_counter() - t0) * 1e3)
    for lines in res:
        for ln in lines:
            closed = len(ln) > 1 and ln[0][0] == ln[-1][0] and ln[0][1] == ln[-1][1]
            points += len(ln) - (1 if closed else 0)
    path = sys.argv[1] if len(sys.argv) > 1 else "bench/contourtrace_contourpy.txt"
    with open(path, "w") as f:
        f.write(f"{points} {best:.3f}\n")
    print(points, best)


if __name__ == "__main__":
    main()
