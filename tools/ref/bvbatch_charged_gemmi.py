#!/usr/bin/python3
"""Ionic structures with typed charges for the batch bond-valence tool, and their sums.

Writes tests/data/dist/bvbatch/charged.cif with gemmi (as database exports have them: a type
loop with the charged symbols, "Na1+", "O2-", which the sites name; the operators listed):
- NaCl: rock salt, a = 5.64 A, Fm-3m, Na1+ on 4a, Cl1- on 4b;
- Fe3O4: magnetite (Fleet, Acta Cryst. B37 (1981) 917: a = 8.3941 A, x(O) = 0.2549 in
  origin choice 2 of Fd-3m), Fe3+ on the tetrahedral 8a, the octahedral 16d typed Fe2+;
- Mg2SiO4: forsterite (Birle et al., Am. Mineral. 53 (1968) 807) in Pnma (a = 10.207,
  b = 5.980, c = 4.756 A), Mg2+, Si4+, O2-.
tests/data/ref/bvbatch_charged.txt: per atom "block label valence sum", the sum over every
image within 4.3 A (gemmi's operators and all lattice translations) of exp((R0 - d)/B),
R0 and B of the first record of the shipped table source/data/bvparm.cif whose ions and
oxidation states match the pair in either order (9 matching any).
Run with /usr/bin/python3 from the top of the tree.
"""
import math
import os

import gemmi
import numpy as np

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DATA = os.path.join(TOP, "tests", "data")
DMAX = 4.3

BLOCKS = [
    ("NaCl", "F m -3 m", (5.64, 5.64, 5.64, 90, 90, 90),
     [("Na1", "Na1+", (0.0, 0.0, 0.0)), ("Cl1", "Cl1-", (0.5, 0.5, 0.5))]),
    ("Fe3O4", "F d -3 m:2", (8.3941, 8.3941, 8.3941, 90, 90, 90),
     [("Fe1", "Fe3+", (0.125, 0.125, 0.125)), ("Fe2", "Fe2+", (0.5, 0.5, 0.5)),
      ("O1", "O2-", (0.2549, 0.2549, 0.2549))]),
    ("Mg2SiO4", "P n m a", (10.207, 5.980, 4.756, 90, 90, 90),
     [("Mg1", "Mg2+", (0.0, 0.0, 0.0)), ("Mg2", "Mg2+", (0.2774, 0.25, 0.9915)),
      ("Si1", "Si4+", (0.0940, 0.25, 0.4262)), ("O1", "O2-", (0.0913, 0.25, 0.7657)),
      ("O2", "O2-", (0.4474, 0.25, 0.2215)), ("O3", "O2-", (0.1628, 0.0331, 0.2777))]),
]


def table():
    """The records of the shipped table: (ion 1, valence 1, ion 2, valence 2, R0, B)."""
    out, inloop = [], False
    with open(os.path.join(TOP, "source", "data", "bvparm.cif"), encoding="latin-1") as f:
        for line in f:
            if not inloop:
                inloop = "_valence_param_details" in line.lower()
                continue
            w = line.split()
            if len(w) < 6 or line.startswith("#"):
                continue
            try:
                out.append((w[0][:2], int(w[1]), w[2][:2], int(w[3]), float(w[4]), float(w[5])))
            except ValueError:
                pass
    return out


def ion(type_symbol):
    """Fe3+ -> ("Fe", 3), O2- -> ("O", -2)."""
    el = type_symbol.rstrip("+-0123456789")
    return el, int(type_symbol[len(el):-1]) * (1 if type_symbol.endswith("+") else -1)


def parameters(records, a, b):
    def fits(t, v):
        return t == v or t == 9
    for s1, v1, s2, v2, r0, bb in records:
        if (s1 == a[0] and s2 == b[0] and fits(v1, a[1]) and fits(v2, b[1])) or \
           (s1 == b[0] and s2 == a[0] and fits(v1, b[1]) and fits(v2, a[1])):
            return r0, bb
    return None


def images(sg, xyz):
    seen = []
    for op in sg.operations():
        p = np.array(op.apply_to_xyz(list(xyz))) % 1.0
        if not any(np.allclose((p - q + 0.5) % 1.0 - 0.5, 0, atol=1e-6) for q in seen):
            seen.append(p)
    return seen


def sums(records, symbol, cell, atoms):
    uc = gemmi.UnitCell(*cell)
    sg = gemmi.SpaceGroup(symbol)
    orth = np.array(uc.orth.mat.tolist())
    shifts = np.array([(i, j, k) for i in range(-2, 3) for j in range(-2, 3) for k in range(-2, 3)])
    out = []
    for label, t, x in atoms:
        xc = np.array(x)
        total = 0.0
        for _, u, y in atoms:
            pair = parameters(records, ion(t), ion(u))
            if pair is None:
                continue
            for p in images(sg, y):
                d = np.linalg.norm((p + shifts - xc) @ orth.T, axis=1)
                for di in d[(d > 1e-4) & (d <= DMAX)]:
                    total += math.exp((pair[0] - di) / pair[1])
        out.append((label, ion(t)[1], total))
    return out


def main():
    records = table()
    doc = gemmi.cif.Document()
    ref = ["# block label valence sum (all images within 4.3 A, first matching record of bvparm.cif)"]
    for name, symbol, cell, atoms in BLOCKS:
        sg = gemmi.SpaceGroup(symbol)
        b = doc.add_new_block(name)
        for tag, v in zip(("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"), cell):
            b.set_pair("_cell_" + tag, "%g" % v)
        b.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote(sg.hm))
        ops = b.init_loop("_symmetry_equiv_pos_", ["as_xyz"])
        for op in sg.operations():
            ops.add_row([gemmi.cif.quote(op.triplet())])
        types = b.init_loop("_atom_type_", ["symbol", "oxidation_number"])
        for t in dict.fromkeys(t for _, t, _ in atoms):
            types.add_row([t, str(ion(t)[1])])
        loop = b.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                           "occupancy", "U_iso_or_equiv"])
        for label, t, x in atoms:
            loop.add_row([label, t] + ["%g" % v for v in x] + ["1", "0.01"])
        for label, v, total in sums(records, symbol, cell, atoms):
            ref.append("%s %s %d %.6f" % (name, label, v, total))
    doc.write_file(os.path.join(DATA, "dist", "bvbatch", "charged.cif"))
    with open(os.path.join(DATA, "ref", "bvbatch_charged.txt"), "w") as f:
        f.write("\n".join(ref) + "\n")


if __name__ == "__main__":
    main()
