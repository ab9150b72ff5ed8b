#!/usr/bin/python3
"""Reference of the completion of the set of modulation waves: the orbits of the given waves
under the internal parts of the operators (numpy integer matrices), each wave taken up to its
sign with the first non-zero coefficient positive.

Cases: a (3+2)D tetragonal group (4-fold q1 -> q2 -> -q1 and the swap of q1 and q2), and a
(3+3)D group permuting q1, q2, q3 with sign changes. The group is closed from its generators;
the operators are written as the full list the structure would hold.
Writes tests/data/editm40/waveset_orbits.txt:
  "case NAME d", "op" + d*d integers (row by row), "wave" + d integers (the defined set),
  "expect" + d integers (the completed set, any order), "end".

Run:  /usr/bin/python3 tools/ref/em40waves_orbit.py
"""
import itertools
import os

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "tests", "data", "editm40", "waveset_orbits.txt")


def closure(gens):
    d = gens[0].shape[0]
    group = [np.eye(d, dtype=int)]
    grew = True
    while grew:
        grew = False
        for a in list(group):
            for g in gens:
                p = a @ g
                if not any((p == q).all() for q in group):
                    group.append(p)
                    grew = True
    return group


def normal(m):
    m = tuple(int(x) for x in m)
    for x in m:
        if x != 0:
            return m if x > 0 else tuple(-y for y in m)
    return m


def orbit(waves, group):
    seen = []
    for w in waves:
        for g in group:
            v = normal(np.array(w) @ g)
            if v not in seen:
                seen.append(v)
    return seen


cases = []
g2 = closure([np.array([[0, -1], [1, 0]]), np.array([[0, 1], [1, 0]])])
cases.append(("tetragonal", 2, g2, [(1, 0), (0, 1), (1, 2), (2, -1), (1, 1)]))
g3 = closure([np.array([[0, 1, 0], [0, 0, 1], [1, 0, 0]]), np.array([[0, 1, 0], [1, 0, 0], [0, 0, -1]])])
cases.append(("cubic", 3, g3, [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (1, -2, 0)]))
with open(out, "w") as f:
    for name, d, group, waves in cases:
        f.write("case %s %d\n" % (name, d))
        for g in group:
            f.write("op " + " ".join(str(int(x)) for x in g.flatten()) + "\n")
        for w in waves:
            f.write("wave " + " ".join(map(str, w)) + "\n")
        for w in orbit(waves, group):
            f.write("expect " + " ".join(map(str, w)) + "\n")
        f.write("end\n")
