#!/usr/bin/python3
"""A small organic structure with riding hydrogens, as SHELXL leaves it, and smtbx's refinement of
it with the same riding model.

The structure: 4-methylbenzyl alcohol, C8H10O, P 1 21/c 1, Z = 4, room temperature (TEMP 20), Mo
K-alpha.  The cell and the molecule's place come from the packing search of shelx_twins_packing.py
(start 11, cell lengths scaled by 1.04 to a usual organic density); the nine non-H atoms carry
ADPs of a rigid-body motion (T, L about the molecule's centre, screw terms none) plus internal
motion of the methyl C, the CH2 C and the O.  Hydrogens ride: four aromatic CH (AFIX 43), one CH2
(AFIX 23), one rotating methyl (AFIX 137), one rotating OH (AFIX 147), Uiso -1.2 / -1.5 of their
carbon or oxygen.  Their places are those smtbx computes for these AFIX codes from the non-H
atoms (SHELXL's room-temperature X-H: 0.93, 0.97, 0.96, 0.82 A).

The data (riding.hkl, HKLF 4, 3i4,2f8.2, one reflection per class to d = 0.77 A, 0 0 0 end
record): I = k |Fc|^2 of the true model by cctbx (it1992 form factors, the f' f'' of the DISP
records), k = 3.1^2, then Gaussian noise of variance sigma^2 + (0.02 I)^2 where the listed
sigma = sqrt(2 I + 16) is the counting part alone (seed 1210).

The model file (riding.res), written as SHELXL writes a .res: the true model with every non-H
coordinate moved by a random 0.03 A (rms per Cartesian axis, about 2-3 s.u.), every U scaled by a
random factor (rms 20 %), the methyl turned by +20 degrees and the OH by -25 degrees about their bonds,
the hydrogens placed again on the moved atoms, FVAR 3 % high.  Its REM lines give the R of
this start model at zero cycles with the file's weights.

smtbx refines riding.res against riding.hkl as read from the two files (iotbx's SHELX parser
builds the riding constraints from the AFIX codes and the -1.2 / -1.5 from the U fields):
scale, x y z and six U of every non-H atom, the torsions of the methyl and OH groups; the
riding H positions and Uiso follow.  On F^2, all reflections, no cut-off, until the largest
shift is below 1e-4 of its s.u.  Three weighting schemes, each from the same start:
  instab  w = 1/[sigma^2 + (2 u Fo^2)^2], u = 0.01 (sigma with an instability factor of 1 %)
  shelx   w = 1/[sigma^2 + (aP)^2 + bP], P = [max(Fo^2, 0) + 2 k Fc^2]/3, a = 0.02, b = 0 (WGHT)
  sigma   w = 1/sigma^2
Results: riding_smtbx.json (everything) and riding_smtbx.txt (a table per scheme).

Run: /usr/bin/python3 shelx_riding_smtbx.py
"""
import json
import math
import os
import random

import numpy as np
from cctbx import adptbx, crystal, miller, uctbx, xray
from cctbx.array_family import flex
from scitbx import matrix
import iotbx.shelx
from smtbx.refinement import constraints, least_squares
import smtbx.utils

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "mba in P2(1)/c"
CELL = (7.171, 11.138, 9.292, 90.0, 114.94, 90.0)
ZERR = (0.0006, 0.0007, 0.0008, 0.0, 0.006, 0.0)
WAVE = 0.71073
SFAC = ["C", "H", "O"]
DISP = {"C": (0.0033, 0.0016), "H": (0.0, 0.0), "O": (0.0106, 0.0060)}
UNIT = (32, 40, 4)
DMIN = 0.77
OSF = 3.1
INSTAB = 0.01
WGHT = (0.02, 0.0)
SEED = 1210
# The non-H atoms (x y z of the packing search), in the order of the file.
HEAVY = [
    ("O1", "O", (0.73100, 0.52379, 0.43950)),
    ("C1", "C", (0.52243, 0.34493, 0.33843)),
    ("C2", "C", (0.32279, 0.38253, 0.24465)),
    ("C3", "C", (0.15681, 0.31447, 0.23788)),
    ("C4", "C", (0.19047, 0.20882, 0.32489)),
    ("C5", "C", (0.39011, 0.17122, 0.41867)),
    ("C6", "C", (0.55609, 0.23928, 0.42544)),
    ("C7", "C", (0.70274, 0.41887, 0.34578)),
    ("C8", "C", (0.01017, 0.13488, 0.31753)),
]
# The hydrogen groups: parent, AFIX, names, rough places (the first H of a rotating group sets
# its torsion; the others are placed again by the riding model).
HGROUPS = {
    "O1": (147, -1.5, [("H1", (0.82979, 0.56173, 0.44099))]),
    "C2": (43, -1.2, [("H2", (0.30027, 0.45321, 0.18643))]),
    "C3": (43, -1.2, [("H3", (0.02324, 0.33962, 0.17513))]),
    "C5": (43, -1.2, [("H5", (0.41263, 0.10054, 0.47688))]),
    "C6": (43, -1.2, [("H6", (0.68966, 0.21413, 0.48818))]),
    "C7": (23, -1.2, [("H7A", (0.67982, 0.44337, 0.23944)), ("H7B", (0.82737, 0.37123, 0.39197))]),
    "C8": (137, -1.5, [("H8A", (0.05966, 0.06536, 0.38394)), ("H8B", (-0.07052, 0.11002, 0.21005)),
                       ("H8C", (-0.07328, 0.18226, 0.35393))]),
}
# Rigid-body motion: T (A^2) and L (rad^2) in the molecule's inertial frame (long axis, in-plane,
# normal), and the internal motion added to single atoms (isotropic part, part normal to the ring).
T_ISO, T_NORMAL = 0.034, 0.008
L_AXES = (0.0090, 0.0035, 0.0025)
INTERNAL = {"C8": (0.030, 0.030), "O1": (0.018, 0.020), "C7": (0.008, 0.006)}


def unit_cell():
    return uctbx.unit_cell(CELL)


def true_uij(uc):
    """U (cif convention, U11 U22 U33 U12 U13 U23) of every non-H atom from T, L and internal motion."""
    orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    xyz = np.array([orth @ np.array(x) for _, _, x in HEAVY])
    centre = xyz.mean(axis=0)
    r = xyz - centre
    w, v = np.linalg.eigh(r.T @ r)
    axes = v[:, ::-1]  # long axis first, normal to the ring last
    normal = axes[:, 2]
    lmat = axes @ np.diag(L_AXES) @ axes.T
    tmat = T_ISO * np.eye(3) + T_NORMAL * np.outer(normal, normal)
    out = {}
    for (name, _, _), p in zip(HEAVY, r):
        a = np.array([[0, p[2], -p[1]], [-p[2], 0, p[0]], [p[1], -p[0], 0]])
        u = tmat + a @ lmat @ a.T
        iso, nor = INTERNAL.get(name, (0.0, 0.0))
        u = u + iso * np.eye(3) + nor * np.outer(normal, normal)
        ucart = (u[0, 0], u[1, 1], u[2, 2], u[0, 1], u[0, 2], u[1, 2])
        out[name] = adptbx.u_cart_as_u_cif(uc, ucart)
    return out


def fmt_atom(name, sfac, x, occ, u):
    """An atom as SHELXL writes it in a .res (U11 U22 U33 U23 U13 U12 for an anisotropic one)."""
    head = "%-6s%d%12.6f%12.6f%12.6f%12.5f" % ((name, sfac) + tuple(x) + (occ,))
    if isinstance(u, float):
        return head + "%11.5f" % u
    u11, u22, u33, u12, u13, u23 = u
    return head + "%11.5f%11.5f =\n    %11.5f%11.5f%11.5f%11.5f" % (u11, u22, u33, u23, u13, u12)


def res_text(heavy, hsites, uij, osf, rem=None):
    """The model as SHELXL writes a .res: heavy {name: x}, hsites {name: x}, uij {name: U}."""
    sfac = {e: i + 1 for i, e in enumerate(SFAC)}
    lines = ["TITL %s" % TITLE,
             "CELL %8.5f %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f" % ((WAVE,) + CELL),
             "ZERR %8.2f %8.4f %8.4f %8.4f %8.3f %8.3f %8.3f" % ((4.0,) + ZERR),
             "LATT 1", "SYMM -X, 1/2+Y, 1/2-Z",
             "SFAC " + " ".join(SFAC)]
    lines += ["DISP $%s %.4f %.4f" % (e, DISP[e][0], DISP[e][1]) for e in SFAC]
    lines += ["UNIT " + " ".join(str(n) for n in UNIT),
              "TEMP 20", "L.S. 10", "BOND $H", "LIST 4", "FMAP 2", "PLAN 20", "ACTA", "CONF",
              "WGHT %11.6f %11.6f" % WGHT,
              "FVAR %10.5f" % osf, ""]
    for name, el, _ in HEAVY:
        lines.append(fmt_atom(name, sfac[el], heavy[name], 11.0, uij[name]))
        if name in HGROUPS:
            afix, k, hs = HGROUPS[name]
            lines.append("AFIX %3d" % afix)
            for hname, _ in hs:
                lines.append(fmt_atom(hname, sfac["H"], hsites[hname], 11.0, k))
            lines.append("AFIX   0")
    lines.append("HKLF 4")
    lines += ["", "", "", "", "REM  %s" % TITLE]
    if rem:
        lines += rem
    lines += ["", "END", "", "WGHT %11.4f %11.4f" % WGHT, ""]
    return "\n".join(lines) + "\n"


def parse(text):
    """iotbx's SHELX parser: the structure and its riding constraints."""
    import io
    return iotbx.shelx.parse_smtbx_refinement_model(file=io.StringIO(text))


def placed(builder):
    """The structure with the riding hydrogens placed (and their Uiso set) by smtbx."""
    xs = builder.structure
    rep = constraints.reparametrisation(structure=xs, constraints=builder.constraints,
                                        connectivity_table=smtbx.utils.connectivity_table(xs),
                                        temperature=builder.temperature_in_celsius)
    rep.linearise()
    rep.store()
    return xs


def set_types(xs):
    for sc in xs.scatterers():
        sc.fp, sc.fdp = DISP[sc.scattering_type]
        sc.flags.set_use_fp_fdp(True)
    xs.scattering_type_registry(table="it1992")


def rotate_group(uc, parent, anchor, sites, degrees):
    """Sites turned about the anchor-parent bond (fractional in, fractional out)."""
    o = matrix.col(uc.orthogonalize(parent))
    axis = (o - matrix.col(uc.orthogonalize(anchor))).normalize()
    r = axis.axis_and_angle_as_r3_rotation_matrix(degrees, deg=True)
    return [uc.fractionalize(tuple(o + r * (matrix.col(uc.orthogonalize(s)) - o))) for s in sites]


def read_hkl(path, sym):
    idx, i, s = flex.miller_index(), flex.double(), flex.double()
    for line in open(path):
        h = (int(line[0:4]), int(line[4:8]), int(line[8:12]))
        if h == (0, 0, 0):
            break
        idx.append(h)
        i.append(float(line[12:20]))
        s.append(float(line[20:28]))
    ms = miller.set(sym, idx, anomalous_flag=False)
    return miller.array(ms, data=i, sigmas=s).set_observation_type_xray_intensity()


def r_factors(fo2, sig, fc2, k, w):
    fo = [math.sqrt(v) if v > 0 else 0.0 for v in fo2]
    s = math.sqrt(k)
    gt = [j for j in range(len(fo2)) if fo2[j] > 2 * sig[j]]
    r1 = lambda idx: sum(abs(fo[j] - s * math.sqrt(fc2[j])) for j in idx) / sum(fo[j] for j in idx)
    num = sum(w[j] * (fo2[j] - k * fc2[j]) ** 2 for j in range(len(fo2)))
    wr2 = math.sqrt(num / sum(w[j] * fo2[j] ** 2 for j in range(len(fo2))))
    return r1(gt), len(gt), r1(range(len(fo2))), wr2, num


def shelx_w(fo2, sig, fc2, k):
    a, b = WGHT
    return [1 / (s * s + (a * p) ** 2 + b * p) for s, p in
            zip(sig, [(max(f, 0) + 2 * k * c) / 3 for f, c in zip(fo2, fc2)])]


def simulate():
    random.seed(SEED)
    uc = unit_cell()
    uij = true_uij(uc)
    heavy = {n: x for n, _, x in HEAVY}
    rough = {h: x for _, (_, _, hs) in HGROUPS.items() for h, x in hs}
    builder = parse(res_text(heavy, rough, uij, OSF))
    true = placed(builder)
    set_types(true)
    hsites = {sc.label: sc.site for sc in true.scatterers() if sc.scattering_type == "H"}
    ms = true.build_miller_set(anomalous_flag=False, d_min=DMIN).sort(by_value="packed_indices")
    fc2 = ms.structure_factors_from_scatterers(true, algorithm="direct").f_calc().norm().data()
    rows = []
    for h, f in zip(ms.indices(), fc2):
        i = OSF ** 2 * f
        sig = math.sqrt(2 * i + 16)
        obs = i + random.gauss(0.0, math.sqrt(sig * sig + (0.02 * i) ** 2))
        rows.append((h, obs, sig))
    with open(os.path.join(HERE, "riding.hkl"), "w") as out:
        for h, i, s in rows:
            out.write("%4d%4d%4d%8.2f%8.2f\n" % (h + (i, s)))
        out.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0.0, 0.0))
    # The start model: the true one moved a little.
    orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    frac = np.linalg.inv(orth)
    start = {}
    for n, _, x in HEAVY:
        d = np.array([random.gauss(0.0, 0.03) for _ in range(3)])
        start[n] = tuple(np.array(x) + frac @ d)
    ustart = {}
    for n, _, _ in HEAVY:
        f = 1.0 + random.gauss(0.0, 0.2)
        ustart[n] = tuple(f * v for v in uij[n])
    hstart = dict(hsites)
    for parent, anchor, deg in (("C8", "C4", 20.0), ("O1", "C7", -25.0)):
        names = [h for h, _ in HGROUPS[parent][2]]
        moved = rotate_group(uc, start[parent], start[anchor], [hsites[h] for h in names], deg)
        hstart.update(zip(names, moved))
    sb = parse(res_text(start, hstart, ustart, OSF * 1.03))
    sxs = placed(sb)
    hstart = {sc.label: sc.site for sc in sxs.scatterers() if sc.scattering_type == "H"}
    # Its R at zero cycles, with the file's weights and the scale of FVAR.
    set_types(sxs)
    fc2s = ms.structure_factors_from_scatterers(sxs, algorithm="direct").f_calc().norm().data()
    fo2 = [r[1] for r in rows]
    sig = [r[2] for r in rows]
    k = (OSF * 1.03) ** 2
    r1, ngt, r1all, wr2, num = r_factors(fo2, sig, list(fc2s), k, shelx_w(fo2, sig, list(fc2s), k))
    npar = 9 * 9 + 2 + 1
    rem = ["REM wR2 = %6.4f, GooF = S = %6.3f, Restrained GooF = %6.3f for all data"
           % (wr2, math.sqrt(num / (len(rows) - npar)), math.sqrt(num / (len(rows) - npar))),
           "REM R1 = %6.4f for %5d Fo > 4sig(Fo) and %6.4f for all %5d data" % (r1, ngt, r1all, len(rows)),
           "REM %5d parameters refined using %5d restraints" % (npar, 0)]
    with open(os.path.join(HERE, "riding.res"), "w") as out:
        out.write(res_text(start, hstart, ustart, OSF * 1.03, rem))
    return true, uij


def refine(scheme, keep=False):
    """smtbx from riding.res and riding.hkl with one weighting scheme (with keep, also the
    refined structure, the least-squares object and the covariance of the structure's parameters)."""
    builder = iotbx.shelx.parse_smtbx_refinement_model(filename=os.path.join(HERE, "riding.res"))
    xs = builder.structure
    set_types(xs)
    fo_sq = read_hkl(os.path.join(HERE, "riding.hkl"), xs.crystal_symmetry())
    if scheme == "instab":
        s = flex.sqrt(flex.pow2(fo_sq.sigmas()) + flex.pow2(2 * INSTAB * fo_sq.data()))
        obs_arr = fo_sq.customized_copy(sigmas=s)
        weighting = least_squares.sigma_weighting()
    elif scheme == "shelx":
        obs_arr = fo_sq
        weighting = least_squares.mainstream_shelx_weighting(a=WGHT[0], b=WGHT[1])
    else:
        obs_arr = fo_sq
        weighting = least_squares.sigma_weighting()
    for sc in xs.scatterers():
        if sc.scattering_type != "H":
            sc.flags.set_grad_site(True)
            sc.flags.set_grad_u_aniso(True)
    rep = constraints.reparametrisation(structure=xs, constraints=builder.constraints,
                                        connectivity_table=smtbx.utils.connectivity_table(xs),
                                        temperature=builder.temperature_in_celsius)
    ls = least_squares.crystallographic_ls(obs_arr.as_xray_observations(), rep, weighting_scheme=weighting,
                                           may_parallelise=False)
    ls.initial_scale_factor = (OSF * 1.03) ** 2
    cycles, largest = 0, None
    while cycles < 60:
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
    cov_ann = ls.covariance_matrix_and_annotations()
    var = dict(zip(cov_ann.annotations, cov_ann.diagonal()))
    uc = xs.unit_cell()
    rstar = uc.reciprocal_parameters()[:3]
    k = ls.scale_factor()
    fo2 = list(fo_sq.data())
    sig = list(fo_sq.sigmas())
    fc2 = list(ls.fc_sq.data())
    w = list(ls.weights)
    r1, ngt, r1all, wr2, num = r_factors(fo2, sig, fc2, k, w)
    nref = len(fo2)
    npar = rep.n_independents + 1
    atoms = []
    ueq = {sc.label: sc.u_iso_or_equiv(uc) for sc in xs.scatterers()}
    for sc in xs.scatterers():
        a = {"label": sc.label, "type": sc.scattering_type,
             "xyz": [round(v, 6) for v in sc.site],
             "xyz_su": [round(math.sqrt(max(var.get("%s.%s" % (sc.label, c), 0.0), 0.0)), 6) for c in "xyz"]}
        if sc.flags.use_u_aniso():
            ucif = adptbx.u_star_as_u_cif(uc, sc.u_star)
            pairs = ((0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2))
            names = ("u11", "u22", "u33", "u12", "u13", "u23")
            a["uij"] = [round(v, 6) for v in ucif]
            a["uij_su"] = [round(math.sqrt(max(var.get("%s.%s" % (sc.label, nm), 0.0), 0.0))
                                 / (rstar[i] * rstar[j]), 6) for nm, (i, j) in zip(names, pairs)]
            a["ueq"] = round(ueq[sc.label], 6)
        else:
            a["uiso"] = round(sc.u_iso, 6)
        atoms.append(a)
    # Riding geometry as refined.
    geo = {}
    byname = {sc.label: sc for sc in xs.scatterers()}
    for parent, (afix, kk, hs) in HGROUPS.items():
        p = matrix.col(uc.orthogonalize(byname[parent].site))
        for hname, _ in hs:
            h = byname[hname]
            geo[hname] = {"parent": parent, "afix": afix, "d_XH": round(abs(matrix.col(uc.orthogonalize(h.site)) - p), 4),
                          "uiso": round(h.u_iso, 6), "uiso_over_ueq_parent": round(h.u_iso / ueq[parent], 6)}
        if afix == 23:
            h1, h2 = (matrix.col(uc.orthogonalize(byname[n].site)) - p for n, _ in hs)
            x1 = matrix.col(uc.orthogonalize(byname["C1"].site)) - p
            x2 = matrix.col(uc.orthogonalize(byname["O1"].site)) - p
            geo["C7_angles"] = {"H7A-C7-H7B": round(h1.angle(h2, deg=True), 3),
                                "C1-C7-O1": round(x1.angle(x2, deg=True), 3)}
    result = {"weighting": {"instab": "w = 1/[sigma^2 + (2*0.01*Fo^2)^2]",
                          "shelx": "w = 1/[sigma^2 + (0.02P)^2 + 0P], P = [max(Fo^2,0) + 2kFc^2]/3",
                          "sigma": "w = 1/sigma^2"}[scheme],
            "cycles": cycles, "largest_shift_over_su_last_cycle": largest,
            "n_reflections": nref, "n_gt": ngt, "n_parameters_with_scale": npar,
            "scale_k_Fo2_over_Fc2": round(k, 6), "scale_sqrt_k": round(math.sqrt(k), 6),
            "R1_gt": round(r1, 5), "R1_all": round(r1all, 5), "wR2_all": round(wr2, 5),
            "GooF": round(math.sqrt(num / (nref - npar)), 4), "smtbx_goof": round(ls.goof(), 4),
            "smtbx_wR2": round(ls.wR2(), 5), "atoms": atoms, "riding": geo}
    if keep:
        jt = rep.jacobian_transpose_matching_grad_fc()
        return result, xs, ls, ls.covariance_matrix(jacobian_transpose=jt, normalised_by_goof=True), fo_sq
    return result


def contacts(xs):
    """The shortest distances between atoms of different molecules, by pair of elements, and the
    shortest O...O with its H...O."""
    uc = xs.unit_cell()
    orth = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    sc = xs.scatterers()
    own = np.array([orth @ np.array(a.site) for a in sc])
    best = {}
    hb = None
    for op in xs.space_group().all_ops():
        for t in [(i, j, k) for i in (-1, 0, 1, 2) for j in (-1, 0, 1, 2) for k in (-1, 0, 1, 2)]:
            if op.is_unit_mx() and t == (0, 0, 0):
                continue
            other = np.array([orth @ (np.array(op * a.site) + t) for a in sc])
            d = np.linalg.norm(own[:, None] - other[None], axis=2)
            for i in range(len(sc)):
                for j in range(len(sc)):
                    key = "...".join(sorted((sc[i].scattering_type, sc[j].scattering_type)))
                    if d[i, j] < best.get(key, (9.0,))[0]:
                        best[key] = (round(float(d[i, j]), 3), sc[i].label, sc[j].label)
            io = [a.label for a in sc].index("O1")
            ih = [a.label for a in sc].index("H1")
            if hb is None or d[io, io] < hb[0]:
                hb = (round(float(d[io, io]), 3), round(float(d[ih, io]), 3))
    return {"shortest": best, "O1...O1": hb[0], "H1...O1": hb[1]}


def table(name, r):
    out = ["# weighting %s: %s" % (name, r["weighting"]),
           "# cycles %d, reflections %d (Fo^2 > 2 sig: %d), parameters %d (scale included)"
           % (r["cycles"], r["n_reflections"], r["n_gt"], r["n_parameters_with_scale"]),
           "# k (Fo^2 = k Fc^2) %.6f  sqrt(k) %.6f  R1(gt) %.5f  R1(all) %.5f  wR2 %.5f  GooF %.4f"
           % (r["scale_k_Fo2_over_Fc2"], r["scale_sqrt_k"], r["R1_gt"], r["R1_all"], r["wR2_all"], r["GooF"]),
           "# atom  x y z  su(x) su(y) su(z)  U11 U22 U33 U12 U13 U23 (or Uiso)  their su"]
    for a in r["atoms"]:
        line = "%-4s %9.6f %9.6f %9.6f  %8.6f %8.6f %8.6f" % ((a["label"],) + tuple(a["xyz"]) + tuple(a["xyz_su"]))
        if "uij" in a:
            line += "  " + " ".join("%8.5f" % v for v in a["uij"]) + "  " + " ".join("%7.5f" % v for v in a["uij_su"])
        else:
            line += "  %8.5f" % a["uiso"]
        out.append(line)
    for h, g in r["riding"].items():
        if h.endswith("angles"):
            out.append("# %s" % " ".join("%s %.3f" % kv for kv in g.items()))
        else:
            out.append("# %-4s on %-3s AFIX %3d  d %.4f  Uiso %.5f = %.4f Ueq" % (h, g["parent"], g["afix"], g["d_XH"],
                                                                              g["uiso"], g["uiso_over_ueq_parent"]))
    return out


def main():
    true, uij = simulate()
    results = {"structure": "4-methylbenzyl alcohol C8H10O, P 1 21/c 1, Z = 4",
               "files": ["riding.res", "riding.hkl"],
               "form_factors": "cctbx it1992, f' f'' of the DISP records",
               "true_model": [{"label": sc.label, "xyz": [round(v, 6) for v in sc.site],
                               "u": [round(v, 6) for v in adptbx.u_star_as_u_cif(true.unit_cell(), sc.u_star)]
                               if sc.flags.use_u_aniso() else round(sc.u_iso, 6)} for sc in true.scatterers()],
               "contacts_true_model": contacts(true),
               "refinements": {}}
    text = []
    for scheme in ("instab", "shelx", "sigma"):
        r = refine(scheme)
        results["refinements"][scheme] = r
        text += table(scheme, r) + [""]
    with open(os.path.join(HERE, "riding_smtbx.json"), "w") as f:
        json.dump(results, f, indent=1)
    with open(os.path.join(HERE, "riding_smtbx.txt"), "w") as f:
        f.write("\n".join(text))
    print("\n".join(text))


if __name__ == "__main__":
    main()
