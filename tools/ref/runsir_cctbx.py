#!/usr/bin/python3
"""Fixtures of the structure-solution run: five structures in the settings of their records
of source/data/spgroup.dat (P21/c, P21/b with unique axis a, Pbnm, Pnnn and Ccca with their
origins off the centre of symmetry), each as a SHELX instruction file s.ins with s.hkl, the
solution the stand-in program hands back (solution.res, the same atoms in the standard
setting with the centre of symmetry at the origin) and the values the run must give.

cctbx does the crystallography: the change of basis from the structure's setting to the
standard one (x' = T^-1 (x - s), checked to carry the structure's group onto cctbx's reference
group), the cell in the standard setting, the indices h' = h T of every reflection, and the
coordinates of the solution carried back to the structure's setting.  The operators of the
records come from gemmi (the table's Hall fields with their origin shifts).

Writes tests/data/sir/<case>/: s.ins, s.hkl, solution.res, expected.txt with the lines
  cell a b c alpha beta gamma      (standard setting)
  space symbol
  hkl h k l h' k' l'               (the unit rows: h' = h T by cctbx)
  atom name x y z                  (the solution back in the structure's setting)
Run: /usr/bin/python3 tools/ref/runsir_cctbx.py"""
import os
import random
from fractions import Fraction

import sys

import gemmi
from cctbx import sgtbx, uctbx

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sir_settings_gemmi as settings  # noqa: E402  the table's records, Hall fields, axis texts

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# case: record symbol, unique-axis code, cell in the structure's setting
CASES = [
    ("p21c", "P21/c", 2, (5.4300, 10.2000, 7.7500, 90, 98.25, 90)),
    ("p21b", "P21/b", 1, (6.1000, 7.3000, 8.9000, 104.5, 90, 90)),
    ("pbnm", "Pbnm", 0, (5.2000, 5.6000, 7.6000, 90, 90, 90)),
    ("pnnn", "Pnnn", 0, (6.5000, 7.1000, 8.3000, 90, 90, 90)),
    # No. 68 under the symbol the identification of the SHELX import gives it
    ("ccca", "Ccce", 0, (8.4000, 9.6000, 7.2000, 90, 90, 90)),
]


def lookup(symbol, axis):
    for n, (_, sym, hall, std) in enumerate(settings.records(), 1):
        if std and sym.lower() == symbol.lower() and (axis == 0 or axis == n % 3 + 1):
            return hall, std
    raise SystemExit("no record " + symbol)


def frac(v):
    f = Fraction(v).limit_denominator(12)
    return str(f) if f.denominator > 1 else str(f.numerator)


def cbop(t, s):
    # x' = T^-1 (x - s); T is a signed permutation, T^-1 its transpose.
    rows = []
    for i in range(3):
        terms = []
        for k in range(3):
            c = t[k][i]
            if c:
                terms.append(("-" if c < 0 else "+") + "xyz"[k])
        const = -sum(t[k][i] * s[k] for k in range(3))
        text = "".join(terms).lstrip("+")
        if const:
            text += ("+" if const > 0 else "-") + frac(abs(const))
        rows.append(text)
    return sgtbx.change_of_basis_op(",".join(rows))


def shelx_ops(group):
    """LATT number and the SYMM lines (primitive coset, no inversion half) of a cctbx group."""
    # LATT > 0 stands for an inversion through the origin; a centre elsewhere is listed.
    centric = group.is_origin_centric()
    lat = {"P": 1, "I": 2, "R": 3, "F": 4, "A": 5, "B": 6, "C": 7}[group.conventional_centring_type_symbol()]
    lines = []
    for i_inv in range(1 if centric else group.f_inv()):
        for k in range(group.n_smx()):
            op = group(0, i_inv, k)
            if not op.is_unit_mx():
                lines.append("SYMM " + op.as_xyz().upper())
    return (lat if centric else -lat), lines


def write_ins(path, title, cell, lam, group, sfac, units, atoms):
    latt, symm = shelx_ops(group)
    with open(path, "w") as f:
        f.write("TITL %s\n" % title)
        f.write("CELL %.5f %s\n" % (lam, " ".join("%.4f" % c for c in cell)))
        f.write("ZERR 4 0.001 0.001 0.001 0 0 0\n")
        f.write("LATT %d\n" % latt)
        for s in symm:
            f.write(s + "\n")
        f.write("SFAC %s\n" % " ".join(sfac))
        f.write("UNIT %s\n" % " ".join(str(u) for u in units))
        f.write("FVAR 1.00000\n")
        for name, x in atoms:
            t = sfac.index(name.rstrip("0123456789")) + 1
            f.write("%-4s %d %9.6f %9.6f %9.6f 11.00000 0.02000\n" % (name, t, x[0], x[1], x[2]))
        f.write("HKLF 4\nEND\n")


def main():
    rnd = random.Random(1205)
    for case, symbol, axis, cell in CASES:
        hall, std = lookup(symbol, axis)
        stdsym, _, change = std.partition("#")
        t = settings.axes(change) if change else [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
        shift = [Fraction(0)] * 3
        if "#" in hall:
            shift = [Fraction(x).limit_denominator(24) for x in hall.partition("#")[2].split(",")]
        s = [-x for x in shift]
        group = sgtbx.space_group()
        for op in gemmi.symops_from_hall(settings.hall_of(hall)):
            group.expand_smx(sgtbx.rt_mx(op.triplet()))
        cb = cbop(t, s)
        refsym = {"Ccce": "Ccca"}.get(stdsym, stdsym)
        ref = sgtbx.space_group_info(refsym + (":2" if refsym in ("Pnnn", "Ccca") else ""))
        assert group.change_basis(cb) == ref.group(), case
        uc = uctbx.unit_cell(cell)
        ucstd = uc.change_basis(cb)
        atoms = [("C1", [rnd.uniform(0.05, 0.45) for _ in range(3)]),
                 ("N1", [rnd.uniform(0.05, 0.45) for _ in range(3)]),
                 ("O12", [rnd.uniform(0.05, 0.45) for _ in range(3)])]
        d = os.path.join(top, "tests", "data", "sir", case)
        os.makedirs(d, exist_ok=True)
        write_ins(os.path.join(d, "s.ins"), case, cell, 0.71073, group, ["C", "N", "O"],
                  [4 * group.order_z(), 4 * group.order_z(), 4 * group.order_z()], atoms)
        # reflections of the structure's setting that the group allows
        hkl = []
        for h in range(0, 3):
            for k in range(-2, 3):
                for l in range(-2, 3):
                    if (h, k, l) == (0, 0, 0) or group.is_sys_absent((h, k, l)):
                        continue
                    hkl.append((h, k, l))
        hkl = hkl[:40]
        with open(os.path.join(d, "s.hkl"), "w") as f:
            for n, h in enumerate(hkl):
                f.write("%4d%4d%4d%8.2f%8.2f\n" % (h[0], h[1], h[2], 10.0 + 3 * n, 1.0 + 0.1 * n))
            f.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0, 0))
        # the solution: other positions than the structure's, in the standard setting, its
        # types in another order
        found = [(name, [rnd.uniform(0.05, 0.45) for _ in range(3)]) for name, _ in atoms]
        solution = [(name, [float(v) for v in cb.c() * tuple(x)]) for name, x in found]
        solution = [(name, [round(v, 6) for v in x]) for name, x in solution]
        write_ins(os.path.join(d, "solution.res"), "solution", ucstd.parameters(), 0.71073,
                  ref.group(), ["O", "N", "C"], [4, 4, 4], solution)
        with open(os.path.join(d, "expected.txt"), "w") as f:
            f.write("cell %s\n" % " ".join("%.6f" % v for v in ucstd.parameters()))
            f.write("space %s\n" % stdsym)
            for h in ((1, 0, 0), (0, 1, 0), (0, 0, 1)):
                f.write("hkl %d %d %d %d %d %d\n" % (h + cb.apply(h)))
            back = cb.inverse()
            for name, x in solution:
                f.write("atom %s %s\n" % (name, " ".join("%.7f" % v for v in back.c() * tuple(x))))


if __name__ == "__main__":
    main()
