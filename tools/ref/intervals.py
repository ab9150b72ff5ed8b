#!/usr/bin/python3
"""Add and remove sequences on excluded 2theta regions, checked against an interval union.

A region is a closed interval; an add is the union, regions that touch become one. A removal
takes out the open interval (xfrom, xto): its limits stay excluded, and a piece that would be
a single point is dropped. Writes tests/data/powder/intervals.txt: per case the operations
("add a b", "remove a b") and the expected list ("expect a1 b1 a2 b2 ...").
"""
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "powder", "intervals.txt")


def union(regions):
    out = []
    for lo, hi in sorted(regions):
        if out and lo <= out[-1][1]:
            out[-1][1] = max(out[-1][1], hi)
        else:
            out.append([lo, hi])
    return out


def remove(regions, a, b):
    out = []
    for lo, hi in regions:
        if hi < a or lo > b:
            out.append([lo, hi])
            continue
        if lo < a:
            out.append([lo, a])
        if hi > b:
            out.append([b, hi])
    return union(out)


random.seed(11)
lines = []
for case in range(40):
    regions = []
    lines.append("case %d" % (case + 1))
    for _ in range(random.randint(3, 12)):
        a = random.randint(10, 120) * 0.5
        b = a + random.randint(1, 30) * 0.5
        if regions and random.random() < 0.4:
            lines.append("remove %.1f %.1f" % (a, b))
            regions = remove(regions, a, b)
        else:
            lines.append("add %.1f %.1f" % (a, b))
            regions = union(regions + [[a, b]])
    lines.append("expect " + " ".join("%.1f %.1f" % (lo, hi) for lo, hi in regions))
with open(OUT, "w") as f:
    f.write("\n".join(lines) + "\n")
