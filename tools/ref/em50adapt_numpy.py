#!/usr/bin/python3
# Operators carried from three to four dimensions: for each 3 x 3 rotation R and modulation
# vector q the internal row (-g, e) with e q - R^T q = g integral, e tried as -1, 0, 1; an
# operator without one is dropped. Writes tests/data/ref/em50adapt_numpy.txt: per case the
# kept operators, each as its 16 matrix elements by rows.
import numpy as np

cases = {
    # P2/m, unique axis b, every operator listed.
    "p2m": ([0.0, 0.0, 0.3], [np.diag([1, 1, 1]), np.diag([-1, 1, -1]), np.diag([-1, -1, -1]), np.diag([1, -1, 1])]),
    # The proper operators of P4/m: the four-folds do not keep q in the a-b plane.
    "p4m": ([0.3, 0.1, 0.0], [np.diag([1, 1, 1]), np.array([[0, -1, 0], [1, 0, 0], [0, 0, 1]]), np.diag([-1, -1, 1]),
                              np.array([[0, 1, 0], [-1, 0, 0], [0, 0, 1]])]),
    # A commensurate q: 2q is a lattice vector, so e = -1 comes first for the identity.
    "half": ([0.0, 0.0, 0.5], [np.diag([1, 1, 1])]),
}
out = []
for name, (q, ops) in cases.items():
    q = np.array(q)
    out.append("case " + name)
    for R in ops:
        s = R.T @ q
        for e in (-1, 0, 1):
            w = e * q - s
            g = np.rint(w)
            if np.all(np.abs(w - g) <= 0.0005):
                M = np.eye(4, dtype=int)
                M[:3, :3] = R
                M[3, :3] = -g.astype(int)
                M[3, 3] = e
                out.append("op " + " ".join(str(int(x)) for x in M.flatten()))
                break
open("tests/data/ref/em50adapt_numpy.txt", "w").write("\n".join(out) + "\n")
