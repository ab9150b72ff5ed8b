#!/usr/bin/python3
"""Makes the example of one's own data in examples/own: a small P2_1/c structure as a SHELX
instruction file own.ins with its HKLF 4 file own.hkl, and the same structure as own.cif with
its Fo^2 loop.  The intensities are gemmi's |F|^2 of the true model (Waasmaier-Kirfel form
factors, isotropic U) with 2% noise from a fixed seed; the instruction file starts from
coordinates moved by up to 0.006 so that a refinement has work to do.  Prints the true model's
bond lengths, which a refinement should come back to."""
import math
import os
import random

import gemmi

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "examples", "own")

cell = (5.4300, 10.2000, 7.7500, 90.0, 98.250, 90.0)
wavelength = 0.71073
# label, element, x, y, z, Uiso
# A methanesulfonamide-like molecule without its hydrogen atoms: tetrahedral S, the shortest
# contact between molecules 2.91 A.
atoms = [
    ("S1", "S", 0.15000, 0.10000, 0.20000, 0.0180),
    ("O1", "O", 0.27873, 0.18082, 0.33484, 0.0250),
    ("O2", "O", 0.30132, 0.08235, 0.06554, 0.0260),
    ("N1", "N", -0.10775, 0.16959, 0.11993, 0.0220),
    ("C1", "C", 0.08677, -0.05339, 0.28732, 0.0230),
]
shift = [(0.004, -0.003, 0.005), (-0.005, 0.004, -0.002), (0.003, 0.005, -0.004), (-0.004, -0.002, 0.006),
         (0.006, -0.004, 0.003)]

st = gemmi.SmallStructure()
st.cell = gemmi.UnitCell(*cell)
st.spacegroup_hm = "P 1 21/c 1"
st.setup_cell_images()
for name, el, x, y, z, u in atoms:
    site = gemmi.SmallStructure.Site()
    site.label = name
    site.element = gemmi.Element(el)
    site.fract = gemmi.Fractional(x, y, z)
    site.occ = 1.0
    site.u_iso = u
    st.add_site(site)
sg = gemmi.SpaceGroup("P 1 21/c 1")
calc = gemmi.StructureFactorCalculatorX(st.cell)
dmin = 0.85
hmax = [int(st.cell.a / dmin) + 1, int(st.cell.b / dmin) + 1, int(st.cell.c / dmin) + 1]
asu = gemmi.ReciprocalAsu(sg)
ops = sg.operations()
rng = random.Random(20071108)
refl = []
for h in range(-hmax[0], hmax[0] + 1):
    for k in range(0, hmax[1] + 1):
        for l in range(-hmax[2], hmax[2] + 1):
            if (h, k, l) == (0, 0, 0) or st.cell.calculate_d([h, k, l]) < dmin:
                continue
            if not asu.is_in([h, k, l]) or ops.is_systematically_absent([h, k, l]):
                continue
            f = calc.calculate_sf_from_small_structure(st, [h, k, l])
            i = abs(f) ** 2
            sig = 0.02 * i + 0.5
            refl.append((h, k, l, max(i + rng.gauss(0.0, sig), -sig), sig))
scale = 0.1  # Fo^2 on the scale of a data set, not on the absolute one
with open(os.path.join(out, "own.hkl"), "w") as f:
    for h, k, l, i, s in refl:
        f.write("%4d%4d%4d%8.2f%8.2f\n" % (h, k, l, i * scale, s * scale))
    f.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0.0, 0.0))

sfac = ["C", "N", "O", "S"]
counts = {e: 4 * sum(1 for a in atoms if a[1] == e) for e in sfac}
with open(os.path.join(out, "own.ins"), "w") as f:
    f.write("TITL own in P2(1)/c\n")
    f.write("CELL %.5f %.4f %.4f %.4f %.3f %.3f %.3f\n" % ((wavelength,) + cell))
    f.write("ZERR 4 0.0006 0.0011 0.0008 0.000 0.012 0.000\n")
    f.write("LATT 1\nSYMM -X, 1/2+Y, 1/2-Z\n")
    f.write("SFAC " + " ".join(sfac) + "\n")
    f.write("UNIT " + " ".join(str(counts[e]) for e in sfac) + "\n")
    f.write("L.S. 4\nFMAP 2\nPLAN 5\nWGHT 0.1\nFVAR 0.3\n")
    for (name, el, x, y, z, u), d in zip(atoms, shift):
        f.write("%-4s %d %9.5f %9.5f %9.5f 11.00000 %7.5f\n"
                % (name, sfac.index(el) + 1, x + d[0], y + d[1], z + d[2], 0.02))
    f.write("HKLF 4\nEND\n")

with open(os.path.join(out, "own.cif"), "w") as f:
    f.write("data_own\n_cell_length_a %.4f\n_cell_length_b %.4f\n_cell_length_c %.4f\n" % cell[:3])
    f.write("_cell_angle_alpha %.3f\n_cell_angle_beta %.3f\n_cell_angle_gamma %.3f\n" % cell[3:])
    f.write("_diffrn_radiation_wavelength %.5f\n" % wavelength)
    f.write("_symmetry_space_group_name_H-M 'P 1 21/c 1'\n")
    f.write("loop_\n_symmetry_equiv_pos_as_xyz\n x,y,z\n -x,y+1/2,-z+1/2\n -x,-y,-z\n x,-y+1/2,z+1/2\n")
    f.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
            "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n")
    for (name, el, x, y, z, u), d in zip(atoms, shift):
        f.write("%s %s %.5f %.5f %.5f 0.0200 1\n" % (name, el, x + d[0], y + d[1], z + d[2]))
    f.write("loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
            "_refln_F_squared_sigma\n")
    for h, k, l, i, s in refl:
        f.write("%d %d %d %.2f %.2f\n" % (h, k, l, i * scale, s * scale))

print(len(refl), "reflections")
for a in range(len(atoms)):
    for b in range(a + 1, len(atoms)):
        pa = st.cell.orthogonalize(gemmi.Fractional(*atoms[a][2:5]))
        best = min(st.cell.find_nearest_image(pa, st.cell.orthogonalize(gemmi.Fractional(*atoms[b][2:5])),
                                              gemmi.Asu.Any).dist(), 99.0)
        if best < 2.9:
            print("%s-%s %.4f" % (atoms[a][0], atoms[b][0], best))

# The reflections of the NaCl example (examples/nacl/data.hkl, HKLF 4) for the README's first
# batch example, from the model of nacl.m40.
nacl = gemmi.SmallStructure()
nacl.cell = gemmi.UnitCell(5.6402, 5.6402, 5.6402, 90, 90, 90)
nacl.spacegroup_hm = "F m -3 m"
nacl.setup_cell_images()
for name, el, xyz, u in [("Na", "Na", (0, 0, 0), 0.0117), ("Cl", "Cl", (0.5, 0.5, 0.5), 0.0114)]:
    site = gemmi.SmallStructure.Site()
    site.label, site.element, site.fract, site.occ, site.u_iso = name, gemmi.Element(el), gemmi.Fractional(*xyz), 1.0, u
    nacl.add_site(site)
nsg = gemmi.SpaceGroup("F m -3 m")
nasu, nops = gemmi.ReciprocalAsu(nsg), nsg.operations()
ncalc = gemmi.StructureFactorCalculatorX(nacl.cell)
with open(os.path.join(top, "examples", "nacl", "data.hkl"), "w") as f:
    for h in range(0, 9):
        for k in range(0, 9):
            for l in range(0, 9):
                hkl = [h, k, l]
                if hkl == [0, 0, 0] or nacl.cell.calculate_d(hkl) < 0.7:
                    continue
                if not nasu.is_in(hkl) or nops.is_systematically_absent(hkl):
                    continue
                i = abs(ncalc.calculate_sf_from_small_structure(nacl, hkl)) ** 2 * 0.0002
                f.write("%4d%4d%4d%8.2f%8.2f\n" % (h, k, l, i, 0.02 * i + 0.05))
    f.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0.0, 0.0))
