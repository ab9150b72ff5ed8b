#!/usr/bin/python3
"""A split site refined elsewhere: tests/data/shelx/splitsite/s.ins and s.hkl, and the model
smtbx refines from them (tests/data/shelx/splitsite/smtbx.txt).

The structure: P 1 21/n 1 with seven anisotropic atoms and one site shared by Cl3 and Br3
(EXYZ, each its own Uiso, occupancies 21.0 / -21.0 on free variable 2, true 0.62 / 0.38).
The coordinates of C1 are fixed with +10 at their true values.  Intensities from cctbx's
structure factors (it1992 form factors, the f' f'' of the file's DISP records) with Gaussian
noise, sigma(I) = sqrt(4 I + (0.01 I)^2) + 2, one reflection per class out to d = 0.75 A,
written as SHELX writes HKLF 4 (3i4,2f8.2).  The start model of the .ins is the true one
shifted by up to 0.001 in the coordinates and 3 % in the U, occupancy 0.6, as a refinement
elsewhere leaves it.

smtbx refines from the .ins as written: scale, sites (Cl3 and Br3 one site, C1 fixed), U,
the occupancy of Cl3 with Br3 = 1 - Cl3, on F^2 with weights 1/sigma'^2 where
sigma'^2 = sigma^2 + (2 u I)^2, u = 0.01 (the instability factor of 1 %), until the largest
shift is below 0.001 s.u.  smtbx.txt: per atom the name, x y z, their s.u., occupancy and its
s.u., and U (Uiso or U11 U22 U33 U12 U13 U23) with their s.u.; the line "wR2" and "R1all".

Run: /usr/bin/python3 tools/ref/shelx_splitsite_smtbx.py
"""
import math
import os
import random

from cctbx import adptbx, crystal, miller, xray
from cctbx.array_family import flex
from scitbx.lstbx import normal_eqns_solving
from smtbx.refinement import constraints, least_squares
from smtbx.refinement.constraints import occupancy, site
import smtbx.utils

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(TOP, "tests", "data", "shelx", "splitsite")
CELL = (7.512, 9.307, 10.866, 90.0, 103.42, 90.0)
SFAC = ["S", "O", "N", "C", "Cl", "Br"]
DISP = {"S": (0.1246, 0.1234), "O": (0.0106, 0.0060), "N": (0.0061, 0.0033), "C": (0.0033, 0.0016),
        "Cl": (0.1484, 0.1585), "Br": (-0.2901, 2.4595)}
UNSTAB = 0.01
# name, type, x y z, U11 U22 U33 U23 U13 U12 (SHELX order) or Uiso
TRUE = [
    ("S1", "S", (0.21350, 0.11420, 0.30810), (0.0310, 0.0280, 0.0350, 0.0021, 0.0065, -0.0018)),
    ("O1", "O", (0.36920, 0.20650, 0.27340), (0.0410, 0.0450, 0.0520, 0.0080, 0.0150, -0.0060)),
    ("O2", "O", (0.05410, 0.19830, 0.33570), (0.0380, 0.0520, 0.0490, -0.0040, 0.0110, 0.0090)),
    ("N1", "N", (0.27780, 0.00860, 0.43520), (0.0330, 0.0360, 0.0310, 0.0030, 0.0040, 0.0020)),
    ("C1", "C", (0.14230, -0.01340, 0.15820), (0.0360, 0.0330, 0.0370, -0.0050, 0.0090, 0.0010)),
    ("C2", "C", (0.28550, -0.09720, 0.10930), (0.0420, 0.0390, 0.0440, -0.0070, 0.0130, 0.0050)),
    ("Cl3", "Cl", (0.42480, -0.01550, 0.06180), 0.0450),
    ("Br3", "Br", (0.42480, -0.01550, 0.06180), 0.0380),
    ("C4", "C", (0.44130, 0.08640, 0.47690), (0.0400, 0.0420, 0.0350, 0.0010, 0.0020, -0.0030)),
]
OCC3 = 0.62


def shelx_u_to_cif(u):
    u11, u22, u33, u23, u13, u12 = u
    return (u11, u22, u33, u12, u13, u23)


def structure(sym, atoms, occ3):
    uc = sym.unit_cell()
    scat = []
    for name, el, x, u in atoms:
        occ = occ3 if name == "Cl3" else (1 - occ3 if name == "Br3" else 1.0)
        if isinstance(u, tuple):
            sc = xray.scatterer(label=name, site=x, u=adptbx.u_cif_as_u_star(uc, shelx_u_to_cif(u)),
                                occupancy=occ, scattering_type=el)
        else:
            sc = xray.scatterer(label=name, site=x, u=u, occupancy=occ, scattering_type=el)
        sc.fp, sc.fdp = DISP[el]
        sc.flags.set_use_fp_fdp(True)
        scat.append(sc)
    xs = xray.structure(crystal.special_position_settings(sym), flex.xray_scatterer(scat))
    xs.scattering_type_registry(table="it1992")
    return xs


def fmt(v):
    return "%.5f" % v


def main():
    random.seed(1209)
    os.makedirs(OUT, exist_ok=True)
    sym = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 1 21/n 1")
    truth = structure(sym, TRUE, OCC3)
    ms = miller.build_set(sym, anomalous_flag=False, d_min=0.75)
    f2 = ms.structure_factors_from_scatterers(truth, algorithm="direct").f_calc().intensities()
    k = 40.0 / max(f2.data()) * 2000.0
    hkl = []
    for h, v in zip(f2.indices(), f2.data()):
        i = k * v
        s = math.sqrt(4 * i + (0.01 * i) ** 2) + 2.0
        hkl.append((h, i + random.gauss(0, s), s))
    with open(os.path.join(OUT, "s.hkl"), "w") as f:
        for h, i, s in hkl:
            f.write("%4d%4d%4d%8.2f%8.2f\n" % (h[0], h[1], h[2], i, s))
        f.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0, 0))
    # The start model.
    start = []
    for name, el, x, u in TRUE:
        if name == "C1":
            xs0 = x
        elif name == "Br3":
            xs0 = start[-1][2]
        else:
            xs0 = tuple(round(c + random.uniform(-0.001, 0.001), 5) for c in x)
        if isinstance(u, tuple):
            u0 = tuple(round(c * random.uniform(0.97, 1.03), 5) for c in u)
        else:
            u0 = round(u * random.uniform(0.97, 1.03), 5)
        start.append((name, el, xs0, u0))
    fvar = math.sqrt(k)
    lines = ["TITL split site of Cl3 and Br3 in P21/n",
             "CELL 0.71073 %.3f %.3f %.3f %.2f %.2f %.2f" % CELL,
             "ZERR 4 0.001 0.001 0.001 0 0.01 0",
             "LATT 1", "SYMM 1/2-X,1/2+Y,1/2-Z", "SFAC " + " ".join(SFAC)]
    for el in SFAC:
        lines.append("DISP $%s %.4f %.4f" % ((el,) + DISP[el]))
    lines += ["UNIT 4 8 4 12 2 2", "TEMP -123", "L.S. 10", "WGHT 0.1", "FMAP 2", "PLAN 20",
              "EXYZ Cl3 Br3", "FVAR %.5f 0.60000" % fvar]
    for name, el, x, u in start:
        t = SFAC.index(el) + 1
        xyz = [fmt(10 + c if name == "C1" else c) for c in x]
        occ = "21.00000" if name == "Cl3" else ("-21.00000" if name == "Br3" else "11.00000")
        if isinstance(u, tuple):
            lines.append("%-4s %d %s %s %s %s %s %s =" % (name, t, xyz[0], xyz[1], xyz[2], occ, fmt(u[0]), fmt(u[1])))
            lines.append("    %s %s %s %s" % tuple(fmt(c) for c in u[2:]))
        else:
            lines.append("%-4s %d %s %s %s %s %s" % (name, t, xyz[0], xyz[1], xyz[2], occ, fmt(u)))
    lines += ["HKLF 4", "END"]
    with open(os.path.join(OUT, "s.ins"), "w") as f:
        f.write("\n".join(lines) + "\n")

    # smtbx from the file as written.
    xs = structure(sym, start, 0.6)
    names = [sc.label for sc in xs.scatterers()]
    for sc in xs.scatterers():
        sc.flags.set_grad_site(sc.label != "C1")
        if sc.flags.use_u_aniso():
            sc.flags.set_grad_u_aniso(True)
        else:
            sc.flags.set_grad_u_iso(True)
        sc.flags.set_grad_occupancy(sc.label == "Cl3")
    ic3, in3 = names.index("Cl3"), names.index("Br3")
    cons = [site.shared_site([ic3, in3]),
            occupancy.occupancy_pair_affine_constraint((ic3, in3), ((1.0, 1.0), 1.0))]
    idx, i, s = flex.miller_index(), flex.double(), flex.double()
    for h, v, e in hkl:
        idx.append(h)
        # as written in the file
        v, e = float("%.2f" % v), float("%.2f" % e)
        i.append(v)
        s.append(math.sqrt(e * e + (2 * UNSTAB * v) ** 2))
    fo_sq = miller.array(miller.set(sym, idx, anomalous_flag=False), data=i,
                         sigmas=s).set_observation_type_xray_intensity()
    rep = constraints.reparametrisation(structure=xs, constraints=cons,
                                        connectivity_table=smtbx.utils.connectivity_table(xs))
    ls = least_squares.crystallographic_ls(fo_sq.as_xray_observations(), rep,
                                           weighting_scheme=least_squares.sigma_weighting())
    # Levenberg-Marquardt to the minimum: the site's two Uiso and the occupancy correlate
    # strongly, and plain Gauss-Newton steps swing about it.
    it = normal_eqns_solving.levenberg_marquardt_iterations(ls, n_max_iterations=200, gradient_threshold=1e-10,
                                                           step_threshold=1e-10)
    cycle = it.n_iterations - 1
    ls.build_up()
    cov = ls.covariance_matrix_and_annotations()
    uc = sym.unit_cell()
    out = ["# smtbx from s.ins and s.hkl: name x y z sx sy sz occ socc U... sU...; %d cycles" % (cycle + 1)]
    ann = cov.annotations

    def su(label):
        if label not in ann:
            return 0.0
        return math.sqrt(max(cov.variance_of(label), 0.0))

    for sc in xs.scatterers():
        xyz = list(sc.site)
        sxyz = [su("%s.%s" % (sc.label, c)) for c in "xyz"]
        occ = sc.occupancy
        socc = su("%s.occ" % sc.label)
        if sc.flags.use_u_aniso():
            u = adptbx.u_star_as_u_cif(uc, sc.u_star)
            cart = [su("%s.%s" % (sc.label, c)) for c in ("u11", "u22", "u33", "u12", "u13", "u23")]
            uu = list(u)
            # s.u. of U_cif from those of u_star (diagonal scaling)
            rs = uc.reciprocal_parameters()[:3]
            fac = [rs[0] ** 2, rs[1] ** 2, rs[2] ** 2, rs[0] * rs[1], rs[0] * rs[2], rs[1] * rs[2]]
            su_u = [c / f for c, f in zip(cart, fac)]
        else:
            uu = [sc.u_iso]
            su_u = [su("%s.uiso" % sc.label)]
        out.append(" ".join([sc.label] + ["%.6f" % v for v in xyz] + ["%.6f" % v for v in sxyz] +
                            ["%.6f %.6f" % (occ, socc)] + ["%.6f" % v for v in uu] + ["%.6f" % v for v in su_u]))
    out.append("wR2 %.5f" % ls.wR2())
    out.append("R1all %.5f" % ls.r1_factor()[0])
    with open(os.path.join(OUT, "smtbx.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out))


if __name__ == "__main__":
    main()
