#!/usr/bin/python3
"""Measured reflections of a P2_1/c structure and their symmetry-equivalence classes.

Writes tests/data/refine/summary_p21c.m95: reduced reflections equivalent to reflections of
tests/data/refine/refine_p21c.m91 (each list reflection gets zero to three of its images
under the group, Friedel mates among them), standard reflections (negative running number),
records whose flags are not both 1, and reflections equivalent to no list reflection.
Writes tests/data/refine/summary_p21c_groups.txt: per list reflection "h k l :" and then,
for each selected measured reflection equivalent to it by gemmi's GroupOps of P 1 21/c 1,
"h k l I lp abs tbar" separated by ";".
Run: /usr/bin/python3 tools/ref/summary_p21c.py
"""
import os

import gemmi

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
data = os.path.join(top, "tests", "data", "refine")
ops = gemmi.SpaceGroup("P 1 21/c 1").operations()


def images(hkl):
    out = []
    for op in ops:
        for s in (1, -1):
            h = tuple(s * x for x in op.apply_to_hkl(list(hkl)))
            if h not in out:
                out.append(h)
    return out


def equivalent(a, b):
    return tuple(b) in images(a)


listed = []
with open(os.path.join(data, "refine_p21c.m91")) as f:
    for line in f:
        w = line.split()
        if len(w) >= 3 and int(w[0]) != 999:
            listed.append(tuple(int(x) for x in w[:3]))

# (running number, indices, flags); intensities and corrections follow from the number.
records = []
n = 0
for i, hkl in enumerate(listed[:24]):
    im = images(hkl)
    for j in range(i % 4):
        n += 1
        records.append((n, im[(3 * j + i) % len(im)], (1, 1)))
    if i % 5 == 1:
        n += 1
        records.append((n, tuple(-x for x in hkl), (1, 1)))  # the Friedel mate
    if i % 6 == 2:
        records.append((-(n + 1), im[-1], (1, 1)))  # standard
    if i % 7 == 3:
        n += 1
        records.append((n, im[0], (2, 1)))
        n += 1
        records.append((n, im[1], (1, 0)))
for hkl in ((9, 9, 9), (-8, 1, 7), (5, 0, 5)):
    n += 1
    records.append((n, hkl, (1, 1)))
records.append((-(n + 1), (1, 1, 1), (1, 1)))  # a standard closes the file


def values(number):
    a = abs(number)
    return (100.0 + 37.5 * a, 0.5 + 0.01 * a, 0.9 - 0.005 * a, 0.1 + 0.002 * a)


with open(os.path.join(data, "summary_p21c.m95"), "w") as f:
    for number, hkl, flags in records:
        i, lp, ab, tb = values(number)
        f.write("%6d%4d%4d%4d%7.2f%7.2f%7.2f%7.2f%15.6E%15.6E%10.3f%2d%2d\n"
                % ((number,) + hkl + (0, 0, 0, 10.0, i, 0.1 * i, 1.0) + flags))
        f.write("%15.6E%15.6E%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f%8.4f\n"
                % (lp, ab, tb, 0, 0, 1, 0, 0, 1, 0))

with open(os.path.join(data, "summary_p21c_groups.txt"), "w") as f:
    for hkl in listed:
        group = []
        for number, m, flags in records:
            if number < 0 or flags != (1, 1) or not equivalent(hkl, m):
                continue
            i, lp, ab, tb = values(number)
            group.append("%d %d %d %.1f %.5f %.5f %.5f" % (m + (i, lp, ab, tb)))
        f.write("%d %d %d : %s\n" % (hkl + ("; ".join(group),)))
