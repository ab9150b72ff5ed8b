#!/usr/bin/python3
"""What gemmi reads from the hand-made CIFs of tests/data/cif/ddl1 (old DDL1 names, dotted
DDLm names, operator ids that are labels, no Z or no formula): the cell with its s.u., every
operator of the group, the cell contents and from them Z, the formula per unit and the
density. Writes NN.ref beside each NN.cif:
    cell a b c alpha beta gamma / su ... / ops t1;t2;... (gemmi's triplets, sorted)
    z Z / formula El n El n ... / density Dx / site label x y z (one per site)
The contents are the file's _atom_type_number_in_cell, else occupancy times multiplicity of
the sites (images under the operators counted within 1e-3). Z is the file's, else the
largest whole number that makes every count whole, else the number of operators.
Run from the repository root with /usr/bin/python3."""
import glob
import math
import os
import re

import gemmi

top = "tests/data/cif/ddl1"


def value_su(text):
    m = re.fullmatch(r"(-?\d*\.?\d*)(?:\((\d+)\))?", text)
    dec = len(m.group(1).split(".")[1]) if "." in m.group(1) else 0
    su = int(m.group(2)) * 10 ** -dec if m.group(2) else 0.0
    return float(m.group(1)), su


def item(block, *names):
    for n in names:
        v = block.find_value(n)
        if v is not None:
            return gemmi.cif.as_string(v)
    return None


def column(block, *names):
    for n in names:
        v = block.find_values(n)
        if len(v):
            return [gemmi.cif.as_string(x) for x in v]
    return None


def both(stem):
    """The DDL1 name and the dotted one of an item such as _atom_site_label."""
    for cat in ("_atom_site_", "_atom_type_", "_cell_", "_space_group_symop_", "_symmetry_"):
        if stem.startswith(cat):
            return [stem, cat[:-1] + "." + stem[len(cat):]]
    return [stem]


for path in sorted(glob.glob(os.path.join(top, "*.cif"))):
    block = gemmi.cif.read(path).sole_block()
    cell, su = [], []
    for t in ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"):
        v, s = value_su(item(block, *both("_cell_" + t)))
        cell.append(v)
        su.append(s)
    texts = column(block, "_symmetry_equiv_pos_as_xyz", *both("_space_group_symop_operation_xyz"))
    ops = gemmi.GroupOps([gemmi.Op(t) for t in texts])
    full = sorted({o.triplet() for o in ops})
    labels = column(block, *both("_atom_site_label"))
    xyz = [[value_su(v)[0] for v in column(block, *both("_atom_site_fract_" + a))] for a in "xyz"]
    occ = column(block, *both("_atom_site_occupancy")) or ["1"] * len(labels)
    types = column(block, *both("_atom_site_type_symbol")) or [re.match(r"[A-Za-z]+", l).group(0) for l in labels]
    contents = {}
    counts = column(block, *both("_atom_type_number_in_cell"))
    if counts:
        for s, n in zip(column(block, *both("_atom_type_symbol")), counts):
            contents[gemmi.Element(s).name] = float(n)
    else:
        for k, lab in enumerate(labels):
            p = [xyz[0][k], xyz[1][k], xyz[2][k]]
            images = []
            for o in [gemmi.Op(t) for t in full]:
                q = [c % 1.0 for c in o.apply_to_xyz(p)]
                if not any(all(min(abs(a - b), 1 - abs(a - b)) < 1e-3 for a, b in zip(q, i)) for i in images):
                    images.append(q)
            el = gemmi.Element(types[k]).name
            contents[el] = contents.get(el, 0.0) + float(occ[k]) * len(images)
    z = item(block, *both("_cell_formula_units_Z"))
    if z is not None:
        z = int(z)
    else:
        whole = [round(v) for v in contents.values() if round(v) > 0]
        if all(abs(v - round(v)) <= 0.01 for v in contents.values()) and whole:
            z = 0
            for v in whole:
                z = math.gcd(z, v)
        else:
            z = len(full)
    uc = gemmi.UnitCell(*cell)
    weight = sum(n / z * gemmi.Element(el).weight for el, n in contents.items())
    density = z * weight / (uc.volume * 0.602214076)
    ref = ["cell " + " ".join("%.10g" % v for v in cell), "su " + " ".join("%.10g" % v for v in su),
           "ops " + ";".join(full), "z %d" % z,
           "formula " + " ".join("%s %.8g" % (el, n / z) for el, n in contents.items()), "density %.6f" % density]
    for k, lab in enumerate(labels):
        ref.append("site %s %.6g %.6g %.6g" % (lab, xyz[0][k], xyz[1][k], xyz[2][k]))
    open(path[:-4] + ".ref", "w").write("\n".join(ref) + "\n")
    print(os.path.basename(path), "Z", z, "Dx %.4f" % density, len(full), "operators")
