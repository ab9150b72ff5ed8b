#!/usr/bin/python3
"""Reference table of the symmetry tests: every space-group setting of gemmi's table.

For each setting: its Hall symbol, the group order, the centring vectors, every operation
(centring included) as text with components separated by blanks and as numbers, the Hall
generators, and the systematic absences of half of the box |h|, |k|, |l| <= 6 (the other half
follows from h and -h being absent together).

Numbers are gemmi's integers: rotations by rows, translations in 24ths.
Run:  /usr/bin/python3 tools/ref/sg_ops.py > tests/data/ref/sg_ops.txt
"""
import gemmi

DEN = gemmi.Op.DEN


def rot_text(op):
    return " ".join(str(op.rot[i][j] // DEN) for i in range(3) for j in range(3))


def tran_text(t):
    return " ".join(str(x % DEN) for x in t)


def op_line(kind, op):
    return "%s %s;%s;%s" % (kind, op.triplet().replace(",", " "), rot_text(op), tran_text(op.tran))


def half_box():
    for h in range(0, 7):
        for k in range(-6, 7):
            for l in range(-6, 7):
                if h > 0 or (h == 0 and k > 0) or (h == 0 and k == 0 and l > 0):
                    yield (h, k, l)


def main():
    box = list(half_box())
    print("# gemmi %s; absences over %d indices of half the box |h|,|k|,|l| <= 6" % (gemmi.__version__, len(box)))
    for n, sg in enumerate(gemmi.spacegroup_table(), start=1):
        ops = sg.operations()
        print("setting %d %d %s" % (n, sg.number, sg.hall.replace(" ", "_")))
        print("order %d" % len(ops))
        for c in ops.cen_ops:
            print("cen %s" % tran_text(c))
        for op in ops:
            print(op_line("op", op))
        gens = gemmi.generators_from_hall(sg.hall)
        for op in gens.sym_ops:
            print(op_line("gen", op))
        bits = 0
        for i, hkl in enumerate(box):
            if ops.is_systematically_absent(list(hkl)):
                bits |= 1 << i
        width = (len(box) + 3) // 4
        print("absent %0*x" % (width, bits))
        print("end")


if __name__ == "__main__":
    main()
