#!/usr/bin/python3
"""Small structures simulated with cctbx, written as CIF text by this script, with the values
the CIF import must give: cell, operator counts, Z, types, positions, occupancy factors and
beta (adptbx.u_star_as_beta of the values as written). Writes tests/data/cif/structures/
NN.cif and NN.ref. Run from the repository root with /usr/bin/python3."""
import math
import os
import random

from cctbx import adptbx, crystal, sgtbx, uctbx, xray
from cctbx.development import random_structure

random.seed(20261215)
out = "tests/data/cif/structures"
os.makedirs(out, exist_ok=True)

# group, symbol written, operators numbered, ADP kind (U, B), atom-type data (loop, formula,
# none), old id name
groups = [
    "P1", "P-1", "P2", "P21", "C2", "Pm", "Pc", "P2/m", "P21/c", "C2/c",
    "P222", "P212121", "C2221", "Pmm2", "Pna21", "Pbca", "Pnma", "Cmcm", "Fddd", "Immm",
    "P4", "P-4", "I41/a", "P4/mmm", "P3", "R-3", "P31", "P6/m", "P63/mmc", "Fm-3m",
]

two_pi2 = 2.0 * math.pi * math.pi


def fmt(v, d):
    return ("%." + str(d) + "f") % v


for n, symbol in enumerate(groups, start=1):
    sgi = sgtbx.space_group_info(symbol)
    sg = sgi.group()
    aniso = n % 2 == 0
    bvalues = n % 3 == 0
    numbered = n % 4 != 1
    oldname = n % 5 == 0
    typedata = ["loop", "formula", "none"][n % 3]
    xs = random_structure.xray_structure(
        space_group_info=sgi, elements=["O", "N", "C"], min_distance=1.2, volume_per_atom=30,
        general_positions_only=True, use_u_iso=not aniso, use_u_aniso=aniso, random_u_iso=True,
        random_occupancy=True)
    cell = [round(v, 4) for v in xs.unit_cell().parameters()[:3]] + [round(v, 3) for v in xs.unit_cell().parameters()[3:]]
    uc = uctbx.unit_cell(cell)
    sps = xs.special_position_settings()
    atoms = []
    for k, s in enumerate(xs.scatterers()):
        site = [round(v, 6) for v in s.site]
        atoms.append({"label": s.label.capitalize() if s.label[0].isalpha() else s.label,
                      "el": s.scattering_type, "site": site, "occ": round(s.occupancy, 3),
                      "u": round(s.u_iso, 5) if not aniso else None,
                      "ustar": s.u_star if aniso else None})
    # One atom on a special position: the origin.
    ss = sps.site_symmetry((0.0, 0.0, 0.0))
    atoms.append({"label": "Fe1", "el": "Fe", "site": [0.0, 0.0, 0.0], "occ": 1.0, "u": 0.012, "ustar": None,
                  "special": ss})
    ops = [op.as_xyz() for op in sg.all_ops()]
    z = sg.order_z()
    lines = ["data_s%02d" % n, "_cell_length_a %s(3)" % fmt(cell[0], 4), "_cell_length_b %s(4)" % fmt(cell[1], 4),
             "_cell_length_c %s(5)" % fmt(cell[2], 4), "_cell_angle_alpha %s(2)" % fmt(cell[3], 3),
             "_cell_angle_beta %s" % fmt(cell[4], 3), "_cell_angle_gamma %s(12)" % fmt(cell[5], 3),
             "_cell_formula_units_Z %d" % z, "_space_group_name_H-M_alt '%s'" % sgi.type().lookup_symbol(), "loop_"]
    if numbered:
        lines.append("_symmetry_equiv_pos_id" if oldname else "_space_group_symop_id")
    lines.append("_space_group_symop_operation_xyz")
    for k, t in enumerate(ops, start=1):
        lines.append(("%d " % k if numbered else "") + "'" + t + "'")
    elements = []
    for a in atoms:
        if a["el"] not in elements:
            elements.append(a["el"])
    if typedata == "loop":
        lines += ["loop_", "_atom_type_symbol", "_atom_type_number_in_cell"]
        for e in elements:
            lines.append("%s %d" % (e, 4 * z))
    elif typedata == "formula":
        lines.append("_chemical_formula_sum '" + " ".join("%s%d" % (e, 2) for e in elements) + "'")
    typecol = ["_atom_site_type_symbol"] if typedata != "none" else []
    lines += ["loop_", "_atom_site_label"] + typecol + ["_atom_site_fract_x", "_atom_site_fract_y",
              "_atom_site_fract_z", "_atom_site_B_iso_or_equiv" if bvalues else "_atom_site_U_iso_or_equiv",
              "_atom_site_occupancy"]
    for a in atoms:
        u = a["u"] if a["u"] is not None else 0.02
        iso = fmt(8 * math.pi ** 2 * u, 3) if bvalues else fmt(u, 5)
        lines.append("%s %s%s(2) %s(3) %s %s %s" % (a["label"], a["el"] + " " if typecol else "", fmt(a["site"][0], 6), fmt(a["site"][1], 6),
                                                 fmt(a["site"][2], 6), iso, fmt(a["occ"], 3)))
    ref = ["cell " + " ".join(fmt(v, 4) for v in cell), "su 0.0003 0.0004 0.0005 0.002 0 0.012"]
    nltr = sg.n_ltr()
    centric = sg.is_centric() and sg.is_origin_centric()
    nsymm = sg.order_p() // (2 if centric else 1)
    ref.append("symm %d %d %d" % (nsymm, nltr, 1 if centric else 2))
    ref.append("group " + symbol)
    ref.append("z %d" % z)
    ref.append("types " + " ".join(elements))
    if aniso:
        lines += ["loop_", "_atom_site_aniso_label"] + ["_atom_site_aniso_%s_%s" % ("B" if bvalues else "U", c)
                                                        for c in ("11", "22", "33", "12", "13", "23")]
    for k, a in enumerate(atoms):
        ai = a["occ"] / (sg.order_z() / a["special"].multiplicity()) if "special" in a else a["occ"]
        if a["ustar"] is not None:
            ucif = adptbx.u_star_as_u_cif(uc, a["ustar"])
            ucif = [round(v, 5) for v in ucif]
            # written 11 22 33 12 13 23, as read back: beta = 2 pi^2 a*_i a*_j U_ij
            fac = 8 * math.pi ** 2 if bvalues else 1.0
            lines.append(a["label"] + " " + " ".join(fmt(fac * v, 4 if bvalues else 5) for v in ucif))
            written = [round(fac * v, 4 if bvalues else 5) / fac for v in ucif]
            beta = adptbx.u_star_as_beta(adptbx.u_cif_as_u_star(uc, written))
            ref.append("atom %s %s %s %.6g 2 %s" % (a["label"], a["el"], " ".join(fmt(v, 6) for v in a["site"]), ai,
                                                  " ".join("%.6e" % v for v in beta)))
        else:
            u = a["u"] if a["u"] is not None else 0.02
            b = round(8 * math.pi ** 2 * u, 3) if bvalues else 8 * math.pi ** 2 * round(u, 5)
            ref.append("atom %s %s %s %.6g 1 %.6e" % (a["label"], a["el"], " ".join(fmt(v, 6) for v in a["site"]), ai, b))
    with open(os.path.join(out, "%02d.cif" % n), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(out, "%02d.ref" % n), "w") as f:
        f.write("\n".join(ref) + "\n")
print(len(groups), "structures")
