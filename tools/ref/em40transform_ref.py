#!/usr/bin/python3
"""Reference values for the transformation and expansion of atoms in the structure editor.

- p21n: P 1 21/c 1 to P 1 21/n 1 by cctbx change_of_basis_op("x-z,y+1/2,z"); positions and
  beta = 2 pi^2 U* of xray.structure.change_basis.
- comp: W T W^-1 and W t of a composite part (numpy).
- expand: images of one atom under two operators of P 1 21/c 1 (gemmi Op.apply_to_xyz) and
  their beta tensors R beta R^T (numpy).
- mod: a (3+1) atom with two harmonic position waves (wave vectors 1 and 2), a crenel atom
  and a saw-tooth atom under three superspace operators; for source internal coordinates
  x4 on a grid, the image's internal coordinate x4' = R_M x + R_I x4 + s_I and the image
  displacement R_E u(x4) (numpy); the crenel and saw-tooth intervals mapped the same way.
Lines "key values..."; written to tests/data/editm40/em40transform_ref.txt.
Run: /usr/bin/python3 tools/ref/em40transform_ref.py
"""
import os
import numpy as np
from cctbx import crystal, sgtbx, xray, adptbx
from cctbx.array_family import flex
import gemmi

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "editm40", "em40transform_ref.txt")
lines = []


def put(key, vals):
    lines.append(key + " " + " ".join("%.9g" % v for v in vals))


f32 = lambda a: np.asarray(a, dtype=np.float32).astype(float)

# P21/c -> P21/n.
cell = (7.1, 9.3, 11.2, 90, 115, 90)
sym = crystal.symmetry(unit_cell=cell, space_group_symbol="P 1 21/c 1")
atoms = [("O1", (0.12, 0.23, 0.34), 0.021, None),
         ("Fe1", (0.31, 0.07, 0.44), None, (0.011, 0.014, 0.018, 0.002, 0.004, -0.001)),
         ("C1", (0.66, 0.81, 0.05), None, (0.025, 0.019, 0.030, -0.003, 0.007, 0.002))]
scs = flex.xray_scatterer()
for name, x, uiso, ucart in atoms:
    x = tuple(f32(x))
    if uiso is not None:
        scs.append(xray.scatterer(label=name, site=x, u=float(f32([uiso])[0])))
    else:
        ustar = adptbx.u_cart_as_u_star(sym.unit_cell(), ucart)
        ustar = tuple(f32(ustar))
        scs.append(xray.scatterer(label=name, site=x, u=ustar))
xs = xray.structure(crystal_symmetry=sym, scatterers=scs)
cb = sgtbx.change_of_basis_op("x-z,y+1/2,z")
assert str(sym.space_group_info().change_basis(cb)) == "P 1 21/n 1"
put("p21n_rot", cb.c().r().as_double())  # row by row
put("p21n_shift", cb.c().t().as_double())
xt = xs.change_basis(cb)
for s, t in zip(xs.scatterers(), xt.scatterers()):
    if s.flags.use_u_aniso():
        put("p21n_src_aniso", list(s.site) + [2 * np.pi**2 * v for v in s.u_star])
        put("p21n_tgt_aniso", list(t.site) + [2 * np.pi**2 * v for v in t.u_star])
    else:
        put("p21n_src_iso", list(s.site) + [s.u_iso])
        put("p21n_tgt_iso", list(t.site) + [t.u_iso])

# Composite part: W T W^-1, W t.
W = np.array([[0, 0, 0, 1], [0, 1, 0, 0], [0, 0, 1, 0], [1, 0, 0, 0]], float)
T = np.array([[-1, 0, 0, 0], [0, 1, 0, 0], [0, 0, -1, 0], [0, 0, 0, -1]], float)
t = np.array([0, 0.5, 0, 0.5])
put("comp_w", W.flatten())
put("comp_t", T.flatten())
put("comp_shift", t)
put("comp_wtwi", (W @ T @ np.linalg.inv(W)).flatten())
put("comp_wt", W @ t)

# Expansion under operators of P21/c (gemmi).
src = f32((0.21, 0.13, 0.37))
beta = f32((0.004, 0.006, 0.003, 0.0004, 0.0011, -0.0002))
put("exp_src", list(src) + list(beta))
for xyz in ("-x,y+1/2,-z+1/2", "-x,-y,-z"):
    op = gemmi.Op(xyz)
    R = np.array(op.rot, float) / gemmi.Op.DEN
    tr = np.array(op.tran, float) / gemmi.Op.DEN
    img = op.apply_to_xyz(list(src))
    B = np.array([[beta[0], beta[3], beta[4]], [beta[3], beta[1], beta[5]], [beta[4], beta[5], beta[2]]])
    Bt = R @ B @ R.T
    put("exp_op", list(R.flatten()) + list(tr))
    put("exp_img", list(img) + [Bt[0, 0], Bt[1, 1], Bt[2, 2], Bt[0, 1], Bt[0, 2], Bt[1, 2]])

# (3+1) atoms under superspace operators (4 x 4 row by row, shift of 4).
ops = [(np.array([[-1, 0, 0, 0], [0, 1, 0, 0], [0, 0, -1, 0], [0, 0, 0, -1]], float), np.array([0, 0.5, 0, 0.5])),
       (np.array([[-1, 0, 0, 0], [0, -1, 0, 0], [0, 0, -1, 0], [0, 0, 0, -1]], float), np.array([0, 0, 0, 0])),
       (np.array([[1, 0, 0, 0], [0, -1, 0, 0], [0, 0, 1, 0], [1, 0, 0, 1]], float), np.array([0, 0.5, 0, 0.25]))]
kw = [1, 2]
xm = f32((0.17, 0.29, 0.41))
ps = f32([[0.011, -0.020, 0.007], [0.004, 0.003, -0.006]])  # sine amplitudes of waves 1, 2
pc = f32([[-0.015, 0.009, 0.012], [0.002, -0.005, 0.001]])
put("mod_atom", list(xm) + list(ps.flatten()) + list(pc.flatten()))
cren = (0.25, 0.5)
saw_x = f32((0.52, 0.11, 0.77))
saw_a = f32((0.03, -0.02, 0.05))
saw = (0.6, 0.4)
put("mod_saw", list(saw_x) + list(saw_a) + list(saw))
grid = np.arange(10) / 10.0 + 0.03
sawgrid = saw[0] + saw[1] * np.array([-0.4, -0.1, 0.2, 0.45])


def u(x4):
    return sum(ps[n] * np.sin(2 * np.pi * kw[n] * x4) + pc[n] * np.cos(2 * np.pi * kw[n] * x4) for n in range(2))


for R, s in ops:
    RE, RM, RI = R[:3, :3], R[3, :3], R[3, 3]
    put("mod_op", list(R.flatten()) + list(s))
    vals = []
    for x4 in grid:
        x4p = RM @ xm + RI * x4 + s[3]
        vals += [x4p] + list(RE @ u(x4))
    put("mod_img", vals)
    c = (RM @ xm + RI * cren[0] + s[3]) % 1.0
    put("mod_crenel", [c, cren[1]])
    c = (RM @ saw_x + RI * saw[0] + s[3]) % 1.0
    vals = [c, saw[1]]
    for x4 in sawgrid:
        x4p = RM @ saw_x + RI * x4 + s[3]
        vals += [x4p] + list(RE @ (saw_a * 2 * (x4 - saw[0]) / saw[1]))
    put("mod_sawimg", vals)

with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")

# The central atom C1 of tests/data/dist/p21c under operator 2 of P 1 21/c 1 (gemmi).
with open(out, "a") as f:
    img = gemmi.Op("-x,y+1/2,-z+1/2").apply_to_xyz([0.11, 0.23, 0.37])
    f.write("dist_centre " + " ".join("%.9g" % v for v in img) + "\n")
