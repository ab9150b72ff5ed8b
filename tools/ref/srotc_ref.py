#!/usr/bin/python3
"""Rotated symmetric tensors of ranks 3..6 for srotc, and the component tables (numpy einsum).

Writes tests/data/ref/srotc.txt. For each case: rank, r by columns, the independent
components of a random fully symmetric tensor T, and those of T'(k..) = r(k1,l1)..T(l..)
computed with numpy.einsum on the full 3^n tensor. The component order (non-decreasing index
combinations, lexicographic) and the groups of permutations come from itertools, written
first as "table" lines.
"""
import itertools
import os
import numpy as np

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "srotc.txt")
rng = np.random.default_rng(345)


def code(comb):
    c = 0
    for i in comb:
        c = c * 4 + i
    return c


def components(n):
    return list(itertools.combinations_with_replacement((1, 2, 3), n))


def group(comp):
    return sorted(set(itertools.permutations(comp)), key=code)


def rotation():
    q, rr = np.linalg.qr(rng.normal(size=(3, 3)))
    q = q * np.sign(np.diag(rr))
    if np.linalg.det(q) < 0:
        q[:, 0] = -q[:, 0]
    return q


def symmetric(n, indep):
    t = np.zeros((3,) * n)
    for comp, value in zip(components(n), indep):
        for perm in group(comp):
            t[tuple(i - 1 for i in perm)] = value
    return t


letters = "abcdef"
with open(out, "w") as f:
    f.write("# table n: per component its code, multiplicity, codes of its group\n")
    for n in range(3, 7):
        for comp in components(n):
            g = group(comp)
            f.write("table %d %d %d %s\n" % (n, code(comp), len(g), " ".join(str(code(p)) for p in g)))
    f.write("# case n / r by columns / T components / rotated T components\n")
    for n in range(3, 7):
        for case in range(6):
            r = rotation()
            if case == 5:
                r = -r  # rotoinversion
            r = r.astype(np.float32).astype(np.float64)
            indep = rng.uniform(-1.0, 1.0, len(components(n))).astype(np.float32).astype(np.float64)
            t = symmetric(n, indep)
            # T'(k1..kn) = sum r(k1,l1) ... r(kn,ln) T(l1..ln)
            subscripts = ",".join("%s%s" % (letters[m].upper(), letters[m]) for m in range(n))
            subscripts += "," + "".join(letters[:n]) + "->" + "".join(letters[:n]).upper()
            tp = np.einsum(subscripts, *([r] * n), t)
            rotated = [tp[tuple(i - 1 for i in comp)] for comp in components(n)]
            f.write("case %d\n" % n)
            f.write(" ".join("%.9g" % v for v in r.flatten(order="F")) + "\n")
            f.write(" ".join("%.9g" % v for v in indep) + "\n")
            f.write(" ".join("%.10g" % v for v in rotated) + "\n")
