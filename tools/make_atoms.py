#!/usr/bin/python3
"""Writes the atom data bank source/data/atoms.dat.

Sources (Debian packages):
  python3-cctbx     labels and Gaussian coefficients of the IT1992 table (International Tables
                    for Crystallography, vol. C, 1992, table 6.1.1.4); neutron scattering
                    lengths and absorption cross-sections of Neutron News 3 (1992) 29
  python3-gemmi     atomic weights and covalent radii (Cordero et al., Dalton Trans. (2008) 2832)
  python3-xraylib   f', f'' and total cross-sections at the mean wavelengths of the seven tubes
  python3-pymatgen  ground-state electron configurations (core and valence populations)

Layout: the stamp line, then one block per label of the IT1992 table, H .. Cf with ions:
the type name in columns 1-7, keyword lines with one value on the line or a list on the lines
below, and a line "end". A keyword whose source has no value for the element is left out.

"DzSlater" and "NSlater" (8 values each, the exponent in 1/bohr and the power n_l of the
deformation functions R_l = r^n_l exp(-zeta r) of orders l = 0..7) for the elements H .. Xe,
from ../shared/data/slater-exponents/clementi-raimondi.txt beside the tree (the single-zeta
exponents of Clementi & Raimondi, J. Chem. Phys. 38 (1963) 2686 and 47 (1967) 1300) by the
usual default of the multipole model written there:
  zeta = 2 x the occupation-weighted mean exponent of the valence orbitals: ns and np of the
         element's period n, and (n-1)d for the d metals (Sc-Zn, Y-Cd); the same zeta for all
         eight orders (C: 2 (2 1.6083 + 2 1.5679)/4 = 3.1762, H: 2.0000);
  n_l    for l = 0..4: first period 0 1 2 3 4, second 2 2 2 3 4, third and the 3d metals
         4 4 4 4 4, fourth-period main group and the 4d metals 6 6 6 6 6, fifth-period main
         group 8 8 8 8 8 (the source leaves the heavier ones open between 6 and 8: the 4d
         metals take the step of the 3d metals below the main group); for l = 5..7 the
         power of l = 4, raised to l where it is smaller, so that every order can be
         transformed (n_l >= l - 1).
Elements past Xe have no exponents in the source and get neither key.

"atradius" is the bond-search limit of the type: the distance search with the default dmax
lists around an atom of the type the neighbours up to it, whatever their type. It is
r + max(r, r_C) + 0.4 A, r the covalent radius of the element and r_C that of carbon, rounded
up to 0.01 A. A bond counts as one when it is shorter than the sum of the covalent radii
plus 0.4 A; the atom of the larger radius reaches every such bond of it (2r + 0.4 A covers
r + r' + 0.4 A for every r' <= r), and an atom smaller than carbon (H, N, O, F) still
reaches a carbon neighbour, so that organic, ionic and framework structures show their bonds
(Na 3.72, Si 2.62, C 1.86, O 1.79, H 1.44 A). Carbon's limit lies below its 1-3 distances
(2.4-2.5 A), which are not listed.

Run:  /usr/bin/python3 tools/make_atoms.py > source/data/atoms.dat
"""
import math
import os
import re
import sys

import gemmi
import xraylib
from cctbx.eltbx import neutron, xray_scattering
from pymatgen.core import Element

STAMP = "### Version : 08/11/2007 ###"

# Ti, Cr, Fe, Co, Cu, Mo, Ag: the mean K-alpha wavelengths of the tubes (A).
TUBES = [2.7496, 2.291, 1.9374, 1.7905, 1.5418, 0.71073, 0.5609]
HC = 12.39852  # keV A

STEP_GRID = [i * 0.01 for i in range(21)] + [
    0.22, 0.24, 0.25, 0.26, 0.28, 0.30, 0.32, 0.34, 0.35, 0.36, 0.38, 0.40, 0.42, 0.44, 0.45,
    0.46, 0.48, 0.50, 0.55, 0.60, 0.65, 0.70, 0.80, 0.90, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6,
    1.7, 1.8, 1.9, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0]
HYDROGEN_GRID = [
    0.0, 0.0215, 0.0429, 0.0644, 0.0859, 0.1073, 0.1288, 0.1503, 0.1718, 0.1932, 0.2147,
    0.2576, 0.3006, 0.3435, 0.3864, 0.4294, 0.4723, 0.5153, 0.5582, 0.6011, 0.6441, 0.687,
    0.73, 0.7729, 0.8158, 0.8588, 0.9017, 0.9447, 0.9876, 1.0305, 1.0735, 1.1164, 1.1593,
    1.2023, 1.2452, 1.2882, 1.3311, 1.374, 1.417, 1.4599, 1.5029, 1.5458, 1.5887, 1.6317,
    1.6746, 1.7176, 1.8, 1.82, 1.84, 1.86, 1.88, 1.9, 1.92, 1.94, 1.96, 1.98, 2.5, 3.0, 3.5,
    4.0, 5.0, 6.0]
assert len(STEP_GRID) == 62 and len(HYDROGEN_GRID) == 62

# Drawing colours, names of the program's colour table.
COLOURS = {
    "H": "White", "He": "Cyan", "C": "Black", "N": "Blue", "O": "Red", "F": "Green",
    "Ne": "Cyan", "Si": "Khaki", "P": "Khaki", "S": "Yellow", "Cl": "Green", "Ar": "Cyan",
    "Br": "Khaki", "Kr": "Cyan", "I": "Purple", "Xe": "Cyan", "Rn": "Cyan", "B": "LightYellow",
    "Se": "LightYellow", "Te": "LightYellow", "As": "LightYellow", "Au": "Yellow",
    "Ag": "WhiteGray", "Cu": "Red", "Fe": "Red", "Pt": "WhiteGray",
}
ALKALI = {"Li", "Na", "K", "Rb", "Cs", "Fr"}
ALKALINE_EARTH = {"Be", "Mg", "Ca", "Sr", "Ba", "Ra"}
NOBLE = [("He", 2), ("Ne", 10), ("Ar", 18), ("Kr", 36), ("Xe", 54), ("Rn", 86)]


def colour(symbol, z):
    if symbol in COLOURS:
        return COLOURS[symbol]
    if symbol in ALKALI:
        return "Purple"
    if symbol in ALKALINE_EARTH:
        return "Green"
    if 57 <= z <= 71:
        return "Cyan"
    if z >= 89:
        return "Khaki"
    if 21 <= z <= 30 or 39 <= z <= 48 or 72 <= z <= 80:
        return "LightGray"
    return "Gray"


def element_of(label):
    """H1- -> H, Cval -> C, Hiso -> H, Fe3+ -> Fe."""
    special = {"Cval": "C", "Sival": "Si", "Hiso": "H"}
    return special.get(label) or re.match(r"[A-Z][a-z]?", label).group(0)


def orbital_index(n, l):
    return n * (n - 1) // 2 + l + 1


def populations(symbol, z):
    """Core (the largest noble-gas shell not above Z) and valence populations, 28 orbitals."""
    config = Element(symbol).full_electronic_structure
    core_z = max([nz for _, nz in NOBLE if nz <= z], default=0)
    core = [0] * 28
    val = [0] * 28
    # The noble-gas core fills the orbitals of its own configuration.
    core_config = Element(next(s for s, nz in NOBLE if nz == core_z)).full_electronic_structure \
        if core_z else []
    core_occ = {(n, l): occ for n, l, occ in core_config}
    letters = "spdfghi"
    for n, l, occ in config:
        k = orbital_index(n, letters.index(l))
        c = min(occ, core_occ.get((n, l), 0))
        core[k - 1] += c
        val[k - 1] += occ - c
    assert sum(core) + sum(val) == z
    return core, val


SLATER_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data",
                           "slater-exponents", "clementi-raimondi.txt")
SLATER_COLUMNS = [(1, 0), (2, 0), (2, 1), (3, 0), (3, 1), (4, 0), (3, 2), (4, 1), (5, 0), (4, 2), (5, 1)]


def slater_table():
    """{symbol: {(n, l): zeta}} of the occupied orbitals of H .. Xe."""
    table = {}
    with open(SLATER_FILE) as f:
        for line in f:
            w = line.split()
            if not w or w[0].startswith("#"):
                continue
            table[w[1]] = {nl: float(v) for nl, v in zip(SLATER_COLUMNS, w[2:]) if v != "-"}
    return table


SLATER = slater_table()


def slater_defaults(symbol, z):
    """DzSlater and NSlater of the element (see the head), or None past Xe."""
    if symbol not in SLATER:
        return None
    period = 1 if z <= 2 else 2 if z <= 10 else 3 if z <= 18 else 4 if z <= 36 else 5
    dmetal = 21 <= z <= 30 or 39 <= z <= 48
    letters = "spdfghi"
    occ = {(n, letters.index(l)): o for n, l, o in Element(symbol).full_electronic_structure}
    valence = [(period, 0), (period, 1)] + ([(period - 1, 2)] if dmetal else [])
    weight = sum(occ.get(nl, 0) for nl in valence)
    zeta = 2 * sum(occ.get(nl, 0) * SLATER[symbol][nl] for nl in valence if occ.get(nl, 0)) / weight
    if period == 1:
        powers = [0, 1, 2, 3, 4]
    elif period == 2:
        powers = [2, 2, 2, 3, 4]
    elif period == 3 or (period == 4 and dmetal):
        powers = [4] * 5
    elif period == 4 or dmetal:
        powers = [6] * 5
    else:
        powers = [8] * 5
    powers += [max(powers[4], l) for l in range(5, 8)]
    return [zeta] * 8, powers


def bond_limit(r):
    """The bond-search limit of an element of covalent radius r (see the head)."""
    carbon = gemmi.Element("C").covalent_r
    return math.ceil((r + max(r, carbon) + 0.4) * 100 - 1e-3) / 100


def fmt(x, digits):
    s = f"{x:.{digits}f}"
    return "0." + "0" * digits if s == "-0." + "0" * digits else s


def lines_of(values, per_line, digits=None):
    out = []
    for i in range(0, len(values), per_line):
        chunk = values[i:i + per_line]
        if digits is None:
            out.append(" ".join(f"{v:d}" for v in chunk))
        else:
            out.append(" ".join(fmt(v, digits) for v in chunk))
    return out


def block(label):
    symbol = element_of(label)
    el = gemmi.Element(symbol)
    z = el.atomic_number
    out = [label]
    if el.weight > 0:
        out.append(f"atweight {el.weight:.4f}")
    if el.covalent_r > 0:
        out.append(f"atradius {bond_limit(el.covalent_r):.2f}")
    out.append(f"color {colour(symbol, z)}")

    try:
        fp, fpp, cs = [], [], []
        for lam in TUBES:
            e = HC / lam
            fp.append(xraylib.Fi(z, e))
            fpp.append(-xraylib.Fii(z, e))
            cs.append(xraylib.CSb_Total(z, e))
    except Exception:
        fp = fpp = cs = None
    if fp is not None:
        out.append("Xray_f'")
        out += lines_of(fp, 7, 4)
        out.append('Xray_f"')
        out += lines_of(fpp, 7, 4)
        out.append("Xray_cross_section")
        out += [" ".join(f"{v:.6g}" for v in cs)]

    g = xray_scattering.it1992(label, True).fetch()
    coef = []
    for a, b in zip(g.array_of_a(), g.array_of_b()):
        coef += [a, b]
    coef.append(g.c())
    out.append("Xray_form_factor_analytical")
    out.append(" ".join(f"{v:.6g}" for v in coef))
    grid = HYDROGEN_GRID if label == "H" else STEP_GRID
    out.append("Xray_form_factor_in_steps")
    out += lines_of([g.at_stol(s) for s in grid], 8, 5)

    try:
        n = neutron.neutron_news_1992_table(symbol, True)
        b = n.bound_coh_scatt_length()
        sa = n.abs_cross_sect()
    except Exception:
        n = None
    if n is not None:
        out.append("Neutron_scattering_length_real")
        out.append(f"{b.real:.4f} {b.real:.4f}")
        out.append("Neutron_scattering_length_imaginary")
        out.append(f"{b.imag:.4f} {b.imag:.4f}")
        out.append("Neutron_cross_section")
        out.append(f"{sa:.4f} {sa:.4f}")

    if label == symbol:
        slater = slater_defaults(symbol, z)
        if slater is not None:
            out.append("DzSlater")
            out += lines_of(slater[0], 8, 4)
            out.append("NSlater")
            out += lines_of(slater[1], 8)
        core, val = populations(symbol, z)
        out.append("PopCore")
        out += lines_of(core, 14)
        out.append("PopVal")
        out += lines_of(val, 14)
    out.append("end")
    return out


def main():
    lines = [STAMP + " atom data: cctbx, gemmi, xraylib, pymatgen"]
    for entry in xray_scattering.it1992_iterator():
        label = entry.label()
        if len(label) > 7:
            continue
        lines += block(label)
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
