#!/usr/bin/python3
# Rigid-body references for the atoms of molecular positions: gemmi's cell metric and
# distances, positions rotated about the reference point in the Cartesian frame, and the
# displacement tensor of an atom from T, L, S as <u u^T> with u = t + lambda x r (numpy).
# S is <t lambda^T>; tensors are fractional (contravariant) and rotated in Cartesian axes.
# Writes tests/data/ref/molecules_rigid.txt.
import numpy as np
import gemmi

rng = np.random.default_rng(20261215)
cell = gemmi.UnitCell(7.1, 8.3, 9.2, 81.0, 97.0, 104.0)
M = np.array(cell.orth.mat.tolist())
Mi = np.linalg.inv(M)
atoms = np.array([[0.11, 0.22, 0.33], [0.25, 0.18, 0.41], [0.05, 0.37, 0.29], [0.19, 0.31, 0.12]])
ref = np.array([0.15, 0.27, 0.28])

def rx(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])
def ry(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])
def rz(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])

def sym(v):  # 11 22 33 12 13 23
    return np.array([[v[0], v[3], v[4]], [v[3], v[1], v[5]], [v[4], v[5], v[2]]])
def six(m):
    return [m[0, 0], m[1, 1], m[2, 2], m[0, 1], m[0, 2], m[1, 2]]

out = []
out.append("cell 7.1 8.3 9.2 81 97 104")
out.append("ref " + " ".join("%.6f" % x for x in ref))
for a in atoms:
    out.append("atom " + " ".join("%.6f" % x for x in a))
out.append("orth " + " ".join("%.10f" % x for x in M.T.flatten()))  # by columns
out.append("metric " + " ".join("%.10f" % x for x in np.array(cell.metric_tensor().as_mat33().tolist()).flatten()))
for i in range(len(atoms)):
    for j in range(i + 1, len(atoms)):
        d = cell.orthogonalize(gemmi.Fractional(*atoms[i])).dist(cell.orthogonalize(gemmi.Fractional(*atoms[j])))
        out.append("dist %d %d %.8f" % (i + 1, j + 1, d))

# T, L, S as a random covariance of (t, lambda) in Cartesian axes, given to the program in
# fractional components.
B = rng.normal(size=(6, 6)) * 0.05
C = B @ B.T
Tc, Sc, Lc = C[:3, :3], C[:3, 3:], C[3:, 3:]
Tf = Mi @ Tc @ Mi.T
Lf = Mi @ Lc @ Mi.T
Sf = Mi @ Sc @ Mi.T
out.append("T " + " ".join("%.10e" % x for x in six(Tf)))
out.append("L " + " ".join("%.10e" % x for x in six(Lf)))
out.append("S " + " ".join("%.10e" % x for x in Sf.T.flatten()))  # by columns

for case in range(6):
    ang = rng.uniform(-180, 180, 3)
    axial = case % 2
    sign = -1 if case == 5 else 1
    tr = rng.uniform(-0.5, 0.5, 3)
    a1, a2, a3 = np.radians(ang)
    Rc = rz(a1) @ (ry(a2) @ rx(a3) if axial else rx(a2) @ rz(a3)) * sign
    out.append("case %d %d %s %s" % (axial, sign, " ".join("%.6f" % x for x in ang),
                                      " ".join("%.6f" % x for x in tr)))
    for a in atoms:
        d = M @ (a - ref)
        x = Mi @ (Rc @ d) + ref + tr
        # u = t + lambda x r: the matrix that maps (t, lambda) to u.
        A = np.column_stack([np.cross(e, d) for e in np.eye(3)])
        P = np.hstack([np.eye(3), A])
        U = P @ C @ P.T
        Ur = Rc @ U @ Rc.T
        out.append("gen " + " ".join("%.8f" % v for v in x) + " " + " ".join("%.10e" % v for v in six(Ur)))
open("tests/data/ref/molecules_rigid.txt", "w").write("\n".join(out) + "\n")
