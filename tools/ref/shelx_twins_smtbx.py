#!/usr/bin/python3
"""Twinned SHELX models with HKLF 4 data simulated by cctbx, and smtbx's refinements of them with
the twin fraction refined.

Three cases in tests/data/shelx/twins as NAME.ins (written as SHELXL reads an instruction file:
TWIN, BASF 0.3 as the start fraction of domain 2, DISP records with the Mo K-alpha f' f'' of
SHELXL's tables) and NAME.hkl (HKLF 4, 3i4,2f8.2, 0 0 0 end record):
  mero               LiKSO4 in P 63 (K at 0 0 0 with its z fixed by +10, the polar axis' origin),
                      twin law TWIN 0 1 0 1 0 0 0 0 -1 (k h -l), true fraction 0.28; also
                      mero_fixed.ins, the same model with BASF 10.3 (fraction fixed at 0.3)
  inv                NaBrO3 in P 21 3, a bare TWIN (the inversion -1), true fraction 0.32,
                      Friedel mates listed apart
  pseudo             4-methylbenzyl alcohol in P 1 21/c 1 with c = 1.0285 a (the cell of
                      shelx_twins_cell.py, start 5, scaled to a usual density), a
                      two-fold along a+c: TWIN 0 0 1 0 -1 0 1 0 0, obliquity 1.70 degrees, true
                      fraction 0.24; hydrogens riding (AFIX 43, 23, 137, 147) as in the riding
                      fixture of the SHELX import
The data: one reflection per class of the point group to the d given per case (Friedel mates
apart where the group is non-centrosymmetric), I = k [(1 - a) |F(h)|^2 + a |F(Th)|^2] with F by
cctbx (it1992 form factors, the DISP f' f'') at each index's own sin(theta)/lambda, Gaussian noise
of variance sigma^2 + (0.02 I)^2 with the listed sigma = sqrt(2 I + 16) (seed per case).  The
.ins model is the true one moved a little (coordinates by a random 0.01 A rms per axis, U by
10 % rms), BASF 0.3.

smtbx refines each .ins against its .hkl as read from the files (iotbx's parser for the atoms
and riding constraints; the twin law and BASF taken from the file, a BASF above 10 fixed at
BASF - 10): scale, coordinates and U of every non-H atom (special positions constrained as the
site symmetry demands), riding H with the torsions of the methyl and OH groups, and the twin
fraction.  On F^2, all reflections, until the largest shift is below 1e-4 of its s.u.; no
origin-fixing restraint (the polar axis of P 63 has K's z fixed in the file).  Weights:
  instab  w = 1/[sigma^2 + (2 u Fo^2)^2], u = 0.01 (sigma with an instability factor of 1 %)
  sigma   w = 1/sigma^2
Results per case: NAME_smtbx.json and NAME_smtbx.txt.  For the pseudo-merohedral case also
pseudo_fc2.txt: per reflection h k l, sin(theta)/lambda of h and of Th, |F(h)|^2, |F(Th)|^2,
the twinned Fc^2 = (1-a)|F(h)|^2 + a|F(Th)|^2 and k times it, for the final model (instab) and
for the .ins start model with BASF 0.3 (no refinement), computed by a direct summation of its
own (numpy) checked against cctbx and smtbx, and beside it the twinned Fc^2 that results when
domain 2's form factors are taken at sin(theta)/lambda of h.

Run: /usr/bin/python3 tools/ref/shelx_twins_smtbx.py (about 5 s; the riding hydrogens are placed by
shelx_riding_smtbx.py beside it)
"""
import io
import json
import math
import os
import random
import sys

import numpy as np
from cctbx import adptbx, crystal, miller, sgtbx, uctbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering
from scitbx import matrix
import iotbx.shelx
from smtbx.refinement import constraints, least_squares
import smtbx.utils

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "tests", "data", "shelx", "twins")
INSTAB = 0.01
WAVE = 0.71073
# f' f'' for Mo K-alpha as SHELXL's tables give them (International Tables Vol C 4.2.6.8).
DISP = {"H": (0.0, 0.0), "Li": (-0.0003, 0.0001), "C": (0.0033, 0.0016), "O": (0.0106, 0.0060),
        "Na": (0.0362, 0.0249), "S": (0.1246, 0.1234), "K": (0.2009, 0.2494), "Br": (-0.2901, 2.4595)}


class no_origin_fixing(object):
    """No floating-origin restraint: the file fixes the origin itself."""

    def __init__(self, space_group):
        pass

    def add_to(self, *args, **kwds):
        pass


def symm_cards(sg):
    """LATT and SYMM records of a space group (inversion at the origin for LATT > 0)."""
    centric = sg.is_centric()
    latt = {"P": 1, "I": 2, "R": 3, "F": 4, "A": 5, "B": 6, "C": 7}[sg.conventional_centring_type_symbol()]
    cards = []
    for op in sg.smx():
        if op.is_unit_mx():
            continue
        if centric and op.r().determinant() < 0:
            continue
        cards.append("SYMM " + ", ".join(t.upper() for t in op.as_xyz().split(",")))
    return "LATT %d" % (latt if centric else -latt), cards


def fmt_atom(name, sfac, x, occ, u):
    head = "%-6s%d%12.6f%12.6f%12.6f%12.5f" % ((name, sfac) + tuple(x) + (occ,))
    if isinstance(u, float):
        return head + "%11.5f" % u
    u11, u22, u33, u12, u13, u23 = u
    return head + "%11.5f%11.5f =\n    %11.5f%11.5f%11.5f%11.5f" % (u11, u22, u33, u23, u13, u12)


def ins_text(case, xs, fixed_z, basf, twin_card, osf):
    """An instruction file of an inorganic case: every atom anisotropic, special positions with
    their site occupancy (10 + multiplicity / general multiplicity), fixed z for the names given."""
    sg = xs.space_group()
    latt, symm = symm_cards(sg)
    sfac = case["sfac"]
    uc = xs.unit_cell()
    lines = ["TITL %s" % case["title"],
             "CELL %8.5f %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f" % ((WAVE,) + uc.parameters()),
             "ZERR %8.2f %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f" % ((case["z"],) + case["zerr"]), latt] + symm
    lines += ["SFAC " + " ".join(sfac)] + ["DISP $%s %.4f %.4f" % (e, DISP[e][0], DISP[e][1]) for e in sfac]
    lines += ["UNIT " + " ".join(str(n) for n in case["unit"]), twin_card, "BASF %.5f" % basf,
              "L.S. 10", "LIST 4", "FMAP 2", "PLAN 20", "ACTA", "WGHT 0.100000", "FVAR %10.5f" % osf, ""]
    general = sg.order_z()
    for sc in xs.scatterers():
        occ = 10.0 + float(sc.multiplicity()) / general if sc.multiplicity() < general else 11.0
        x = list(sc.site)
        for k in fixed_z.get(sc.label, ()):
            x[k] += 10.0
        lines.append(fmt_atom(sc.label, sfac.index(sc.scattering_type) + 1, x, occ,
                              adptbx.u_star_as_u_cif(uc, sc.u_star)))
    lines += ["HKLF 4", "END", ""]
    return "\n".join(lines)


def set_types(xs):
    for sc in xs.scatterers():
        sc.fp, sc.fdp = DISP[sc.scattering_type]
        sc.flags.set_use_fp_fdp(True)
    xs.scattering_type_registry(table="it1992")


def inorganic(case):
    """The true structure of an inorganic case (U averaged on special positions)."""
    sym = crystal.symmetry(unit_cell=case["cell"], space_group_symbol=case["group"])
    uc = sym.unit_cell()
    scat = []
    for name, el, x, u in case["atoms"]:
        scat.append(xray.scatterer(label=name, site=x, u=adptbx.u_cif_as_u_star(uc, u), scattering_type=el))
    xs = xray.structure(crystal.special_position_settings(sym), flex.xray_scatterer(scat))
    sst = xs.site_symmetry_table()
    for i, sc in enumerate(xs.scatterers()):
        sc.u_star = sst.get(i).average_u_star(sc.u_star)
    return xs


def moved(xs, rng, dxyz=0.01, du=0.10, keep=()):
    """A copy moved a little (special positions and fixed coordinates kept)."""
    out = xs.deep_copy_scatterers()
    uc = out.unit_cell()
    sst = out.site_symmetry_table()
    for i, sc in enumerate(out.scatterers()):
        d = uc.fractionalize([rng.gauss(0.0, dxyz) for _ in range(3)])
        new = sst.get(i).special_op() * (matrix.col(sc.site) + matrix.col(d))
        site = list(new)
        for k in keep:
            if sc.label == k[0]:
                site[k[1]] = sc.site[k[1]]
        sc.site = tuple(site)
        f = 1.0 + rng.gauss(0.0, du)
        sc.u_star = tuple(f * v for v in sc.u_star)
    return out


def twinned_fc2(xs, indices, law, frac):
    """(|F(h)|^2, |F(Th)|^2, twinned) with cctbx's direct summation at each index's own angle."""
    cs = xs.crystal_symmetry()
    th = flex.miller_index([tuple(int(round(v)) for v in matrix.sqr(law) * matrix.col(h)) for h in indices])
    f1 = miller.set(cs, indices, anomalous_flag=True).structure_factors_from_scatterers(
        xs, algorithm="direct").f_calc().norm().data()
    f2 = miller.set(cs, th, anomalous_flag=True).structure_factors_from_scatterers(
        xs, algorithm="direct").f_calc().norm().data()
    return f1, f2, (1 - frac) * f1 + frac * f2, th


def simulate(xs, law, frac, dmin, osf, seed, path):
    rng = random.Random(seed)
    anomalous = not xs.space_group().is_centric()
    ms = xs.build_miller_set(anomalous_flag=anomalous, d_min=dmin).sort(by_value="packed_indices")
    _, _, tw, _ = twinned_fc2(xs, ms.indices(), law, frac)
    with open(path, "w") as out:
        for h, v in zip(ms.indices(), tw):
            i = osf ** 2 * v
            sig = math.sqrt(2 * i + 16)
            out.write("%4d%4d%4d%8.2f%8.2f\n" % (h + (i + rng.gauss(0.0, math.sqrt(sig * sig + (0.02 * i) ** 2)), sig)))
        out.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0.0, 0.0))
    return ms.size()


def read_hkl(path, sym):
    idx, i, s = flex.miller_index(), flex.double(), flex.double()
    for line in open(path):
        h = (int(line[0:4]), int(line[4:8]), int(line[8:12]))
        if h == (0, 0, 0):
            break
        idx.append(h)
        i.append(float(line[12:20]))
        s.append(float(line[20:28]))
    ms = miller.set(sym, idx, anomalous_flag=not sym.space_group().is_centric())
    return miller.array(ms, data=i, sigmas=s).set_observation_type_xray_intensity()


def twin_from_file(path):
    """The TWIN matrix (rows) and BASF value and whether it is fixed (+10), as the file gives them."""
    law, basf = None, None
    for line in open(path):
        w = line.split()
        if w and w[0] == "TWIN":
            law = tuple(int(v) for v in w[1:10]) if len(w) >= 10 else (-1, 0, 0, 0, -1, 0, 0, 0, -1)
        if w and w[0] == "BASF":
            basf = float(w[1])
    fixed = basf > 5
    return law, (basf - 10.0 if fixed else basf), fixed


def r_factors(fo2, sig, fc2, k, w):
    fo = [math.sqrt(v) if v > 0 else 0.0 for v in fo2]
    s = math.sqrt(k)
    gt = [j for j in range(len(fo2)) if fo2[j] > 2 * sig[j]]
    r1 = lambda idx: sum(abs(fo[j] - s * math.sqrt(fc2[j])) for j in idx) / sum(fo[j] for j in idx)
    num = sum(w[j] * (fo2[j] - k * fc2[j]) ** 2 for j in range(len(fo2)))
    wr2 = math.sqrt(num / sum(w[j] * fo2[j] ** 2 for j in range(len(fo2))))
    return r1(gt), len(gt), r1(range(len(fo2))), wr2, num


def refine(ins, hkl, scheme, osf0, cycles_max=80):
    builder = iotbx.shelx.parse_smtbx_refinement_model(filename=ins)
    xs = builder.structure
    set_types(xs)
    law, basf, fixed = twin_from_file(ins)
    fo_sq = read_hkl(hkl, xs.crystal_symmetry())
    if scheme == "instab":
        fo_sq_w = fo_sq.customized_copy(sigmas=flex.sqrt(flex.pow2(fo_sq.sigmas()) +
                                                         flex.pow2(2 * INSTAB * fo_sq.data())))
    else:
        fo_sq_w = fo_sq
    tc = xray.twin_component(twin_law=sgtbx.rot_mx(law), value=basf, grad=not fixed)
    obs = fo_sq_w.as_xray_observations(twin_components=(tc,))
    rep = constraints.reparametrisation(structure=xs, constraints=builder.constraints,
                                        connectivity_table=smtbx.utils.connectivity_table(xs),
                                        twin_fractions=(tc,), temperature=builder.temperature_in_celsius)
    ls = least_squares.crystallographic_ls(obs, rep, weighting_scheme=least_squares.sigma_weighting(),
                                           origin_fixing_restraints_type=no_origin_fixing,
                                           may_parallelise=False)
    ls.initial_scale_factor = osf0 ** 2
    cycles, largest = 0, None
    while cycles < cycles_max:
        cycles += 1
        ls.build_up()
        ls.solve()
        shift = ls.step()
        cov = ls.covariance_matrix(normalised_by_goof=True)
        n = len(shift)
        largest = max(abs(shift[j]) / math.sqrt(cov[j * n - j * (j - 1) // 2])
                      for j in range(n) if cov[j * n - j * (j - 1) // 2] > 0)
        ls.step_forward()
        if largest < 1e-4:
            break
    ls.build_up()
    cov = ls.covariance_matrix(normalised_by_goof=True)
    n = rep.n_independents
    frac_su = math.sqrt(cov[tc.grad_index * n - tc.grad_index * (tc.grad_index - 1) // 2]) if not fixed else 0.0
    ann = ls.covariance_matrix_and_annotations()
    var = dict(zip(ann.annotations, ann.diagonal()))
    k = ls.scale_factor()
    fo2, sig, fc2, w = list(fo_sq.data()), list(fo_sq.sigmas()), list(ls.fc_sq.data()), list(ls.weights)
    r1, ngt, r1all, wr2, num = r_factors(fo2, sig, fc2, k, w)
    npar = n + 1
    uc = xs.unit_cell()
    rstar = uc.reciprocal_parameters()[:3]
    atoms = []
    for sc in xs.scatterers():
        a = {"label": sc.label, "xyz": [round(v, 6) for v in sc.site],
             "xyz_su": [round(math.sqrt(max(var.get("%s.%s" % (sc.label, c), 0.0), 0.0)), 6) for c in "xyz"]}
        if sc.flags.use_u_aniso():
            pairs = ((0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2))
            a["uij"] = [round(v, 6) for v in adptbx.u_star_as_u_cif(uc, sc.u_star)]
            a["uij_su"] = [round(math.sqrt(max(var.get("%s.%s" % (sc.label, nm), 0.0), 0.0)) / (rstar[i] * rstar[j]), 6)
                           for nm, (i, j) in zip(("u11", "u22", "u33", "u12", "u13", "u23"), pairs)]
        else:
            a["uiso"] = round(sc.u_iso, 6)
        atoms.append(a)
    result = {"file": os.path.basename(ins), "weighting": {"instab": "w = 1/[sigma^2 + (2*0.01*Fo^2)^2]",
                                                           "sigma": "w = 1/sigma^2"}[scheme],
              "twin_law_rows": list(law), "basf_in_file": basf + (10.0 if fixed else 0.0),
              "fraction_fixed": fixed, "twin_fraction": round(tc.value, 6), "twin_fraction_su": round(frac_su, 6),
              "cycles": cycles, "largest_shift_over_su_last_cycle": largest,
              "n_reflections": len(fo2), "n_gt": ngt, "n_parameters_with_scale": npar,
              "scale_k_Fo2_over_Fc2": round(k, 6), "scale_sqrt_k": round(math.sqrt(k), 6),
              "R1_gt": round(r1, 5), "R1_all": round(r1all, 5), "wR2_all": round(wr2, 5),
              "GooF": round(math.sqrt(num / (len(fo2) - npar)), 4), "atoms": atoms}
    return result, xs, ls, fo_sq, tc


def table(r):
    out = ["# %s, weighting %s" % (r["file"], r["weighting"]),
           "# twin law (rows) %s, BASF in file %.4f%s" % (" ".join(str(v) for v in r["twin_law_rows"]),
                                                       r["basf_in_file"], " (fixed)" if r["fraction_fixed"] else ""),
           "# twin fraction %.5f (su %.5f)  cycles %d" % (r["twin_fraction"], r["twin_fraction_su"], r["cycles"]),
           "# reflections %d (Fo^2 > 2 sig: %d), parameters %d (scale included)"
           % (r["n_reflections"], r["n_gt"], r["n_parameters_with_scale"]),
           "# k (Fo^2 = k Fc^2) %.6f  sqrt(k) %.6f  R1(gt) %.5f  R1(all) %.5f  wR2 %.5f  GooF %.4f"
           % (r["scale_k_Fo2_over_Fc2"], r["scale_sqrt_k"], r["R1_gt"], r["R1_all"], r["wR2_all"], r["GooF"])]
    for a in r["atoms"]:
        line = "%-4s %9.6f %9.6f %9.6f  %8.6f %8.6f %8.6f" % ((a["label"],) + tuple(a["xyz"]) + tuple(a["xyz_su"]))
        if "uij" in a:
            line += "  " + " ".join("%8.5f" % v for v in a["uij"]) + "  " + " ".join("%7.5f" % v for v in a["uij_su"])
        else:
            line += "  %8.5f" % a["uiso"]
        out.append(line)
    return out


# ---- a direct summation of the structure factors of our own, for the per-reflection table ----

def f0_tables(types):
    return {t: xray_scattering.it1992(t).fetch() for t in types}


def numpy_f(xs, indices, stol_for_f=None):
    """F(h) by direct summation over the expanded cell; form factors at stol_for_f (sin theta /
    lambda per reflection) when given, else at each index's own."""
    uc = xs.unit_cell()
    h = np.array(indices, float)
    gstar = np.array(uc.reciprocal_metrical_matrix())
    g = np.array([[gstar[0], gstar[3], gstar[4]], [gstar[3], gstar[1], gstar[5]], [gstar[4], gstar[5], gstar[2]]])
    stol_own = 0.5 * np.sqrt(np.einsum("ni,ij,nj->n", h, g, h))
    stol = stol_own if stol_for_f is None else np.asarray(stol_for_f)
    tabs = f0_tables({sc.scattering_type for sc in xs.scatterers()})
    total = np.zeros(len(h), complex)
    for sc in xs.scatterers():
        gs = tabs[sc.scattering_type]
        f = sum(a * np.exp(-b * stol ** 2) for a, b in zip(gs.array_of_a(), gs.array_of_b())) + gs.c()
        f = f + sc.fp + 1j * sc.fdp
        if sc.flags.use_u_aniso():
            us = sc.u_star
            beta = 2 * math.pi ** 2 * np.array([[us[0], us[3], us[4]], [us[3], us[1], us[5]], [us[4], us[5], us[2]]])
        x = np.array(sc.site)
        part = np.zeros(len(h), complex)
        for op in xs.space_group().all_ops():
            r = np.array(op.r().as_double()).reshape(3, 3)
            t = np.array(op.t().as_double())
            phase = np.exp(2j * math.pi * (h @ (r @ x + t)))
            if sc.flags.use_u_aniso():
                b2 = r @ beta @ r.T
                dw = np.exp(-np.einsum("ni,ij,nj->n", h, b2, h))
            else:
                dw = np.exp(-8 * math.pi ** 2 * sc.u_iso * stol_own ** 2)
            part += phase * dw
        # Each site enters once per distinct position of the cell.
        total += sc.occupancy * f * part * sc.multiplicity() / xs.space_group().order_z()
    return total, stol_own


def fc2_table(xs, fo_sq, law, frac, k, smtbx_fc2, title, path):
    idx = list(fo_sq.indices())
    th = [tuple(int(round(v)) for v in matrix.sqr(law) * matrix.col(h)) for h in idx]
    f1, s1 = numpy_f(xs, idx)
    f2, s2 = numpy_f(xs, th)
    f2wrong, _ = numpy_f(xs, th, stol_for_f=s1)
    a1, a2 = np.abs(f1) ** 2, np.abs(f2) ** 2
    tw = (1 - frac) * a1 + frac * a2
    wrong = (1 - frac) * a1 + frac * np.abs(f2wrong) ** 2
    c1, c2, ctw, _ = twinned_fc2(xs, fo_sq.indices(), law, frac)
    check = {"rms_rel_numpy_vs_cctbx": float(np.sqrt(np.mean(((tw - np.array(ctw)) / np.array(ctw)) ** 2))),
             "rms_rel_numpy_vs_smtbx": float(np.sqrt(np.mean(((tw - np.array(smtbx_fc2)) / np.array(smtbx_fc2)) ** 2)))
             if smtbx_fc2 is not None else None,
             "rms_rel_partner_at_h_angle": float(np.sqrt(np.mean(((wrong - tw) / tw) ** 2))),
             "n_over_2pc_partner_at_h_angle": int(np.sum(np.abs(wrong - tw) / tw > 0.02)),
             "max_rel_partner_at_h_angle": float(np.max(np.abs(wrong - tw) / tw))}
    with open(path, "w") as out:
        out.write("# %s\n# twin law rows %s, fraction %.6f, scale k %.6f (Fo^2 = k Fc^2)\n" % (
            title, " ".join(str(v) for v in law), frac, k))
        out.write("# numpy against cctbx: rms relative %.2e; against smtbx's twinned Fc^2: %s\n" % (
            check["rms_rel_numpy_vs_cctbx"], "%.2e" % check["rms_rel_numpy_vs_smtbx"]
            if check["rms_rel_numpy_vs_smtbx"] is not None else "-"))
        out.write("# domain 2 with form factors at sin(theta)/lambda of h instead: rms relative %.4f, "
                  "%d reflections off by more than 2 %%, largest %.4f\n" % (
                      check["rms_rel_partner_at_h_angle"], check["n_over_2pc_partner_at_h_angle"],
                      check["max_rel_partner_at_h_angle"]))
        out.write("#   h   k   l  stol(h)  stol(Th)       |F(h)|^2      |F(Th)|^2       Fc2_twin     k*Fc2_twin"
                  "  Fc2_twin_partner_at_h_angle\n")
        for j, h in enumerate(idx):
            out.write("%4d%4d%4d %8.5f %8.5f %14.6f %14.6f %14.6f %14.6f %14.6f\n" % (
                h + (s1[j], s2[j], a1[j], a2[j], tw[j], k * tw[j], wrong[j])))
    return check


# ---- the three cases ----

LIKSO4 = {"title": "LiKSO4 twin in P6(3)", "group": "P 63", "cell": (5.1463, 5.1463, 8.6365, 90, 90, 120),
          "zerr": (0.0004, 0.0004, 0.0007, 0.0, 0.0, 0.0), "z": 2.0, "sfac": ["Li", "O", "S", "K"], "unit": (2, 8, 2, 2),
          "atoms": [("K1", "K", (0.0, 0.0, 0.0), (0.0201, 0.0201, 0.0178, 0.01005, 0.0, 0.0)),
                    ("S1", "S", (1 / 3., 2 / 3., 0.2067), (0.0102, 0.0102, 0.0111, 0.0051, 0.0, 0.0)),
                    ("O1", "O", (1 / 3., 2 / 3., 0.0363), (0.0298, 0.0298, 0.0112, 0.0149, 0.0, 0.0)),
                    ("O2", "O", (0.3446, 0.9405, 0.2607), (0.0221, 0.0182, 0.0339, 0.0098, -0.0041, -0.0087)),
                    ("Li1", "Li", (1 / 3., 2 / 3., 0.8174), (0.0163, 0.0163, 0.0201, 0.00815, 0.0, 0.0))],
          "law": (0, 1, 0, 1, 0, 0, 0, 0, -1), "frac": 0.28, "dmin": 0.55, "osf": 1.6, "seed": 11101}
NABRO3 = {"title": "NaBrO3 inversion twin in P2(1)3", "group": "P 21 3", "cell": (6.7048, 6.7048, 6.7048, 90, 90, 90),
          "zerr": (0.0005, 0.0005, 0.0005, 0.0, 0.0, 0.0), "z": 4.0, "sfac": ["O", "Na", "Br"], "unit": (12, 4, 4),
          "atoms": [("Na1", "Na", (0.0775, 0.0775, 0.0775), (0.0171, 0.0171, 0.0171, -0.0012, -0.0012, -0.0012)),
                    ("Br1", "Br", (0.4061, 0.4061, 0.4061), (0.0118, 0.0118, 0.0118, -0.0004, -0.0004, -0.0004)),
                    ("O1", "O", (0.2919, 0.5969, 0.5061), (0.0288, 0.0179, 0.0263, 0.0044, 0.0021, -0.0081))],
          "law": (-1, 0, 0, 0, -1, 0, 0, 0, -1), "frac": 0.32, "dmin": 0.55, "osf": 1.0, "seed": 11102}
PSEUDO_CELL = (7.409, 13.929, 7.620, 90.0, 109.05, 90.0)
PSEUDO_HEAVY = [
    ("O1", "O", (0.31741, 0.04638, 0.35898)),
    ("C1", "C", (0.49550, 0.12910, 0.18745)),
    ("C2", "C", (0.67519, 0.08698, 0.23576)),
    ("C3", "C", (0.83367, 0.14232, 0.24333)),
    ("C4", "C", (0.81247, 0.23978, 0.20259)),
    ("C5", "C", (0.63279, 0.28190, 0.15429)),
    ("C6", "C", (0.47431, 0.22656, 0.14672)),
    ("C7", "C", (0.32334, 0.06898, 0.17923)),
    ("C8", "C", (0.98464, 0.29990, 0.21081)),
]
PSEUDO_H = {
    "O1": (147, -1.5, [("H1", (0.22250, 0.01380, 0.34950))]),
    "C2": (43, -1.2, [("H2", (0.68937, 0.02177, 0.26301))]),
    "C3": (43, -1.2, [("H3", (0.95389, 0.11414, 0.27564))]),
    "C5": (43, -1.2, [("H5", (0.61861, 0.34711, 0.12703))]),
    "C6": (43, -1.2, [("H6", (0.35409, 0.25474, 0.11440))]),
    "C7": (23, -1.2, [("H7A", (0.32706, 0.00930, 0.11492)), ("H7B", (0.20787, 0.10391, 0.11315))]),
    "C8": (137, -1.5, [("H8A", (0.94561, 0.36511, 0.17908)), ("H8B", (1.04268, 0.27510, 0.12449)),
                       ("H8C", (1.07509, 0.29770, 0.33410))]),
}
PSEUDO = {"law": (0, 0, 1, 0, -1, 0, 1, 0, 0), "frac": 0.24, "dmin": 0.80, "osf": 3.1, "seed": 11103}


def riding_module():
    sys.path.insert(0, HERE)
    import shelx_riding_smtbx
    return shelx_riding_smtbx


def pseudo_ins(mr, heavy, hsites, uij, osf, basf):
    """The riding module's .res writer for this cell, with TWIN and BASF after UNIT."""
    text = mr.res_text(heavy, hsites, uij, osf)
    text = text.replace("UNIT 32 40 4\n", "UNIT 32 40 4\nTWIN %s\nBASF %.5f\n" % (
        " ".join(str(v) for v in PSEUDO["law"]), basf))
    # An instruction file ends at END; no REM figures of an earlier refinement.
    return text[:text.index("HKLF 4")] + "HKLF 4\nEND\n"


def make_pseudo(folder):
    mr = riding_module()
    mr.CELL, mr.HEAVY, mr.HGROUPS = PSEUDO_CELL, PSEUDO_HEAVY, PSEUDO_H
    mr.TITLE = "mba pseudo-merohedral twin in P2(1)/c"
    mr.ZERR = (0.0006, 0.0011, 0.0006, 0.0, 0.006, 0.0)
    uc = mr.unit_cell()
    uij = mr.true_uij(uc)
    heavy = {n: x for n, _, x in PSEUDO_HEAVY}
    rough = {h: x for _, (_, _, hs) in PSEUDO_H.items() for h, x in hs}
    true = mr.placed(mr.parse(pseudo_ins(mr, heavy, rough, uij, PSEUDO["osf"], 0.3)))
    set_types(true)
    n = simulate(true, PSEUDO["law"], PSEUDO["frac"], PSEUDO["dmin"], PSEUDO["osf"], PSEUDO["seed"],
                 os.path.join(folder, "pseudo.hkl"))
    rng = random.Random(PSEUDO["seed"] + 1)
    orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    start = {k: tuple(np.array(v) + np.linalg.inv(orth) @ np.array([rng.gauss(0, 0.01) for _ in range(3)]))
             for k, v in heavy.items()}
    ustart = {k: tuple((1 + rng.gauss(0, 0.1)) * u for u in v) for k, v in uij.items()}
    hs = {sc.label: sc.site for sc in true.scatterers() if sc.scattering_type == "H"}
    sxs = mr.placed(mr.parse(pseudo_ins(mr, start, hs, ustart, PSEUDO["osf"] * 1.02, 0.3)))
    hs = {sc.label: sc.site for sc in sxs.scatterers() if sc.scattering_type == "H"}
    with open(os.path.join(folder, "pseudo.ins"), "w") as f:
        f.write(pseudo_ins(mr, start, hs, ustart, PSEUDO["osf"] * 1.02, 0.3))
    return true, n


def make_inorganic(case, folder, name, fixed_z):
    xs = inorganic(case)
    set_types(xs)
    n = simulate(xs, case["law"], case["frac"], case["dmin"], case["osf"], case["seed"],
                 os.path.join(folder, name + ".hkl"))
    rng = random.Random(case["seed"] + 1)
    keep = [(lab, k) for lab, ks in fixed_z.items() for k in ks]
    start = moved(xs, rng, keep=keep)
    card = "TWIN" if case["law"] == (-1, 0, 0, 0, -1, 0, 0, 0, -1) else "TWIN " + " ".join(str(v) for v in case["law"])
    with open(os.path.join(folder, name + ".ins"), "w") as f:
        f.write(ins_text(case, start, fixed_z, 0.3, card, case["osf"] * 1.02))
    return xs, n, start, card


def obliquity(cell, law):
    """Angle between the direct row u with T u = u and the reciprocal vector h with T h = h."""
    uc = uctbx.unit_cell(cell)
    t = matrix.sqr(law)
    # the two-fold's axis: the eigenvector of eigenvalue 1 of T (indices) and of T^-1 transposed (rows)
    w, v = np.linalg.eig(np.array(t.elems, float).reshape(3, 3))
    h = np.real(v[:, np.argmin(abs(w - 1))])
    w2, v2 = np.linalg.eig(np.array(t.inverse().transpose().elems, float).reshape(3, 3))
    u = np.real(v2[:, np.argmin(abs(w2 - 1))])
    uc_cart = np.array(uc.orthogonalization_matrix()).reshape(3, 3) @ u
    g = np.array(uc.fractionalization_matrix()).reshape(3, 3).T @ h
    c = abs(uc_cart @ g) / np.linalg.norm(uc_cart) / np.linalg.norm(g)
    return math.degrees(math.acos(min(1.0, c)))


def main():
    summary = {}
    os.makedirs(OUT, exist_ok=True)
    # Merohedral: P 63, K's z fixed.
    folder = OUT
    true, n, start, card = make_inorganic(LIKSO4, folder, "mero", {"K1": (2,)})
    with open(os.path.join(folder, "mero_fixed.ins"), "w") as f:
        f.write(open(os.path.join(folder, "mero.ins")).read().replace("BASF 0.30000", "BASF 10.30000"))
    cases = [("merohedral", "mero", LIKSO4), ("merohedral", "mero_fixed", LIKSO4)]
    # Inversion: P 21 3.
    folder = OUT
    make_inorganic(NABRO3, folder, "inv", {})
    cases.append(("inversion", "inv", NABRO3))
    # Pseudo-merohedral: P 1 21/c 1.
    folder = OUT
    make_pseudo(folder)
    cases.append(("pseudomero", "pseudo", PSEUDO))
    for sub, name, case in cases:
        folder = OUT
        ins, hkl = os.path.join(folder, name + ".ins"), os.path.join(folder, name.split("_")[0] + ".hkl")
        results = {"ins": name + ".ins", "hkl": os.path.basename(hkl), "true_fraction": case["frac"],
                   "form_factors": "cctbx it1992, f' f'' of the DISP records", "refinements": {}}
        text = []
        for scheme in ("instab", "sigma"):
            r, xs, ls, fo_sq, tc = refine(ins, hkl, scheme, case["osf"] * 1.02)
            results["refinements"][scheme] = r
            text += table(r) + [""]
            if name == "pseudo" and scheme == "instab":
                results["obliquity_degrees"] = round(obliquity(PSEUDO_CELL, PSEUDO["law"]), 3)
                results["fc2_final"] = fc2_table(xs, fo_sq, PSEUDO["law"], tc.value, ls.scale_factor(),
                                                 list(ls.fc_sq.data()), "final model of smtbx (instab weights)",
                                                 os.path.join(folder, "pseudo_fc2.txt"))
                b0 = iotbx.shelx.parse_smtbx_refinement_model(filename=ins)
                set_types(b0.structure)
                results["fc2_start"] = fc2_table(b0.structure, fo_sq, PSEUDO["law"], 0.3, (PSEUDO["osf"] * 1.02) ** 2,
                                                 None, "start model of pseudo.ins as written (H as in the file), "
                                                 "BASF 0.3, k = FVAR^2, no refinement",
                                                 os.path.join(folder, "pseudo_fc2_start.txt"))
        with open(os.path.join(folder, name + "_smtbx.json"), "w") as f:
            json.dump(results, f, indent=1)
        with open(os.path.join(folder, name + "_smtbx.txt"), "w") as f:
            f.write("\n".join(text))
        summary[name] = {s: (r["twin_fraction"], r["twin_fraction_su"], r["R1_gt"], r["wR2_all"], r["GooF"])
                         for s, r in results["refinements"].items()}
        print(name, json.dumps(summary[name]))
        if name == "pseudo":
            print("obliquity", results["obliquity_degrees"], "fc2 final", results["fc2_final"])


if __name__ == "__main__":
    main()
