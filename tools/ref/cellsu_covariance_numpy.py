#!/usr/bin/python3
"""Cell s.u. from an orientation matrix with the covariance of its elements (numpy).

For each cell (the reciprocal basis of numpy's cell turned by a random rotation) 60 reflections
with correlated random indices (a wedge of reciprocal space, as a short scan gives) are 'observed' as x = UB h plus normal noise of 1e-3 of the row's
length, and UB is fitted row by row on one normal matrix N: P = R N^-1, the rows' residual
sigma(i), the covariance of the elements (i, j) and (i, k) sigma(i)^2 N^-1(j, k). Then 10^4
matrices are drawn from that covariance and the standard deviations of a, b, c, alpha, beta,
gamma and V over them are taken.
Line: "C" UB by columns (9) | N^-1 by rows (9) | sigma (3) | sd of a b c al be ga V.

Run:  /usr/bin/python3 tools/ref/cellsu_covariance_numpy.py > tests/data/ref/cellsu_covariance.txt
"""
import numpy as np

rng = np.random.default_rng(2912)

CELLS = [(4.9, 8.3, 11.6, 90, 90, 90), (6.4, 6.4, 10.2, 90, 90, 120), (8.1, 5.7, 12.4, 90, 103.6, 90),
         (5.5, 7.2, 9.9, 81.2, 97.4, 104.8), (20.3, 3.9, 14.1, 95.5, 118.2, 62.1)]


MIX = np.array([[1.0, 0.9, 0.7], [0.0, 0.4, 0.3], [0.0, 0.0, 0.3]])


def rotation():
    q = rng.normal(size=4)
    q /= np.linalg.norm(q)
    w, x, y, z = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def direct(cell):
    """Columns a, b, c of the direct basis, a along x, b in the x-y plane."""
    a, b, c, al, be, ga = cell
    al, be, ga = np.radians([al, be, ga])
    cx = c * np.cos(be)
    cy = c * (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)
    return np.array([[a, b * np.cos(ga), cx], [0, b * np.sin(ga), cy], [0, 0, np.sqrt(c * c - cx * cx - cy * cy)]])


def cell_of(ub):
    g = np.linalg.inv(ub.T @ ub)
    a, b, c = np.sqrt(np.diag(g))
    deg = np.degrees
    return np.array([a, b, c, deg(np.arccos(g[1, 2] / (b * c))), deg(np.arccos(g[0, 2] / (a * c))),
                     deg(np.arccos(g[0, 1] / (a * b))), np.sqrt(np.linalg.det(g))])


def main():
    print("# C: UB by columns (9) | N^-1 by rows (9) | sigma of the rows (3) | sd of a b c al be ga V, 10^4 draws")
    for cell in CELLS:
        ub = rotation() @ np.linalg.inv(direct(cell)).T
        # A wedge of reciprocal space: the indices are strongly correlated.
        h = np.rint(rng.normal(size=(60, 3)) @ MIX * 4.0)
        noise = 1e-3 * np.linalg.norm(ub, axis=1)
        x = h @ ub.T + rng.normal(size=(60, 3)) * noise
        n = h.T @ h
        ninv = np.linalg.inv(n)
        fit = (x.T @ h) @ ninv
        sigma = np.sqrt(((x - h @ fit.T) ** 2).sum(axis=0) / (60 - 3))
        draws = np.empty((10000, 7))
        chol = np.linalg.cholesky(ninv)
        for k in range(10000):
            m = fit + (sigma[:, None] * rng.normal(size=(3, 3))) @ chol.T
            draws[k] = cell_of(m)
        sd = draws.std(axis=0)
        print("C", " ".join("%.12e" % v for v in fit.T.ravel()), "|", " ".join("%.12e" % v for v in ninv.ravel()),
              "|", " ".join("%.12e" % v for v in sigma), "|", " ".join("%.6e" % v for v in sd))


main()
