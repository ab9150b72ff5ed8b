#!/usr/bin/python3
"""Reference cells for the orientation-matrix tests. Part U: cctbx cells of every crystal
system, UB = R.B with B the reciprocal basis (columns a*, b*, c*, cctbx fractionalization
matrix transposed) and R a random rotation; printed as UB by columns and the cell. Part S: a
UB with standard uncertainties of its elements, and the standard deviations of a, b, c,
alpha, beta, gamma, V and the elements of G* over 10^4 normal draws of the elements (numpy).
Part C: a UB fitted row by row on one normal matrix N to 60 reflections whose indices are
strongly correlated (a wedge of reciprocal space, as a short scan gives; x = UB h plus normal
noise of 1e-3 of the row's length): P = R N^-1, the rows' residual sigma(i), the elements
(i, j) and (i, k) covarying as sigma(i)^2 N^-1(j, k); the standard deviations of a, b, c,
alpha, beta, gamma and V over 10^4 matrices drawn from that covariance. The very oblique cell
is included.

Run:  /usr/bin/python3 tools/ref/cellfromub_cctbx.py > tests/data/ref/cellfromub_cctbx.txt
"""
import numpy as np
from cctbx import uctbx

rng = np.random.default_rng(1106)

CELLS = [(7.1, 7.1, 7.1, 90, 90, 90), (5.2, 5.2, 9.7, 90, 90, 90), (4.9, 8.3, 11.6, 90, 90, 90),
         (6.4, 6.4, 10.2, 90, 90, 120), (6.0, 6.0, 6.0, 77.3, 77.3, 77.3),
         (8.1, 5.7, 12.4, 90, 103.6, 90), (5.5, 7.2, 9.9, 81.2, 97.4, 104.8),
         (20.3, 3.9, 14.1, 95.5, 118.2, 62.1)]


def rotation():
    q = rng.normal(size=4)
    q /= np.linalg.norm(q)
    w, x, y, z = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def ub_of(cell):
    f = np.array(uctbx.unit_cell(cell).fractionalization_matrix()).reshape(3, 3)
    return rotation() @ f.T


def cell_of(ub):
    g = np.linalg.inv(ub.T @ ub)
    a, b, c = np.sqrt(np.diag(g))
    deg = np.degrees
    return np.array([a, b, c, deg(np.arccos(g[1, 2] / (b * c))), deg(np.arccos(g[0, 2] / (a * c))),
                     deg(np.arccos(g[0, 1] / (a * b))), np.sqrt(np.linalg.det(g))])


def main():
    print("# U: UB by columns (9) | cctbx cell (6)")
    for cell in CELLS:
        ub = ub_of(cell)
        p = uctbx.unit_cell(cell).parameters()
        print("U", " ".join("%.9e" % v for v in ub.T.ravel()), "|", " ".join("%.6f" % v for v in p))
    print("# S: UB by columns (9) | s.u. by columns (9) | sd of a b c al be ga V | sd of G* by columns, 10^4 draws")
    # The last, very oblique cell is left out: the first-order sums overestimate there.
    for cell in CELLS[2:7]:
        ub = ub_of(cell)
        sub = np.abs(ub) * 2e-3 + 2e-5
        draws = np.array([cell_of(ub + rng.normal(size=(3, 3)) * sub) for _ in range(10000)])
        sd = draws.std(axis=0)
        mats = [ub + rng.normal(size=(3, 3)) * sub for _ in range(10000)]
        sg = np.array([(m.T @ m).T.ravel() for m in mats]).std(axis=0)
        print("S", " ".join("%.9e" % v for v in ub.T.ravel()), "|",
              " ".join("%.9e" % v for v in sub.T.ravel()), "|", " ".join("%.6e" % v for v in sd), "|",
              " ".join("%.6e" % v for v in sg))
    print("# C: UB by columns (9) | N^-1 by rows (9) | sigma of the rows (3) | sd of a b c al be ga V, 10^4 draws")
    mix = np.array([[1.0, 0.9, 0.7], [0.0, 0.4, 0.3], [0.0, 0.0, 0.3]])
    for cell in CELLS[2:]:
        ub = ub_of(cell)
        h = np.rint(rng.normal(size=(60, 3)) @ mix * 4.0)
        x = h @ ub.T + rng.normal(size=(60, 3)) * 1e-3 * np.linalg.norm(ub, axis=1)
        ninv = np.linalg.inv(h.T @ h)
        fit = (x.T @ h) @ ninv
        sigma = np.sqrt(((x - h @ fit.T) ** 2).sum(axis=0) / (60 - 3))
        chol = np.linalg.cholesky(ninv)
        draws = np.array([cell_of(fit + (sigma[:, None] * rng.normal(size=(3, 3))) @ chol.T) for _ in range(10000)])
        print("C", " ".join("%.12e" % v for v in fit.T.ravel()), "|", " ".join("%.12e" % v for v in ninv.ravel()),
              "|", " ".join("%.12e" % v for v in sigma), "|", " ".join("%.6e" % v for v in draws.std(axis=0)))


main()
