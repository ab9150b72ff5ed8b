#!/usr/bin/python3
"""Expected basic-data listing of the (3+1)-dimensional composite test structure.

The structure: a = 10, b = 5, c = 4 A, right angles, q = 0.4 a*; part 2 swaps a* and q
(W rows 0001/0100/0010/1000), so its cell is a = 25 A (a*_2 = q) and its q is 2.5 a*_2;
operators x1 x2 x3 x4 and -x1 -x2 -x3 -x4; one type Fe, f' -1.134, f'' 3.197, a table of 121
values 26 - 0.1 (k - 1). The framed title of the section first. Lines as the listing lays them out (Fortran F edit descriptors, which
Python's fixed-point format matches for these values); the symbol that the group naming gives
part 2 is marked "@".

Run: /usr/bin/python3 tools/ref/atomdata_inform50.py > tests/data/atomdata/inform50_composite.txt
"""


def f(w, d, x):
    return f"{x:{w}.{d}f}"


def part(k, cell, rec, q, w, symbol):
    out = ["", f"Composite part #{k}"]
    for i in range(4):
        label = f"W({k}) =".ljust(7) if i + 1 == 2 else " " * 7
        out.append(" " * 9 + label + "|" + "".join(f(7, 3, v) for v in w[i]) + "|")
    vol = cell[0] * cell[1] * cell[2]
    out.append("Cell parameters        : " + "".join(f(10, 4, v) for v in cell) +
               "".join(f(10, 3, 90.0) for _ in range(3)) + "    Volume : " + f(10, 1, vol))
    out.append("Reciprocal parameters  : " + "".join(f(10, 6, v) for v in rec) +
               "".join(f(10, 3, 90.0) for _ in range(3)) + "    Volume : " + f(10, 6, 1 / vol))
    out.append("")
    out.append("")
    out.append("Modulation vector q(1) : " + "".join(f(10, 6, v) for v in q))
    out.append("")
    out.append("Centrosymmetric super-space group : " + symbol)
    out.append("")
    out.append("List of centring vectors :")
    out.append("".join(f(10, 6, 0.0) for _ in range(4)))
    out.append("")
    out.append("Symmetry operators :")
    out.append(" x1    x2    x3    x4")
    out.append(" -x1   -x2   -x3   -x4")
    return out


def main():
    unit = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
    swap = [[0, 0, 0, 1], [0, 1, 0, 0], [0, 0, 1, 0], [1, 0, 0, 0]]
    title = "* Structure data *"
    lines = ["", "*" * len(title), title, "*" * len(title), ""]
    lines += part(1, (10, 5, 4), (0.1, 0.2, 0.25), (0.4, 0, 0), unit, "P-1(a00)0")
    lines += part(2, (25, 5, 4), (0.04, 0.2, 0.25), (2.5, 0, 0), swap, "@")
    lines.append("")
    header = " " * 12 + "f'" + " " * 6 + 'f"'
    lines.append(header.ljust(50) + "Atomic scattering tables - in steps 0.05")
    values = [26 - 0.1 * k for k in range(121)]
    lead = "Fe     " + f(8, 3, -1.134) + f(8, 3, 3.197) + " " * 10
    for first in range(0, 121, 8):
        start = lead if first == 0 else " " * 33
        lines.append(start + "".join(f(9, 4, v) for v in values[first:first + 8]))
    print("\n".join(line.rstrip() for line in lines))


main()
