#!/usr/bin/python3
"""Radial density tables of a shell given by its X-ray form factor, with numpy: the form
factor f(s) = 2 exp(-4 s^2) + exp(-6 s^2) (s = 2 sin(th)/lambda) at s = 0, 0.1, ..., 3.9 is
written to the fixture; 4 pi rho(r) = (8 pi ds / r) sum_{k>=2} s_k f_k sin(2 pi s_k r)
(16 pi^2 ds sum s_k^2 f_k at r = 0) at r = (i - 1)/30 A, i = 1..240; the first and second
radial derivatives by central differences of that sum (step 1e-4 A, in double).
Writes tests/data/contour/density_ff.txt: a line of the 40 form-factor values, then per r
the value and the two derivatives."""
import sys

import numpy as np

ds = 0.1
s = np.arange(40) * ds
f = 2 * np.exp(-4 * s**2) + np.exp(-6 * s**2)
sk, fk = s[1:], f[1:]


def dens(r):
    r = np.asarray(r, dtype=float)
    out = np.empty_like(r)
    small = np.abs(r) < 1e-12
    out[small] = 16 * np.pi**2 * ds * np.sum(sk**2 * fk)
    rr = r[~small][:, None]
    out[~small] = 8 * np.pi * ds * np.sum(sk * fk * np.sin(2 * np.pi * sk * rr), axis=1) / rr[:, 0]
    return out


r = np.arange(240) / 30.0
h = 1e-4
# the transform is even in r, so the differences also hold at r = 0
v0 = dens(r)
vp, vm = dens(r + h), dens(r - h)
d1 = (vp - vm) / (2 * h)
d2 = (vp - 2 * v0 + vm) / (h * h)
lines = ["# numpy %s" % np.__version__, " ".join("%.8e" % x for x in f)]
for i in range(240):
    lines.append("%.9e %.9e %.9e" % (v0[i], d1[i], d2[i]))
path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour/density_ff.txt"
open(path, "w").write("\n".join(lines) + "\n")
