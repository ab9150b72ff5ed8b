#!/usr/bin/python3
# The it1992 form-factor coefficients of Fe and f at sin(theta)/lambda = 0, from cctbx.
# Output: tests/data/ref/m50_fe_it1992.txt: a1 b1 a2 b2 a3 b3 a4 b4 c on one line, f(0) on the next.
from cctbx.eltbx import xray_scattering

f = xray_scattering.it1992("Fe").fetch()
vals = []
for a, b in zip(f.array_of_a(), f.array_of_b()):
    vals += [a, b]
vals.append(f.c())
print(" ".join("%.6f" % v for v in vals))
print("%.6f" % f.at_x(0.0))
