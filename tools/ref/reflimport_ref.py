#!/usr/bin/python3
# Reflection files of several layouts made from a small P 1 21/c 1 model (gemmi structure
# factors), each in the setting of a transformed cell, and the .m95 values the import must give:
# indices in the structure's cell, I and sig(I), theta, data set and twin domain. Also an SXD
# file with its goniometer angles and UB matrix and the direction cosines computed by numpy.
# Writes tests/data/reflimport/*; run from the repository root.
import math
import os

import gemmi
import numpy as np

OUT = "tests/data/reflimport"
os.makedirs(OUT, exist_ok=True)
LAMBDA = 0.71073
cell = gemmi.UnitCell(7.1, 9.3, 11.2, 90, 104.5, 90)
st = gemmi.Structure()
st.cell = cell
st.spacegroup_hm = "P 1 21/c 1"
model = gemmi.Model("1")
chain = gemmi.Chain("A")
for name, el, pos in [("S1", "S", (0.12, 0.21, 0.33)), ("O1", "O", (0.31, 0.05, 0.18)), ("C1", "C", (0.42, 0.37, 0.11))]:
    res = gemmi.Residue()
    res.name = "MOL"
    a = gemmi.Atom()
    a.name = name
    a.element = gemmi.Element(el)
    a.pos = cell.orthogonalize(gemmi.Fractional(*pos))
    a.b_iso = 2.0
    a.occ = 1.0
    res.add_atom(a)
    chain.add_residue(res)
model.add_chain(chain)
st.add_model(model)
calc = gemmi.StructureFactorCalculatorX(cell)
sg = gemmi.SpaceGroup("P 1 21/c 1")

# File indices h and the matrix M with structure indices H = h M (row vector times matrix):
# the file's cell has a and c exchanged and b turned round.
M = np.array([[0, 0, 1], [0, -1, 0], [1, 0, 0]], dtype=float)
Minv = np.linalg.inv(M)
structure_hkl = [(1, 0, 0), (1, 1, 1), (2, 1, -1), (0, 2, 3), (-1, 3, 2), (3, 0, -2)]


def fcalc(hkl):
    return abs(calc.calculate_sf_from_model(st[0], list(hkl)))


def theta(hkl):
    d = cell.calculate_d(list(hkl))
    s = LAMBDA / (2 * d)
    return 89.0 if s >= 1 else math.degrees(math.asin(s))


rows = []  # (file h, structure H, F)
for H in structure_hkl:
    h = np.rint(np.array(H, float) @ Minv).astype(int)
    assert (h @ M == np.array(H)).all()
    rows.append((tuple(h), H, fcalc(H)))

expected = []


def add(kind, H, ri, rs, iset=1, itw=1):
    expected.append(f"{kind} {H[0]} {H[1]} {H[2]} {ri:.6e} {rs:.6e} {theta(H):.4f} {iset} {itw}")


def f_to_i(f, sf):
    return (f * f, 2 * sf * sf if sf >= f else 2 * f * sf)


def two(x):
    return float(f"{x:.2f}")


# Kind 1: (3i4,f9.1,f9.4), F and sig(F); one weak reflection with sig(F) >= F.
with open(f"{OUT}/kind1.m90", "w") as fh:
    for n, (h, H, F) in enumerate(rows):
        f = float(f"{F:.1f}")
        sf = float(f"{(f + 3.0 if n == 2 else 0.05 * f):.4f}")
        fh.write(f"{h[0]:4d}{h[1]:4d}{h[2]:4d}{f:9.1f}{sf:9.4f}\n")
        ri, rs = f_to_i(f, sf)
        add(1, H, ri, rs)
    fh.write(" 999   0   0      0.0   0.0000\n")

# Kinds 2, 3, 4, 8: (3i4,2f8.2); factor 10 for 2, 3, 8; 2 is on F. The data end at 0 0 0.
for kind, ext in [(2, "hkl"), (3, "hkl"), (4, "hkl"), (8, "hkl")]:
    with open(f"{OUT}/kind{kind}.{ext}", "w") as fh:
        for n, (h, H, F) in enumerate(rows):
            if kind == 2:
                v = two(F / 10)
                sv = two(v + 0.5 if n == 1 else 0.04 * v + 0.01)
                ri, rs = f_to_i(10 * v, 10 * sv)
            else:
                v = two(F * F / (10 if kind != 4 else 1) / 100)
                sv = two(0.03 * v + 0.05)
                factor = 10 if kind != 4 else 1
                ri, rs = factor * v, factor * sv
            fh.write(f"{h[0]:4d}{h[1]:4d}{h[2]:4d}{v:8.2f}{sv:8.2f}\n")
            add(kind, H, ri, rs)
        fh.write("   0   0   0    0.00    0.00\n")
        fh.write("   1   1   1  999.00    1.00\n")

# Kind 10: (3i4,2f8.2,i4), the batch number is the domain.
with open(f"{OUT}/kind10.hk5", "w") as fh:
    for n, (h, H, F) in enumerate(rows):
        v = two(F * F / 1000)
        sv = two(0.03 * v + 0.05)
        b = 1 + n % 2
        fh.write(f"{h[0]:4d}{h[1]:4d}{h[2]:4d}{v:8.2f}{sv:8.2f}{b:4d}\n")
        add(10, H, 10 * v, 10 * sv, 1, b)
    fh.write("   0   0   0    0.00    0.00   0\n")

# Kind 6: a general file on F with real indices, "(3f8.3,2f10.2)".
with open(f"{OUT}/kind6.hkl", "w") as fh:
    for n, (h, H, F) in enumerate(rows):
        f = two(F)
        sf = two(f + 1.0 if n == 0 else 0.02 * f + 0.1)
        fh.write(f"{h[0]:8.3f}{h[1]:8.3f}{h[2]:8.3f}{f:10.2f}{sf:10.2f}\n")
        ri, rs = f_to_i(f, sf)
        add(6, H, ri, rs)

# Kind 7: a general file on I, "( 3I4 , 2F8.2 )".
with open(f"{OUT}/kind7.hkl", "w") as fh:
    for n, (h, H, F) in enumerate(rows):
        v = two(F * F / 100)
        sv = two(0.03 * v + 0.05)
        fh.write(f"{h[0]:4d}{h[1]:4d}{h[2]:4d}{v:8.2f}{sv:8.2f}\n")
        add(7, H, v, sv)

# Free format (kind 7, "*"): minus signs written against the number before them.
with open(f"{OUT}/free.hkl", "w") as fh:
    for n, (h, H, F) in enumerate(rows):
        v = two(F * F / 100)
        sv = two(0.03 * v + 0.05)
        text = f"{h[0]}" + ("" if h[1] < 0 else " ") + f"{h[1]} {h[2]} {v} {sv}"
        fh.write(("\n" if n == 3 else "") + text + "\n")
        add(0, H, v, sv)

with open(f"{OUT}/expected.txt", "w") as fh:
    fh.write("\n".join(expected) + "\n")

# SXD: comment lines with the goniometer angles and the UB matrix, then data lines (3i4,2f10.2,i5,7f10.4): h, I, sig, run, r1..r7
# (wavelength, -, scale, path, -, azimuth and elevation of the diffracted beam in degrees).
phi, chi, omega = 12.0, 33.0, -47.0
# Numbers 4-6 of the matrix lines: the direct cell vectors in the instrument's frame (A).
ub = np.array([[0.5, -9.2, 1.1], [7.0, 0.4, -0.9], [0.3, 1.2, 10.8]])
B = np.zeros((3, 3))
B[:, 1] = -ub[0]
B[:, 0] = -ub[1]
B[:, 2] = ub[2]


def rz(t):
    t = math.radians(t)
    return np.array([[math.cos(t), -math.sin(t), 0], [math.sin(t), math.cos(t), 0], [0, 0, 1]])


def rx(t):
    t = math.radians(t)
    return np.array([[1, 0, 0], [0, math.cos(t), -math.sin(t)], [0, math.sin(t), math.cos(t)]])


R = rz(omega) @ rx(chi) @ rz(phi)
Mg = R @ np.linalg.inv(B)
rc = [cell.reciprocal().a, cell.reciprocal().b, cell.reciprocal().c]
sxd_expected = []
with open(f"{OUT}/run.int", "w") as fh:
    fh.write("# SXD integrated intensities\n")
    fh.write(f"# goniometer phi, chi, omega {phi} {chi} {omega}\n")
    fh.write("# UB and abc matrix\n")
    for i in range(3):
        fh.write("# " + " ".join(f"{x:.5f}" for x in [1.0, 2.0, 3.0] + list(ub[i])) + "\n")
    fh.write("(3i4,2f10.2,i5,7f10.4)\n")
    data = [((1, 1, 1), 120.5, 3.2, 3, 1.25, 0.8, 1.5, 0.31, 0.0, 35.0, 12.0),
            ((0, 2, 3), 80.25, 2.1, 3, 2.05, 0.0, 0.5, 0.27, 0.0, -120.0, -20.0),
            ((1, 0, 0), 10.0, 1.0, 1, 0.95, 0.0, 2.0, 0.2, 0.0, 150.0, 5.0)]
    for n, (hkl, ri, rs, run, r1, r2, r3, r4, r5, r6, r7) in enumerate(data):
        if n == 1:
            fh.write("   1   2   3 unobserved\n")
        fh.write(f"{hkl[0]:4d}{hkl[1]:4d}{hkl[2]:4d}{ri:10.2f}{rs:10.2f}{run:5d}"
                 + "".join(f"{x:10.4f}" for x in (r1, r2, r3, r4, r5, r6, r7)) + "\n")
        a, b = math.radians(r6 + 180), math.radians(r7)
        u = np.array([-1.0, 0, 0])
        s = np.array([math.cos(a) * math.cos(b), math.sin(a) * math.cos(b), math.sin(b)])
        d1, d2 = u @ Mg, s @ Mg
        cos = [d1[i] / rc[i] for i in range(3)] + [d2[i] / rc[i] for i in range(3)]
        sxd_expected.append(" ".join(str(x) for x in hkl) + f" {ri * r3:.6e} {rs * r3:.6e} {2 + run - 1} "
                            f"{r4} {r1} " + " ".join(f"{c:.6f}" for c in cos))
with open(f"{OUT}/sxd_expected.txt", "w") as fh:
    fh.write("\n".join(sxd_expected) + "\n")
