#!/usr/bin/python3
"""Gram-Charlier terms of ranks 3..6 summed over all 3^N index tuples of the full symmetric
tensor with one-dimensional Hermite polynomials from their recursion
He(m+1) = w He(m) - m s He(m-1). Inputs come from a 32-bit LCG that the test repeats:
state = (1664525 state + 1013904223) mod 2^32, u = state / 2^32; seed 12345 + N; per case
w_i = 4u - 2, s_i = 0.5 + 1.5u (i = 1..3), then the coefficients 2u - 1 of the independent
components (non-decreasing tuples, already multiplied by their multiplicities).
One line per case: rank, value, scale (sum of |coefficient x Hermite product| over components).
Writes tests/data/contour/gramcharlier_ref.txt."""
import itertools
import sys
from math import factorial

import numpy as np

CASES = 200


class Lcg:
    def __init__(self, seed):
        self.s = seed

    def u(self):
        self.s = (1664525 * self.s + 1013904223) % 2**32
        return self.s / 2**32


def hermite(m, w, s):
    h0, h1 = 1.0, w
    if m == 0:
        return h0
    for k in range(1, m):
        h0, h1 = h1, w * h1 - k * s * h0
    return h1


lines = ["# numpy %s: rank value scale" % np.__version__]
for n in (3, 4, 5, 6):
    comps = list(itertools.combinations_with_replacement((0, 1, 2), n))
    g = Lcg(12345 + n)
    for case in range(CASES):
        w = [4 * g.u() - 2 for _ in range(3)]
        s = [0.5 + 1.5 * g.u() for _ in range(3)]
        c = [2 * g.u() - 1 for _ in comps]
        full = {}
        for k, t in enumerate(comps):
            mult = factorial(n)
            for a in range(3):
                mult //= factorial(t.count(a))
            for p in set(itertools.permutations(t)):
                full[p] = c[k] / mult
        value = 0.0
        for p in itertools.product((0, 1, 2), repeat=n):
            h = 1.0
            for a in range(3):
                h *= hermite(p.count(a), w[a], s[a])
            value += full[tuple(sorted(p))] * h
        scale = 0.0
        for k, t in enumerate(comps):
            h = 1.0
            for a in range(3):
                h *= hermite(t.count(a), w[a], s[a])
            scale += abs(c[k] * h)
        lines.append("%d %.10e %.10e" % (n, value, scale))
path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour/gramcharlier_ref.txt"
open(path, "w").write("\n".join(lines) + "\n")
