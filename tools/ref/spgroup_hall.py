#!/usr/bin/python3
"""The Hall symbols that the CIF writer makes from the generator fields of
source/data/spgroup.dat, checked with gemmi: each symbol, read by gemmi.symops_from_hall,
gives the operators of the record's group (gemmi's group of the record's number and
Hermann-Mauguin symbol, origin choice 1 where there are two).  The writer's rule, written
here on its own: a blank after the lattice part ("-P", "C") and in place of each ";", and an
origin shift "#a,b,c" as the change of basis (x-a,y-b,z-c), in twelfths "(n n n)" when every
component is a whole number of twelfths.
Writes tests/data/cifout/hall_symbols.txt: record number, "ok" or the fault, the symbol.
Run: /usr/bin/python3 tools/ref/spgroup_hall.py"""
import os
import sys
from fractions import Fraction

import gemmi

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
table = os.path.join(top, "source", "data", "spgroup.dat")
out = os.path.join(top, "tests", "data", "cifout", "hall_symbols.txt")


def hall_of(field):
    base, _, shift = field.partition("#")
    lat = 2 if base.startswith("-") else 1
    text = base[:lat] + " " + base[lat:].replace(";", " ")
    if not shift:
        return text
    p = [-Fraction(s).limit_denominator(24) for s in shift.split(",")]
    if all((12 * x).denominator == 1 for x in p):
        return text + " (" + " ".join(str(int(12 * x)) for x in p) + ")"
    comps = []
    for axis, x in zip("xyz", p):
        comps.append(axis + ("" if x == 0 else ("+" if x > 0 else "-") + str(abs(x))))
    return text + " (" + ",".join(comps) + ")"


def triplets(ops):
    return sorted(o.triplet() for o in ops)


lines = []
bad = 0
with open(table) as f:
    records = f.read().splitlines()[1:]
for n, line in enumerate(records, 1):
    rec = line.ljust(122)
    number = int(rec[0:3])
    field = rec[19:59].strip()
    hm = rec[81:101].strip()
    hall = hall_of(field)
    try:
        got = triplets(gemmi.symops_from_hall(hall))
    except RuntimeError:
        verdict = "unreadable"
    else:
        sg = gemmi.find_spacegroup_by_name(hm)
        if sg is None or sg.number != number:
            verdict = "no_group_of_that_name"
        else:
            verdict = "ok" if got == triplets(sg.operations()) else "not_the_group"
    bad += verdict != "ok"
    lines.append("%3d %s %s" % (n, verdict, hall))
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
print("\n".join(l for l in lines if " ok " not in l) or "all %d ok" % len(lines))
sys.exit(1 if bad else 0)
