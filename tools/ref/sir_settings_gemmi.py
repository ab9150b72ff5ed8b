#!/usr/bin/python3
"""The change of axes T and origin shift s that the structure-solution input takes from each
record of source/data/spgroup.dat, checked with gemmi.

For record n the lookup is made as a phase of that record would make it: its short symbol,
the unique axis n mod 3 + 1 for a monoclinic group (numbers 3 to 15), else 0, and the
centrosymmetry of its Hall symbol.  The record taken is the first with that symbol and a
standard-setting field under the unique-axis rule.  T comes from the text after "#" of the
standard-setting field (item i, letter m: T(i, m) = sign), s = -(the Hall field's shift) for
a centrosymmetric group, whose standard setting has its origin at a centre of symmetry
(origin choice 2 of the tables where there are two).  The check: gemmi's operators of the standard setting, carried by
x = T x' + s (R = T R' T^-1, t = T t' + s - R s), equal the operators of the record's Hall
symbol modulo lattice translations.

Writes tests/data/ref/sir_settings.txt: record, record taken, T by rows (9 integers), s (3),
"ok" or the fault.
Run: /usr/bin/python3 tools/ref/sir_settings_gemmi.py"""
import os
from fractions import Fraction

import gemmi

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
table = os.path.join(top, "source", "data", "spgroup.dat")
out = os.path.join(top, "tests", "data", "ref", "sir_settings.txt")


def hall_of(field):
    base, _, shift = field.partition("#")
    lat = 2 if base.startswith("-") else 1
    text = base[:lat] + " " + base[lat:].replace(";", " ")
    if not shift:
        return text
    p = [-Fraction(x).limit_denominator(24) for x in shift.split(",")]
    comps = []
    for axis, x in zip("xyz", p):
        comps.append(axis + ("" if x == 0 else ("+" if x > 0 else "-") + str(abs(x))))
    return text + " (" + ",".join(comps) + ")"


def axes(text):
    t = [[0] * 3 for _ in range(3)]
    items = text.split(",")
    if len(items) != 3:
        return None
    for i, item in enumerate(items):
        sign = -1 if item.startswith("-") else 1
        letter = item.lstrip("-")
        if letter not in ("a", "b", "c"):
            return None
        t[i]["abc".index(letter)] = sign
    return t


def mat(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def inverse(t):
    # T is a signed permutation: its inverse is its transpose.
    return [[t[j][i] for j in range(3)] for i in range(3)]


def opset(ops):
    res = set()
    for r, tr in ops:
        res.add((tuple(tuple(row) for row in r), tuple(x % 1 for x in tr)))
    return res


def gemmi_ops(group_ops):
    ops = []
    for op in group_ops:
        r = [[Fraction(v, op.DEN) for v in row] for row in op.rot]
        tr = [Fraction(v, op.DEN) for v in op.tran]
        ops.append((r, tr))
    return ops


def records():
    """The group records of the table: number, short symbol, Hall field, standard-setting field."""
    out = []
    with open(table) as f:
        for line in f.read().splitlines():
            if line.startswith("#"):
                continue
            rec = line.ljust(122)
            out.append((int(rec[0:3]), rec[10:18].strip(), rec[19:59].strip(), rec[60:80].strip()))
    return out


def main():
    records_ = records()
    lines = []
    for n, (number, symbol, hall, standard) in enumerate(records_, 1):
        axis = n % 3 + 1 if 3 <= number <= 15 else 0
        taken = 0
        for m, (_, sym2, _, std2) in enumerate(records_, 1):
            if std2 and sym2.lower() == symbol.lower() and (axis == 0 or axis == m % 3 + 1):
                taken = m
                break
        if taken == 0:
            lines.append("%d 0 none" % n)
            continue
        number, symbol, hall, standard = records_[taken - 1]
        stdsym, _, change = standard.partition("#")
        t = axes(change) if change else [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
        centro = hall.startswith("-")
        shift = [Fraction(0)] * 3
        if centro and "#" in hall:
            shift = [Fraction(x).limit_denominator(24) for x in hall.partition("#")[2].split(",")]
        s = [-x for x in shift]
        verdict = "ok"
        if t is None:
            verdict = "malformed"
            t = [[0] * 3 for _ in range(3)]
        else:
            # The programs put the origin of a centrosymmetric group at a centre of symmetry:
            # origin choice 2 where the tables give two.
            std = (centro and gemmi.find_spacegroup_by_name(stdsym + ":2")) or gemmi.find_spacegroup_by_name(stdsym)
            if std is None:
                verdict = "unknown_standard"
            else:
                want = opset(gemmi_ops(gemmi.symops_from_hall(hall_of(hall))))
                ti = inverse(t)
                got = []
                for r1, t1 in gemmi_ops(std.operations()):
                    r = mat(mat(t, r1), ti)
                    tt = [sum(t[i][k] * t1[k] for k in range(3)) + s[i] - sum(r[i][k] * s[k] for k in range(3))
                          for i in range(3)]
                    got.append((r, tt))
                if opset(got) != want:
                    verdict = "not_the_group"
        lines.append("%d %d %s %s %s" % (n, taken, " ".join(str(t[i][j]) for i in range(3) for j in range(3)),
                                         " ".join(str(float(x)) for x in s), verdict))

    with open(out, "w") as f:
        f.write("# record taken T(1,1) T(1,2) .. T(3,3) s1 s2 s3 verdict; gemmi %s\n" % gemmi.__version__)
        f.write("\n".join(lines) + "\n")
    bad = sum(1 for l in lines if not l.endswith(" ok"))
    print("records", len(lines), "not ok", bad)


if __name__ == "__main__":
    main()
