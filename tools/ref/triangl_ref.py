#!/usr/bin/python3
"""Reduced row-echelon forms for triangl (sympy, exact rationals).

Writes tests/data/ref/triangl.txt. The systems are consistent (b = a.x for an integral x), so
the right-hand side never holds a pivot and rref([a | b]) = [rref(a) | b'] is unique. Many are
rank-deficient, with dependent rows and zero columns, the way symmetry restrictions come.
"""
import os
import random
import sympy

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "ref", "triangl.txt")
rnd = random.Random(2026)


def line(values):
    return " ".join("%.9g" % float(v) for v in values)


with open(out, "w") as f:
    f.write("# m n / a by columns / b / rref a by columns / rref b (sympy)\n")
    for case in range(60):
        m = rnd.randint(1, 6)
        n = rnd.randint(1, 6)
        rank = rnd.randint(0, min(m, n))
        # a = L.R with small integers gives rank <= rank; a few zero columns on top.
        left = sympy.Matrix(m, rank, lambda i, j: rnd.randint(-3, 3))
        right = sympy.Matrix(rank, n, lambda i, j: rnd.randint(-3, 3))
        a = left * right if rank > 0 else sympy.zeros(m, n)
        if rnd.random() < 0.3:
            a[:, rnd.randrange(n)] = sympy.zeros(m, 1)
        x = sympy.Matrix(n, 1, lambda i, j: rnd.randint(-4, 4))
        b = a * x
        red, _ = a.row_join(b).rref()
        f.write("%d %d\n" % (m, n))
        f.write(line(a.T) + "\n")  # sympy flattens by rows; a.T by rows is a by columns
        f.write(line(b) + "\n")
        f.write(line(red[:, :n].T) + "\n")
        f.write(line(red[:, n]) + "\n")
