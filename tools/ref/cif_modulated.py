#!/usr/bin/python3
"""A (3+1)-dimensional structure written twice, its waves once as cosine and sine terms and
once as modulus and phase (phase in cycles, as cif_ms.dic gives it, and with the old names of
the displacive columns): tests/data/cif/modulated_cossin.cif and modulated_polar.cif, and in
modulated.ref the displacement of Fe1 at five t computed with numpy. Run from the repository
root with /usr/bin/python3."""
import math

import numpy as np

q = (0.0, 0.0, 0.3)
atoms = {"Fe1": (0.1, 0.2, 0.3), "O1": (0.3, 0.1, 0.2), "O2": (0.6, 0.7, 0.1), "O3": (0.45, 0.35, 0.8)}
# (atom, axis, wave, cos, sin)
displace = [("Fe1", "x", 1, 0.01, 0.02), ("Fe1", "z", 2, -0.005, 0.003), ("O1", "y", 1, 0.0, -0.012)]
occ = [("O1", 1, 0.1, 0.05)]
adp = [("Fe1", "U11", 1, 0.002, 0.001), ("Fe1", "U23", 1, -0.0005, 0.0)]


def polar(c, s):
    # c cos(2 pi x) + s sin(2 pi x) = A cos(2 pi (x + p)): c = A cos(2 pi p), s = -A sin(2 pi p)
    return math.hypot(c, s), math.atan2(-s, c) / (2 * math.pi)


def block(name, polarform):
    L = ["data_" + name, "_cell_length_a 5.0", "_cell_length_b 6.0", "_cell_length_c 7.0",
         "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
         "_cell_modulation_dimension 1", "loop_", "_cell_wave_vector_seq_id", "_cell_wave_vector_x",
         "_cell_wave_vector_y", "_cell_wave_vector_z", "1 0 0 %.4f" % q[2],
         "loop_", "_space_group_symop_ssg_id", "_space_group_symop_ssg_operation_algebraic",
         "1 x1,x2,x3,x4", "2 -x1,-x2,-x3,-x4",
         "loop_", "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y",
         "_atom_site_fract_z", "_atom_site_U_iso_or_equiv"]
    for a, x in atoms.items():
        L.append("%s %s %.4f %.4f %.4f 0.01" % (a, a[:-1], x[0], x[1], x[2]))
    L += ["loop_", "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
          "_atom_site_aniso_U_33", "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
          "Fe1 0.01 0.012 0.014 0 0 0.001"]
    L += ["loop_", "_atom_site_Fourier_wave_vector_seq_id", "_atom_site_Fourier_wave_vector_x",
          "_atom_site_Fourier_wave_vector_y", "_atom_site_Fourier_wave_vector_z",
          "1 0 0 %.4f" % q[2], "2 0 0 %.4f" % (2 * q[2])]
    if polarform:
        L += ["loop_", "_atom_site_displace_Fourier_atom_site_label", "_atom_site_displace_Fourier_axis",
              "_atom_site_displace_Fourier_wave_vector_seq_id", "_ATOM_SITE_DISPLACE_FOURIER_MODULUS",
              "_atom_site_displace_fourier_phase"]
        for a, ax, w, c, s in displace:
            m, p = polar(c, s)
            L.append("%s %s %d %.8f %.8f" % (a, ax, w, m, p))
    else:
        L += ["loop_", "_atom_site_displace_Fourier_atom_site_label", "_atom_site_displace_Fourier_axis",
              "_atom_site_displace_Fourier_wave_vector_seq_id", "_atom_site_displace_Fourier_param_cos",
              "_atom_site_displace_Fourier_param_sin"]
        for a, ax, w, c, s in displace:
            L.append("%s %s %d %.8f %.8f" % (a, ax, w, c, s))
    kind = ("modulus", "phase") if polarform else ("cos", "sin")
    L += ["loop_", "_atom_site_occ_Fourier_atom_site_label", "_atom_site_occ_Fourier_wave_vector_seq_id",
          "_atom_site_occ_Fourier_param_" + kind[0], "_atom_site_occ_Fourier_param_" + kind[1]]
    for a, w, c, s in occ:
        v = polar(c, s) if polarform else (c, s)
        L.append("%s %d %.8f %.8f" % (a, w, v[0], v[1]))
    L += ["loop_", "_atom_site_U_Fourier_atom_site_label", "_atom_site_U_Fourier_tens_elem",
          "_atom_site_U_Fourier_wave_vector_seq_id", "_atom_site_U_Fourier_param_" + kind[0],
          "_atom_site_U_Fourier_param_" + kind[1]]
    for a, e, w, c, s in adp:
        v = polar(c, s) if polarform else (c, s)
        L.append("%s %s %d %.8f %.8f" % (a, e, w, v[0], v[1]))
    L += ["loop_", "_atom_site_occ_special_func_atom_site_label", "_atom_site_occ_special_func_crenel_c",
          "_atom_site_occ_special_func_crenel_w", "O2 0.25 0.5",
          "loop_", "_atom_site_displace_special_func_atom_site_label",
          "_atom_site_displace_special_func_sawtooth_ax", "_atom_site_displace_special_func_sawtooth_ay",
          "_atom_site_displace_special_func_sawtooth_az", "_atom_site_displace_special_func_sawtooth_c",
          "_atom_site_displace_special_func_sawtooth_w", "O3 0.01 0 -0.02 0.5 1"]
    return L


for name, form in (("cossin", False), ("polar", True)):
    with open("tests/data/cif/modulated_%s.cif" % name, "w") as f:
        f.write("\n".join(block(name, form)) + "\n")

# u(x4) = sum_k S_k sin(2 pi n_k x4) + C_k cos(2 pi n_k x4), x4 = q.r + t, n_k of the wave vectors.
x40 = sum(a * b for a, b in zip(q, atoms["Fe1"]))
t = np.arange(5) * 0.2
x4 = x40 + t
u = np.zeros((5, 3))
for a, ax, w, c, s in displace:
    if a != "Fe1":
        continue
    i = "xyz".index(ax)
    u[:, i] += s * np.sin(2 * np.pi * w * x4) + c * np.cos(2 * np.pi * w * x4)
with open("tests/data/cif/modulated.ref", "w") as f:
    f.write("x40 %.8f\n" % x40)
    for row in u:
        f.write(" ".join("%.9f" % v for v in row) + "\n")
print("ok")
