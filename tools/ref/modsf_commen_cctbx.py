#!/usr/bin/python3
"""The (3+1) test structure tests/data/modsf/p21_3p1.txt made commensurate, q = c*/2, section
t0 = 1/4, against cctbx direct summation on its 3D supercell (a, b, 2c).

Every atom point of the section (x4 = q.(x + L) + t0, L = 0 and c) and every superspace image
of it is placed explicitly in the supercell (an image that falls into another section is moved
by c, which brings it back to t0), with its occupancy, displaced position, ADP and third-order
tensor at that point; cctbx sums them in P1 with neutron scattering lengths. The components
C111 of the third-order tensors are set to 0 in this model (the cctbx of the Debian package
ignores that component); the program's test zeroes them too.

The program's value is the average over the supercell cells and carries the section phase of
the superspace description: A + iB = exp(2 pi i m t0) F_supercell(h, k, 2l + m) / 2.

Written: tests/data/ref/modsf_commen_cctbx.txt, lines "h k l m A B" (program indices).
Run:  /usr/bin/python3 tools/ref/modsf_commen_cctbx.py
"""
import os
import sys

import numpy as np
from cctbx import anharmonic, crystal, miller, xray
from cctbx.array_family import flex

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modsf_numpy as ref  # noqa: E402  (the fixture reader and the modulation functions)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data",
                   "ref", "modsf_commen_cctbx.txt")
Q = np.array([0.0, 0.0, 0.5])
T0 = 0.25
NAMES = {9.45: "Fe", 5.803: "O", -3.73: "Mn"}
RANK3 = ref.RANK3


def main():
    model = ref.read_fixture()
    model["q"] = Q
    D = np.diag([1.0, 1.0, 0.5])  # supercell index H -> scattering vector D H
    scatterers = []
    for a in model["atoms"]:
        a["c3"][0, 0, 0] = 0.0
        for s, c in a["c3w"]:
            s[0, 0, 0] = c[0, 0, 0] = 0.0
        for L in (0, 1):
            x4 = np.array([Q @ (a["x"] + np.array([0, 0, L])) + T0])
            occ, u, beta, c3 = ref.atom_functions(a, x4)
            if a["crenel"] is not None or a["saw"] is not None:
                centre, width = a["crenel"] if a["crenel"] is not None else a["saw"][1:]
                if abs(ref.reduce_half(x4 - centre)[0]) > 0.5 * width:
                    continue
            y = a["x"] + np.array([0, 0, L]) + u[:, 0]
            X = np.concatenate([y, [x4[0] + Q @ u[:, 0]]])
            for R, t in model["ops"]:
                RE = R[:3, :3]
                Xi = R @ X + t
                yi = Xi[:3]
                # Into section t0: y4 - q.y must be t0 modulo 1; a c translation moves it by 1/2.
                off = (Xi[3] - Q @ yi - T0) % 1.0
                if abs(off - 0.5) < 1e-9:
                    yi = yi + np.array([0, 0, 1])
                elif min(off, 1 - off) > 1e-9:
                    raise SystemExit("image outside the section")
                b = D @ RE @ beta[0] @ RE.T @ D
                c = np.einsum("ia,jb,kc,abc->ijk", D @ RE, D @ RE, D @ RE, c3[0])
                site = (yi[0], yi[1], yi[2] / 2.0)
                sc = xray.scatterer(label="X%d" % len(scatterers), site=site,
                                    occupancy=a["ai"] * occ[0],
                                    scattering_type=NAMES[a["b"]])
                sc.u_star = tuple(x / (2 * np.pi ** 2) for x in
                                  (b[0, 0], b[1, 1], b[2, 2], b[0, 1], b[0, 2], b[1, 2]))
                sc.flags.set_use_u_aniso(True)
                sc.flags.set_use_u_iso(False)
                if np.any(c):
                    sc.anharmonic_adp = anharmonic.gram_charlier(
                        flex.double([1e-3 * c[i] for i in RANK3]), flex.double(15))
                    sc.flags.set_use_fp_fdp(False)
                scatterers.append(sc)
    sym = crystal.symmetry(unit_cell=(6.2, 7.1, 16.6, 90, 104, 90), space_group_symbol="P1")
    xs = xray.structure(crystal_symmetry=sym, scatterers=flex.xray_scatterer(scatterers))
    xs.scattering_type_registry(table="neutron")
    refl = [(h, k, l, m) for h in range(-2, 3) for k in range(0, 3) for l in range(-2, 3)
            for m in range(-3, 4)]
    sc_index = flex.miller_index([(h, k, 2 * l + m) for h, k, l, m in refl])
    ms = miller.set(sym, sc_index, anomalous_flag=True)
    f = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
    out = ["# commensurate p21_3p1.txt (q = c*/2, t0 = 1/4, C111 = 0): cctbx direct summation"]
    for H, F in zip(refl, f):
        v = np.exp(2j * np.pi * H[3] * T0) * F / 2.0
        out.append("%d %d %d %d %.8e %.8e" % (H + (v.real, v.imag)))
    with open(OUT, "w") as fo:
        fo.write("\n".join(out) + "\n")
    print("%d scatterers, %d reflections" % (len(scatterers), len(refl)))


if __name__ == "__main__":
    main()
