#!/usr/bin/python3
"""Reads the basic CIFs of tests/data/cifout back with gemmi and checks them against the
simulated structures of tests/data/cif/structures (*.ref, made by cif_fixtures.py): the cell
within half a unit of the last written digit, the formula, the full H-M symbol and the
operator loop as the group's operators, the Hall symbol as the same group.  Writes
tests/data/cifout/verdict.txt: FNV-1a 64 checksum, file name, "ok" or the first fault."""
import os
import re
import sys

import gemmi

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
outdir = os.path.join(top, "tests", "data", "cifout")
refdir = os.path.join(top, "tests", "data", "cif", "structures")


def fnv64(data):
    h = 1469598103934665603
    for c in data:
        h ^= c
        h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def value_su(text):
    m = re.fullmatch(r"(-?\d*\.?\d*)(?:\((\d+)\))?", text)
    v = float(m.group(1))
    dec = len(m.group(1).split(".")[1]) if "." in m.group(1) else 0
    su = int(m.group(2)) * 10 ** -dec if m.group(2) else None
    return v, su, dec


def check(name):
    n = name[-6:-4]
    ref = {}
    for line in open(os.path.join(refdir, n + ".ref")):
        w = line.split()
        if w and w[0] not in ref:
            ref[w[0]] = w[1:]
    doc = gemmi.cif.read(os.path.join(outdir, name))
    # A full CIF holds "data_global" before the structure block.
    if [b.name for b in doc] != (["global", "(I)"] if name.startswith("full_") else ["(I)"]):
        return "blocks " + " ".join(b.name for b in doc)
    block = doc.find_block("(I)")
    cell = [float(x) for x in ref["cell"]]
    sus = [float(x) for x in ref["su"]]
    tags = ["_cell_length_a", "_cell_length_b", "_cell_length_c",
            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"]
    for t, c, s in zip(tags, cell, sus):
        v, su, dec = value_su(block.find_value(t))
        if abs(v - c) > 0.5 * 10 ** -dec + 1e-9:
            return "%s %s against %s" % (t, v, c)
        if s > 0 and (su is None or abs(su - s) > 0.5 * 10 ** -dec + 1e-9):
            return "%s s.u. %s against %s" % (t, su, s)
    uc = gemmi.UnitCell(*cell)
    v, su, dec = value_su(block.find_value("_cell_volume"))
    if abs(v - uc.volume) > 0.5 * 10 ** -dec + 1e-6 * uc.volume:
        return "volume %s against %s" % (v, uc.volume)
    # The setting (origin choice) of the simulated structure stands in its CIF.
    source = gemmi.cif.read(os.path.join(refdir, n + ".cif")).sole_block()
    sg = gemmi.find_spacegroup_by_name(gemmi.cif.as_string(source.find_value("_space_group_name_H-M_alt")))
    if sg.number != gemmi.find_spacegroup_by_name(ref["group"][0]).number:
        return "simulated group"
    ops = [gemmi.Op(gemmi.cif.as_string(x)) for x in block.find_values("_space_group_symop_operation_xyz")]
    ids = [int(x) for x in block.find_values("_space_group_symop_id")]
    if ids != list(range(1, len(ops) + 1)):
        return "operator numbers"
    if sorted(o.triplet() for o in ops) != sorted(o.triplet() for o in sg.operations()):
        return "operators"
    loop = sorted(o.triplet() for o in ops)
    # The H-M symbol (full or, as the batch run chooses, short) names the group; the
    # origin choice of a group that has two stands only in the Hall symbol.
    hm = gemmi.cif.as_string(block.find_value("_space_group_name_H-M_alt"))
    named = gemmi.find_spacegroup_by_name(hm)
    if named is None or named.number != sg.number:
        return "H-M symbol %s against %s" % (hm, sg.hm)
    hall = gemmi.cif.as_string(block.find_value("_space_group_name_Hall"))
    if sorted(o.triplet() for o in gemmi.symops_from_hall(hall)) != loop:
        return "Hall symbol " + hall
    z = int(block.find_value("_cell_formula_units_Z"))
    if z != int(ref["z"][0]):
        return "Z %d" % z
    formula = gemmi.cif.as_string(block.find_value("_chemical_formula_sum")).split()
    symbols = [re.match(r"[A-Z][a-z]?", f).group(0) for f in formula]
    carbon = "C" in symbols
    hill = sorted(symbols, key=lambda s: (0, "") if carbon and s == "C" else (1, "") if carbon and s == "H" else (2, s))
    if symbols != hill or sorted(symbols) != sorted(ref["types"]):
        return "formula " + " ".join(formula)
    if name.startswith("full_"):
        # Dx = M Z / (N_A V) with the atomic weights of xraylib.
        import xraylib
        mass = 0.0
        for f in formula:
            m = re.fullmatch(r"([A-Z][a-z]?)([\d.]*)", f)
            mass += xraylib.AtomicWeight(xraylib.SymbolToAtomicNumber(m.group(1))) * float(m.group(2) or 1)
        dx = mass * z / (0.602214076 * uc.volume)
        got = float(block.find_value("_exptl_crystal_density_diffrn"))
        if abs(got - dx) > 2e-4 * dx:
            return "Dx %s against %.5f" % (got, dx)
        weight = float(block.find_value("_chemical_formula_weight"))
        if abs(weight - mass) > 0.05 + 1e-4 * mass:
            return "formula weight %s against %.2f" % (weight, mass)
    st = gemmi.make_small_structure_from_block(block)
    if abs(st.cell.a - cell[0]) > 1e-3 or st.find_spacegroup().number != sg.number:
        return "small structure"
    return "ok"


lines = []
bad = 0
for name in sorted(f for f in os.listdir(outdir) if f.endswith(".cif")):
    verdict = check(name)
    bad += verdict != "ok"
    lines.append("%s %s %s" % (fnv64(open(os.path.join(outdir, name), "rb").read()), name, verdict.replace(" ", "_")))
open(os.path.join(outdir, "verdict.txt"), "w").write("\n".join(lines) + "\n")
print("\n".join(l for l in lines if not l.endswith(" ok")) or "all ok")
sys.exit(1 if bad else 0)
