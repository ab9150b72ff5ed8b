#!/usr/bin/python3
"""End-correction coefficients of equidistant Fourier integrals with cubic interpolation
(Numerical Recipes, 2nd ed., eqs. 13.9.14-13.9.15), evaluated from the equations in 50-digit
arithmetic with mpmath, so that the small-theta values are exact to far below single
precision. Written: tests/data/ref/dftcor_mpmath.txt, one line per theta:

    theta  W  a0r a1r a2r a3r  a0i a1i a2i a3i

Run:  /usr/bin/python3 tools/ref/dftcor_mpmath.py
"""
import os

import mpmath as mp

mp.mp.dps = 50
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "ref", "dftcor_mpmath.txt")


def coefficients(th):
    th = mp.mpf(th)
    c, s = mp.cos(th), mp.sin(th)
    c2, s2 = mp.cos(2 * th), mp.sin(2 * th)
    t2, t3, t4 = th ** 2, th ** 3, th ** 4
    W = (6 + t2) / (3 * t4) * (3 - 4 * c + c2)
    a0 = mp.mpc((-42 + 5 * t2 + (6 + t2) * (8 * c - c2)) / (6 * t4),
                (-12 * th + 6 * t3 + (6 + t2) * s2) / (6 * t4))
    a1 = mp.mpc((14 * (3 - t2) - 7 * (6 + t2) * c) / (6 * t4),
                (30 * th - 5 * (6 + t2) * s) / (6 * t4))
    a2 = mp.mpc((-4 * (3 - t2) + 2 * (6 + t2) * c) / (3 * t4),
                (-12 * th + 2 * (6 + t2) * s) / (3 * t4))
    a3 = mp.mpc((2 * (3 - t2) - (6 + t2) * c) / (6 * t4),
                (6 * th - (6 + t2) * s) / (6 * t4))
    return W, [a0, a1, a2, a3]


def main():
    thetas = [0.001, 0.01, 0.02, 0.03, 0.04, 0.049, 0.0499, 0.0501, 0.051, 0.06, 0.08, 0.1,
              0.15, 0.2, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.9, 2.2, 2.5, 2.8, 3.0,
              3.1, 3.1415]
    lines = ["# theta W a0r a1r a2r a3r a0i a1i a2i a3i (mpmath, 50 digits)"]
    for th in thetas:
        W, a = coefficients(th)
        vals = [W] + [x.real for x in a] + [x.imag for x in a]
        lines.append("%.6g " % th + " ".join(mp.nstr(v, 17, min_fixed=-3, max_fixed=3) for v in vals))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
