#!/usr/bin/python3
"""Reference values of the editor's form-factor tables.

tests/data/ref/formfactors_it1992.txt: per type one line "<type> f(0) f(0.05) .. f(2.0)", the
  cctbx IT1992 Gaussians at s = sin(theta)/lambda = 0, 0.05, .., 2 A^-1.
tests/data/ref/formfactors_slaterh.txt: lines "N zeta(1/bohr) s f": the Slater function
  zeta'^(N+3)/(N+2)! r^N exp(-zeta' r) (zeta' = zeta / 0.52918 A) transformed,
  f = Int r^(N+2) .. j0(4 pi s r) dr by scipy quad.

Run: /usr/bin/python3 tools/ref/formfactors_ref.py tests/data/ref
"""
import math
import os
import sys

from cctbx.eltbx import xray_scattering
from scipy.integrate import quad

TYPES = ["H", "C", "O", "Fe", "Fe3+", "Br", "Gd"]


def slater(n, zeta, s):
    z = zeta / 0.52918
    norm = z ** (n + 3) / math.factorial(n + 2)
    k = 4 * math.pi * s

    def f(r):
        j0 = 1.0 if k * r < 1e-8 else math.sin(k * r) / (k * r)
        return norm * r ** (n + 2) * math.exp(-z * r) * j0

    return quad(f, 0, 60.0 / z, limit=400, epsabs=1e-12, epsrel=1e-10)[0]


def main():
    out = sys.argv[1]
    with open(os.path.join(out, "formfactors_it1992.txt"), "w") as f:
        for t in TYPES:
            g = xray_scattering.it1992(t).fetch()
            f.write(t + " " + " ".join("%.6f" % g.at_x(0.05 * j) for j in range(41)) + "\n")
    with open(os.path.join(out, "formfactors_slaterh.txt"), "w") as f:
        for n, zeta in [(0, 2.3), (1, 1.5), (2, 2.0)]:
            for s in [0.0, 0.05, 0.25, 0.5, 1.0, 2.0, 4.0]:
                f.write("%d %.3f %.2f %.8f\n" % (n, zeta, s, slater(n, zeta, s)))


main()
