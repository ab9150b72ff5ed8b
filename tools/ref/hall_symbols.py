#!/usr/bin/python3
"""Hall symbols and their operators by gemmi, for the Hall-symbol reader and generator
(crystal/spacegroups/hallsymbol). Writes tests/data/crystal/hall_cases.txt, one case a line:
    symbol | operators (all, ';'-separated, as gemmi's triplets) | generated symbol
Cases: every setting of gemmi's table with its Hall symbol; the same with an origin shift
(symbol "?", operators moved by gemmi's change of basis); a few symbols in the forms the
generator writes (explicit axes, screw digits, shifts). The generated column is empty at
first; with --check FILE (lines "n|symbol", written by the C++ test when
VORN_HALL_DUMP=FILE) each generated symbol is read back by gemmi and must give the case's
operators; it then fills the column. Run from the repository root with /usr/bin/python3."""
import sys

import gemmi

out = "tests/data/crystal/hall_cases.txt"


def allops(g):
    return sorted(o.triplet() for o in g)


def shiftedops(hall, shift):
    ops = gemmi.symops_from_hall(hall)
    cb = gemmi.Op("x+%s,y+%s,z+%s" % shift)
    ops.change_basis_forward(cb)
    return sorted(o.triplet() for o in ops)


def cases():
    rows = []
    shifts = [("1/4", "0", "0"), ("0", "1/8", "1/4"), ("1/3", "1/6", "0"), ("1/12", "1/4", "3/8")]
    seen = set()
    for k, sg in enumerate(gemmi.spacegroup_table()):
        if sg.hall in seen:
            continue
        seen.add(sg.hall)
        rows.append((sg.hall, allops(gemmi.symops_from_hall(sg.hall))))
        if k % 3 == 0:
            rows.append(("?", shiftedops(sg.hall, shifts[k % len(shifts)])))
    for h in ["P 2z -2x", "P 31", "P 3z1", "P 6z 2'", "P 2z 2x 3*", "-F 4z 4x", "P 3*", "-P 2yb (1 0 0)",
              "-P 2yb (x+1/24,y,z)", "P 4z 2x -1ab", "-P 2ybc (0 0 3)", "P 62 2c (0 0 -1)", "-I 4bd 2c 3 (x-1/8,y+1/8,z)"]:
        rows.append((h, allops(gemmi.symops_from_hall(h))))
    return rows


if len(sys.argv) == 3 and sys.argv[1] == "--check":
    lines = open(out).read().splitlines()
    gen = {}
    for l in open(sys.argv[2]):
        n, s = l.rstrip("\n").split("|", 1)
        gen[int(n)] = s
    bad = 0
    for n, l in enumerate(lines):
        sym, ops, _ = l.split("|")
        g = gen.get(n, "")
        if not g or allops(gemmi.symops_from_hall(g)) != ops.split(";"):
            print("case", n, sym, "generated", repr(g), "does not give the operators")
            bad += 1
            g = ""
        lines[n] = "|".join([sym, ops, g])
    open(out, "w").write("\n".join(lines) + "\n")
    print(len(lines), "cases,", bad, "refused")
    sys.exit(1 if bad else 0)

with open(out, "w") as f:
    for sym, ops in cases():
        f.write(sym + "|" + ";".join(ops) + "|\n")
print("written", out)
