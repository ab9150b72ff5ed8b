#!/usr/bin/python3
"""R(obs) of the model of tests/data/shelx/splitsite/s6g.cif (its sites, occupancies, U and
f' f'', cctbx's it1992 form factors) against the reflections of s.hkl, on F: Fo = sqrt(I),
sig(Fo) = sig(I) / (2 Fo), the scale k minimising sum w (Fo - k Fc)^2 over all reflections with
w = 1 / sig(Fo)^2 (written after R), R(obs) = sum |Fo - k Fc| / sum Fo over I > 3 sig(I).
Writes tests/data/shelx/splitsite/zerocycle_cctbx.txt.
Run: /usr/bin/python3 tools/ref/cif_zerocycle_cctbx.py"""
import math
import os

from cctbx import adptbx, crystal, miller, xray
from cctbx.array_family import flex

DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "shelx", "splitsite")


def loops(lines):
    """Rows of every loop by its first data name."""
    out, i = {}, 0
    while i < len(lines):
        if lines[i] == "loop_":
            names = []
            i += 1
            while i < len(lines) and lines[i].startswith("_"):
                names.append(lines[i])
                i += 1
            rows = []
            while i < len(lines) and lines[i] and not lines[i].startswith("_") and lines[i] != "loop_":
                rows.append(dict(zip(names, lines[i].replace("'6-Gaussian fit'", "fit").split())))
                i += 1
            out[names[0]] = rows
        else:
            i += 1
    return out


def main():
    lines = open(os.path.join(DIR, "s6g.cif")).read().split("\n")
    items = {l.split()[0]: l.split()[1] for l in lines if l.startswith("_cell") and len(l.split()) == 2}
    cell = [float(items["_cell_" + n]) for n in ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta",
                                                  "angle_gamma")]
    sym = crystal.symmetry(unit_cell=cell, space_group_symbol="P 1 21/n 1")
    uc = sym.unit_cell()
    lp = loops(lines)
    disp = {r["_atom_type_symbol"]: (float(r["_atom_type_scat_dispersion_real"]),
                                     float(r["_atom_type_scat_dispersion_imag"])) for r in lp["_atom_type_symbol"]}
    aniso = {r["_atom_site_aniso_label"]: r for r in lp["_atom_site_aniso_label"]}
    scat = []
    for r in lp["_atom_site_label"]:
        name, el = r["_atom_site_label"], r["_atom_site_type_symbol"]
        site = tuple(float(r["_atom_site_fract_" + c]) for c in "xyz")
        occ = float(r["_atom_site_occupancy"])
        if name in aniso:
            a = aniso[name]
            u = [float(a["_atom_site_aniso_U_" + k]) for k in ("11", "22", "33", "12", "13", "23")]
            sc = xray.scatterer(label=name, site=site, u=adptbx.u_cif_as_u_star(uc, u), occupancy=occ,
                                scattering_type=el)
        else:
            sc = xray.scatterer(label=name, site=site, u=float(r["_atom_site_U_iso_or_equiv"]), occupancy=occ,
                                scattering_type=el)
        sc.fp, sc.fdp = disp[el]
        sc.flags.set_use_fp_fdp(True)
        scat.append(sc)
    xs = xray.structure(crystal.special_position_settings(sym), flex.xray_scatterer(scat))
    xs.scattering_type_registry(table="it1992")
    idx, i_obs, s_obs = flex.miller_index(), [], []
    for l in open(os.path.join(DIR, "s.hkl")):
        h = (int(l[0:4]), int(l[4:8]), int(l[8:12]))
        if h == (0, 0, 0):
            break
        idx.append(h)
        i_obs.append(float(l[12:20]))
        s_obs.append(float(l[20:28]))
    fc = miller.set(sym, idx, anomalous_flag=False).structure_factors_from_scatterers(
        xs, algorithm="direct").f_calc().amplitudes().data()
    fo, w = [], []
    for i, s in zip(i_obs, s_obs):
        f = math.sqrt(i) if i > 0 else 0.0
        sf = s * 0.5 / f if i > 0.01 * s else math.sqrt(s) / 0.2
        fo.append(f)
        w.append(1.0 / sf ** 2)
    k = sum(wi * f * c for wi, f, c in zip(w, fo, fc)) / sum(wi * c * c for wi, c in zip(w, fc))
    obs = [n for n, (i, s) in enumerate(zip(i_obs, s_obs)) if i > 3 * s]
    r = sum(abs(fo[n] - k * fc[n]) for n in obs) / sum(fo[n] for n in obs)
    with open(os.path.join(DIR, "zerocycle_cctbx.txt"), "w") as f:
        f.write("# R(obs) of s6g.cif against s.hkl and the scale k, cctbx; observed %d of %d\nRobs %.5f %.6f\n"
                % (len(obs), len(fo), r, k))
    print(r, k, len(obs))


if __name__ == "__main__":
    main()
