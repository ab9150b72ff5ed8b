#!/usr/bin/python3
"""Input and reference sums of the batch bond-valence tool.

Writes tests/data/dist/bvbatch/blocks.cif with gemmi (old DDL1 symmetry names, as many
database exports have them): the blocks NaCl (a = 5.64 A), "broken" (no atom sites) and MgO
(a = 4.212 A), both rock salt in F m -3 m with the cation on 4a and the anion on 4b
(International Tables A, Fm-3m); the multiplicities are gemmi's (order of the group over the
order of the site group). tests/data/dist/bvbatch/bvparm.cif holds the two parameter lines
(Brown & Altermatt, Acta Cryst. B41 (1985) 244: Na-Cl 2.15, Mg-O 1.693, b = 0.37).
tests/data/ref/bvbatch_gemmi.txt: per atom "block label wyckoff multiplicity neighbours sum",
neighbours the images within 4.3 A and sum = sum of exp((R0 - d)/b) over the cation-anion
images, d from gemmi's NeighborSearch on a 3 x 3 x 3 supercell (each image once).
Run with /usr/bin/python3 from the top of the tree.
"""
import math
import os

import gemmi

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data")
PARAMS = {("Na", "Cl"): (2.15, 0.37), ("Mg", "O"): (1.693, 0.37)}
DMAX = 4.3

BLOCKS = [
    ("NaCl", 5.64, [("Na1", "Na", "a", (0.0, 0.0, 0.0)), ("Cl1", "Cl", "b", (0.5, 0.5, 0.5))]),
    ("MgO", 4.212, [("Mg1", "Mg", "a", (0.0, 0.0, 0.0)), ("O1", "O", "b", (0.5, 0.5, 0.5))]),
]


def small(a, atoms):
    s = gemmi.SmallStructure()
    s.cell = gemmi.UnitCell(a, a, a, 90, 90, 90)
    s.spacegroup_hm = "F m -3 m"
    for label, el, _, pos in atoms:
        site = gemmi.SmallStructure.Site()
        site.label = label
        site.type_symbol = el
        site.fract = gemmi.Fractional(*pos)
        site.occ = 1.0
        site.u_iso = 0.01
        s.add_site(site)
    s.setup_cell_images()
    return s


def images(s):
    """The structure expanded into a 3 x 3 x 3 supercell in P 1, and the sites of its middle cell."""
    a = s.cell.a
    big = gemmi.SmallStructure()
    big.cell = gemmi.UnitCell(3 * a, 3 * a, 3 * a, 90, 90, 90)
    big.spacegroup_hm = "P 1"
    for site in s.get_all_unit_cell_sites():
        for i in range(3):
            for j in range(3):
                for k in range(3):
                    b = gemmi.SmallStructure.Site()
                    b.label = site.label
                    b.type_symbol = site.type_symbol
                    b.occ = site.occ
                    f = site.fract
                    b.fract = gemmi.Fractional((f.x % 1 + i) / 3, (f.y % 1 + j) / 3, (f.z % 1 + k) / 3)
                    big.add_site(b)
    big.setup_cell_images()
    return big


def sums(s):
    big = images(s)
    ns = gemmi.NeighborSearch(big, 6.0).populate()
    out = []
    for site in s.sites:
        f = site.fract
        p = big.cell.orthogonalize(gemmi.Fractional((f.x + 1) / 3, (f.y + 1) / 3, (f.z + 1) / 3))
        n, total = 0, 0.0
        for m in ns.find_atoms(p, "\0", radius=DMAX):
            d = ns.dist(p, m.pos())
            if d < 1e-4 or d > DMAX:
                continue
            n += 1
            other = m.to_site(big).type_symbol
            pair = PARAMS.get((site.type_symbol, other)) or PARAMS.get((other, site.type_symbol))
            if pair:
                total += math.exp((pair[0] - d) / pair[1])
        order = len(s.find_spacegroup().operations())
        mult = order // (s.cell.is_special_position(site.fract, 0.5) + 1)
        out.append((site.label, n, total, mult))
    return out


def main():
    doc = gemmi.cif.Document()
    ref = ["# block label wyckoff multiplicity neighbours sum (gemmi NeighborSearch, 4.3 A)"]
    for k, (name, a, atoms) in enumerate(BLOCKS):
        if k == 1:
            b = doc.add_new_block("broken")
            for tag in ("a", "b", "c"):
                b.set_pair("_cell_length_" + tag, "5.0")
            b.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote("P 1"))
        s = small(a, atoms)
        b = doc.add_new_block(name)
        b.set_pair("_journal_name_full", gemmi.cif.quote("Acta Cryst."))
        for tag in ("a", "b", "c"):
            b.set_pair("_cell_length_" + tag, "%g" % a)
        for tag in ("alpha", "beta", "gamma"):
            b.set_pair("_cell_angle_" + tag, "90")
        b.set_pair("_cell_formula_units_Z", "4")
        b.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote("F m -3 m"))
        ops = b.init_loop("_symmetry_equiv_pos_", ["as_xyz"])
        for op in s.find_spacegroup().operations():
            ops.add_row([gemmi.cif.quote(op.triplet())])
        result = sums(s)
        loop = b.init_loop("_atom_site_", ["label", "type_symbol", "Wyckoff_symbol", "symmetry_multiplicity",
                                           "fract_x", "fract_y", "fract_z", "occupancy", "U_iso_or_equiv"])
        for (label, el, wyck, pos), (_, n, total, mult) in zip(atoms, result):
            loop.add_row([label, el, wyck, str(mult)] + ["%g" % x for x in pos] + ["1", "0.01"])
            ref.append("%s %s %s %d %d %.6f" % (name, label, wyck, mult, n, total))
    doc.write_file(os.path.join(DATA, "dist", "bvbatch", "blocks.cif"))
    with open(os.path.join(DATA, "ref", "bvbatch_gemmi.txt"), "w") as f:
        f.write("\n".join(ref) + "\n")
    with open(os.path.join(DATA, "dist", "bvbatch", "bvparm.cif"), "w") as f:
        f.write("### Version : 08/11/2007 ### two pairs of Brown & Altermatt (1985)\n")
        f.write("data_bond_valence_parameters\nloop_\n_valence_param_atom_1\n_valence_param_atom_1_valence\n"
                "_valence_param_atom_2\n_valence_param_atom_2_valence\n_valence_param_Ro\n_valence_param_B\n"
                "_valence_param_ref_id\n_valence_param_details\n")
        for (c, an), (r0, bb) in PARAMS.items():
            v = 1 if c == "Na" else 2
            f.write("%-4s %d %-4s %d %6.3f %5.3f a ?\n" % (c, v, an, -v, r0, bb))


if __name__ == "__main__":
    main()
