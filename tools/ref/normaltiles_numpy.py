#!/usr/bin/python3
"""Reference of the normal equations over several tiles and blocks of observations.

normal_tiles.txt: 1100 observations of 300 parameters made by the generator below (the test
makes the same numbers), every seventh weight negative; numpy in double precision gives
A = X'WX and b = X'Wy. Lines: 'diag' A(i,i); 'rowsum' sum over j of A(i,j) (full symmetric
matrix); 'b' the right-hand side; 'e i j A(i,j)' elements at tile borders (1-based).

Run:  /usr/bin/python3 tools/ref/normaltiles_numpy.py
"""
import os

import numpy as np

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
REF = os.path.join(TOP, "tests", "data", "ref")
NOBS, NPAR = 1100, 300


def generate():
    s = 20261216
    def nxt():
        nonlocal s
        s = (s * 1664525 + 1013904223) % 2**32
        return (s >> 9) / 2.0**22 - 1.0  # exact in single precision
    x = np.zeros((NOBS, NPAR))
    w = np.zeros(NOBS)
    y = np.zeros(NOBS)
    for k in range(NOBS):
        for i in range(NPAR):
            x[k, i] = nxt()
        w[k] = (1.5 + 0.5 * nxt()) * (-1.0 if k % 7 == 3 else 1.0)
        y[k] = nxt()
    return x, w, y


def main():
    x, w, y = generate()
    a = x.T @ (w[:, None] * x)
    b = x.T @ (w * y)
    out = ["# see tools/ref/normaltiles_numpy.py"]
    out.append("diag " + " ".join("%.17g" % a[i, i] for i in range(NPAR)))
    out.append("rowsum " + " ".join("%.17g" % v for v in a.sum(axis=1)))
    out.append("b " + " ".join("%.17g" % v for v in b))
    for i, j in [(1, 1), (256, 1), (256, 256), (257, 256), (257, 257), (300, 1), (300, 257),
                 (300, 300), (129, 128), (200, 57)]:
        out.append("e %d %d %.17g" % (i, j, a[i - 1, j - 1]))
    with open(os.path.join(REF, "normal_tiles.txt"), "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
