#!/usr/bin/python3
"""A rigid molecule refined in a batch run: six model atoms, two positions with TLS, in
P 21 21 21, and its reflection data computed by cctbx.

The atoms of a position are x = ref + t + O^-1 R O (x_model - ref), R = Rz(phi) Rx(chi) Rz(psi)
in Cartesian axes (O the orthogonalisation matrix), with U = <u u^T>, u = t + lambda x r for
r = O (x_model - ref), rotated by R: the conventions of tools/ref/molecules_rigid.py. T, L and S
go to the file as fractional contravariant tensors times 2 pi^2, beside the betas of atoms; S is
traceless in Cartesian axes.

In tests/data/refine/rigidmol/: s.m50 (basic data with the IT1992 form factors of the element
table of refinewhole_cctbx.py), true.m40 (the model of the data, scale 1.2), start.m40 (each
angle moved by 1 degree, each translation by 0.01 A in a random direction, scale x 1.1, the keys
of the scale, the angles, translations, T, L and S set), s.m91 (I = scale^2 |F|^2 plus Gaussian noise of sigma(I) = sqrt((0.03 I)^2 +
5 I + 25), as in refinewhole_cctbx.py).

Run:  /usr/bin/python3 tools/ref/rigidmolecule_cctbx.py
"""
import math
import os

import numpy as np

from cctbx import crystal, miller, xray, adptbx
from cctbx.array_family import flex

from refinewhole_cctbx import m50, writem91

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DATA = os.path.join(TOP, "tests", "data", "refine", "rigidmol")

CELL = (9.1, 10.3, 11.7, 90, 90, 90)
SCALE = 1.2
DMIN = 0.75
SEED = 5807
REF = np.array([0.25, 0.30, 0.35])
# A puckered six-membered ring (Cartesian, A, about the reference point): type 1 C, 2 O, 3 N.
RING = [("C1", 1), ("C2", 1), ("C3", 1), ("N4", 3), ("C5", 1), ("O6", 2)]
# Angles (degrees) and translations (fractional) of the two positions, and their TLS in
# Cartesian axes: T (A^2), L (rad^2), S (A rad) as 11 22 33 12 13 23 and by rows.
POSITIONS = [
    ((12.0, 35.0, -20.0), (0.0, 0.0, 0.0),
     (0.020, 0.024, 0.018, 0.002, -0.001, 0.003), (0.0030, 0.0024, 0.0036, 0.0004, -0.0003, 0.0005),
     ((0.0004, 0.0002, -0.0001), (-0.0003, -0.0006, 0.0002), (0.0001, 0.0003, 0.0002))),
    ((-48.0, 72.0, 110.0), (0.45, 0.45, 0.30),
     (0.026, 0.019, 0.022, -0.002, 0.001, 0.001), (0.0026, 0.0034, 0.0022, -0.0005, 0.0002, 0.0003),
     ((-0.0002, 0.0003, 0.0002), (0.0001, 0.0005, -0.0004), (-0.0003, 0.0001, -0.0003))),
]
TWOPI2 = 2 * math.pi ** 2


def rx(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])


def rz(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


def sym(v):
    return np.array([[v[0], v[3], v[4]], [v[3], v[1], v[5]], [v[4], v[5], v[2]]])


def six(m):
    return [m[0, 0], m[1, 1], m[2, 2], m[0, 1], m[0, 2], m[1, 2]]


def ring():
    out = []
    for k in range(6):
        a = math.radians(60 * k)
        out.append(np.array([1.40 * math.cos(a), 1.40 * math.sin(a), 0.24 * (-1) ** k]))
    return out


def f96(v):
    return "%9.6f" % v


def values(vals, keys):
    lines = []
    for k in range(0, len(vals), 6):
        part = vals[k:k + 6]
        lines.append("".join(f96(v) for v in part) + " " * (6 + 9 * (6 - len(part))) +
                     "".join(str(x) for x in keys[k:k + 6]))
    return lines


def writem40(path, scale, model, positions, refined):
    key = 1 if refined else 0
    out = ["%5d%5d%5d%5d" % (0, 1, 0, 0), "%5d%5d" % (len(model), len(positions))]
    out += values([scale, 0, 0, 0, 0, 0], [1, 0, 0, 0, 0, 0])
    out.append(" 0.000000")
    out += values([0] * 6, [0] * 6)
    out += values([0] * 6, [0] * 6)
    out.append("%-8s%3d %-8s%7s%s" % ("Mol", 0, "1", "", "".join(f96(v) for v in REF)))
    for (name, t), x in zip(RING, model):
        out.append("%-8s%3d%3d    " % (name, t, 0) + "".join(f96(v) for v in (1.0,) + tuple(x)))
        out.append(f96(0) * 6 + " " * 6 + "0" * 10)
    for k, (ang, tr, T, L, S) in enumerate(positions):
        out.append("%-8s%3d%3d    %s%s000  0  0  0" % ("pos#%d" % (k + 1), 1, 0, f96(1.0), " " * 33))
        out.append("".join("%9.3f" % a for a in ang) + "".join(f96(v) for v in tr) + " " * 6 + "0" + str(key) * 6)
        out += values(T, [key] * 6)
        out += values(L, [key] * 6)
        out += values(S, [key] * 8 + [0])
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")


def main():
    rng = np.random.default_rng(SEED)
    sym_ = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 21 21 21")
    uc = sym_.unit_cell()
    O = np.array(uc.orthogonalization_matrix()).reshape(3, 3)
    Oi = np.linalg.inv(O)
    model = [tuple(round(v, 6) for v in REF + Oi @ r) for r in ring()]
    # The positions as written: fractional tensors times 2 pi^2, S traceless, six decimals.
    written = []
    for ang, tr, T, L, S in POSITIONS:
        Sc = np.array(S)
        Sc -= np.eye(3) * np.trace(Sc) / 3
        Tf = six(TWOPI2 * Oi @ sym(T) @ Oi.T)
        Lf = six(TWOPI2 * Oi @ sym(L) @ Oi.T)
        Sf = (TWOPI2 * Oi @ Sc @ Oi.T).T.flatten()  # by columns
        written.append((tuple(round(a, 3) for a in ang), tuple(round(v, 6) for v in tr),
                        [round(v, 6) for v in Tf], [round(v, 6) for v in Lf], [round(v, 6) for v in Sf]))
    # The atoms of the positions from the written values.
    scat = []
    for k, (ang, tr, Tf, Lf, Sf) in enumerate(written):
        a1, a2, a3 = (math.radians(a) for a in ang)
        R = rz(a1) @ rx(a2) @ rz(a3)
        Tc = O @ sym(Tf) @ O.T / TWOPI2
        Lc = O @ sym(Lf) @ O.T / TWOPI2
        Sc = O @ np.array(Sf).reshape(3, 3).T @ O.T / TWOPI2
        Sc -= np.eye(3) * np.trace(Sc) / 3  # as the program reads it
        C = np.block([[Tc, Sc], [Sc.T, Lc]])
        for (name, t), x in zip(RING, model):
            d = O @ (np.array(x) - REF)
            site = Oi @ (R @ d) + REF + np.array(tr)
            A = np.column_stack([np.cross(e, d) for e in np.eye(3)])
            P = np.hstack([np.eye(3), A])
            U = R @ (P @ C @ P.T) @ R.T
            assert min(np.linalg.eigvalsh(U)) > 0.005, name
            el = {1: "C", 2: "O", 3: "N"}[t]
            scat.append(xray.scatterer(label="%s%s" % (name, "ab"[k]), site=tuple(site),
                                       u=adptbx.u_cart_as_u_star(uc, tuple(six(U))), occupancy=1.0,
                                       scattering_type=el))
    sps = crystal.special_position_settings(sym_, min_distance_sym_equiv=0.0)
    xs = xray.structure(special_position_settings=sps, scatterers=flex.xray_scatterer(scat))
    xs.scattering_type_registry(table="it1992")
    # No contacts closer than 2.4 A between the molecules, symmetry images included.
    ops = sym_.space_group().all_ops()
    for i, a in enumerate(scat):
        for j, b in enumerate(scat):
            if i // 6 == j // 6 and i != j:
                continue
            for op in ops[1:] if i == j else ops:
                if i // 6 == j // 6 and op.is_unit_mx() and op.t().is_zero():
                    continue
                assert uc.mod_short_distance(a.site, op * b.site) > 2.4, (a.label, b.label)
    ms = miller.build_set(sym_, anomalous_flag=False, d_min=DMIN)
    fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
    noise = np.random.default_rng(SEED + 1)
    os.makedirs(DATA, exist_ok=True)
    writem91(os.path.join(DATA, "s.m91"), ms.indices(), [SCALE ** 2 * abs(f) ** 2 for f in fc], noise)
    m50(os.path.join(DATA, "s.m50"), "rigidmol", "P212121 19 3", sym_, CELL, False, False)
    writem40(os.path.join(DATA, "true.m40"), SCALE, model, written, False)
    start = []
    for ang, tr, Tf, Lf, Sf in written:
        da = rng.choice([-1.0, 1.0], 3)
        d = rng.normal(size=3)
        dt = Oi @ (d * 0.01 / np.linalg.norm(d))
        start.append((tuple(round(a + x, 3) for a, x in zip(ang, da)), tuple(round(v + x, 6) for v, x in zip(tr, dt)),
                      Tf, Lf, Sf))
    writem40(os.path.join(DATA, "start.m40"), round(1.1 * SCALE, 6), model, start, True)


if __name__ == "__main__":
    main()
