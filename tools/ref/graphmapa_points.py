#!/usr/bin/python3
"""The supercell points of the displacement map for tests/data/dist/com31 and a 3-point file.

com31: superspace group P-1(abg)0 (x1..x4 and -x1..-x4), q = (0, 0, 0.333333), commensurate
1 x 1 x 3 with t0 = 0.1. A point x of the file becomes X = (N1 x, N2 y, N3 z), X4 = q.X + t0;
each operator gives W = R X (+ no translations, one centring), reduced into [0, 1); the marker
is m = nint(6 W2): 0, 3, 6 circle (1), 2, 5 square (2), 1, 4 triangle (3), drawn at
(W_c, W4) for the coordinate c. Writes tests/data/ref/graphmapa_points.txt: per coordinate
c = 1..3 and image: c x y shape.
Run with /usr/bin/python3 from the top of the tree.
"""
import os

import numpy as np

top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
Q = np.array([0.0, 0.0, 0.333333])
N = np.array([1, 1, 3])
T0 = 0.1
POINTS = [(0.10, 0.20, 0.05), (0.40, 0.55, 0.30), (0.75, 0.90, 0.62)]
OPS = [np.eye(4), -np.eye(4)]


def main():
    out = ["# c x y shape"]
    for c in (1, 2, 3):
        for p in POINTS:
            X = np.array(p) * N
            X = np.append(X, Q @ X + T0)
            for r in OPS:
                W = (r @ X) % 1.0
                W[np.isclose(W, 1.0, atol=1e-7)] = 0.0
                m = int(np.floor(6 * W[1] + 0.5))
                shape = 2 if m in (2, 5) else 3 if m in (1, 4) else 1
                out.append("%d %.6f %.6f %d" % (c, W[c - 1], W[3], shape))
    with open(os.path.join(top, "tests", "data", "ref", "graphmapa_points.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
