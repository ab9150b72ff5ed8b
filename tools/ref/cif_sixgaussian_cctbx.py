#!/usr/bin/python3
"""CIFs whose atom types give 6-Gaussian form-factor fits (cctbx's n_gaussian table, six terms,
c = 0), as other refinement programs write them: _atom_type_scat_Cromer_Mann_a1 .. a6, b1 .. b6
and c.
  tests/data/cif/sixgaussian/cnf.cif: a small C, N, F structure (f(0) = 6, 7, 9 of the fits).
  tests/data/shelx/splitsite/s6g.cif: the start model of tests/data/shelx/splitsite/s.ins
  (tools/ref/shelx_splitsite_smtbx.py) with the same cell, group, sites, occupancies, U and the
  f' f'' of its DISP records.
Run: /usr/bin/python3 tools/ref/cif_sixgaussian_cctbx.py"""
import os

from cctbx.eltbx import xray_scattering

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def types_loop(elements, disp=None):
    lines = ["loop_", "_atom_type_symbol", "_atom_type_scat_source"]
    if disp:
        lines += ["_atom_type_scat_dispersion_real", "_atom_type_scat_dispersion_imag"]
    lines += ["_atom_type_scat_Cromer_Mann_a%d" % k for k in range(1, 7)]
    lines += ["_atom_type_scat_Cromer_Mann_b%d" % k for k in range(1, 7)]
    lines.append("_atom_type_scat_Cromer_Mann_c")
    for el in elements:
        g = xray_scattering.n_gaussian_table_entry(el, 0, 6).gaussian()
        row = [el, "'6-Gaussian fit'"] + (list(disp[el]) if disp else []) + ["%.6f" % v for v in g.array_of_a()] + ["%.6f" % v for v in g.array_of_b()]
        lines.append(" ".join(row + ["%.6f" % g.c()]))
    return lines


def cell_items(cell, lam):
    names = ["length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"]
    return ["_cell_%s %s" % (n, v) for n, v in zip(names, cell)] + ["_diffrn_radiation_wavelength %s" % lam]


def cnf():
    lines = ["data_cnf"] + cell_items(("6.5", "7.5", "8.5", "90", "90", "90"), "0.71073")
    lines += ["_symmetry_space_group_name_H-M 'P 1'", "loop_", "_symmetry_equiv_pos_as_xyz", "x,y,z"]
    lines += types_loop(["C", "N", "F"])
    lines += ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
              "_atom_site_fract_z", "_atom_site_U_iso_or_equiv",
              "C1 C 0.1 0.2 0.3 0.02", "N1 N 0.3 0.2 0.1 0.02", "F1 F 0.2 0.4 0.3 0.03"]
    return lines


def splitsite():
    ins = open(os.path.join(TOP, "tests", "data", "shelx", "splitsite", "s.ins")).read().split("\n")
    rec = {l.split()[0]: l.split() for l in ins if l.strip()}
    cell = rec["CELL"][2:8]
    sfac = rec["SFAC"][1:]
    fv = float(rec["FVAR"][2])
    lines = ["data_splitsite"] + cell_items(cell, rec["CELL"][1])
    lines += ["_symmetry_space_group_name_H-M 'P 1 21/n 1'", "loop_", "_symmetry_equiv_pos_as_xyz",
              "x,y,z", "1/2-x,1/2+y,1/2-z", "-x,-y,-z", "1/2+x,1/2-y,1/2+z"]
    disp = {l.split()[1].lstrip("$"): l.split()[2:4] for l in ins if l.startswith("DISP")}
    lines += types_loop(sfac, disp)
    sites = ["loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
             "_atom_site_fract_z", "_atom_site_adp_type", "_atom_site_U_iso_or_equiv", "_atom_site_occupancy"]
    aniso = ["loop_", "_atom_site_aniso_label"] + ["_atom_site_aniso_U_%s" % k for k in
                                                   ("11", "22", "33", "23", "13", "12")]
    words = []
    for l in ins[ins.index(next(l for l in ins if l.startswith("FVAR"))) + 1:]:
        if l.startswith("HKLF"):
            break
        words += l.replace("=", " ").split()
        if not l.rstrip().endswith("="):
            name, t = words[0], int(words[1])
            xyz = [float(v) for v in words[2:5]]
            xyz = [v - 10 if v > 5 else v for v in xyz]
            code = float(words[5])
            occ = 1.0 if abs(code - 11) < 1e-6 else (fv if code > 0 else 1 - fv)
            u = [float(v) for v in words[6:]]
            kind = "Uani" if len(u) == 6 else "Uiso"
            ueq = sum(u[:3]) / 3 if len(u) == 6 else u[0]
            sites.append("%s %s %.5f %.5f %.5f %s %.5f %.4f" % (name, sfac[t - 1], xyz[0], xyz[1], xyz[2], kind, ueq, occ))
            if len(u) == 6:
                aniso.append("%s %s" % (name, " ".join("%.5f" % v for v in u)))
            words = []
    return lines + sites + aniso


def main():
    for path, lines in ((("cif", "sixgaussian", "cnf.cif"), cnf()), (("shelx", "splitsite", "s6g.cif"), splitsite())):
        with open(os.path.join(TOP, "tests", "data", *path), "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
