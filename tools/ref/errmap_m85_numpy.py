#!/usr/bin/python3
"""A small covariance file .m85 for the error-map input test, and numpy's Cholesky factor of
the submatrix of the selected parameters.
Model of the test: keys 1 and 2 refined before the atoms; three atoms of 10 parameters from
index 27040 on; refined atom parameters: atom 1 offsets 1-4, atom 2 offsets 1-2, atom 3
offsets 1-5 (13 refined parameters in all); atoms 1 and 3 are used by the map.
Equations: parameter (atom 2, offset 3) = 0.25 + 1.0 (atom 1, offset 1) - 0.5 (atom 3,
offset 2); parameter (atom 2, offset 4) with no terms.
Records as the refinement writes them (unformatted sequential, 4-byte length markers):
the number of equations; per equation (dependent index, constant, number of terms) and one
record (index, coefficient) per term; then row j of the lower triangle (j reals) per refined
parameter. Writes tests/data/contour/errmap.m85 and errmap_chol.txt (rows of L)."""
import struct
import sys

import numpy as np

FIRST = 27040
out = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour"


def record(data):
    return struct.pack("<i", len(data)) + data + struct.pack("<i", len(data))


rng = np.random.default_rng(85)
n = 13
a = rng.uniform(-1, 1, (n, n))
cov = (a @ a.T + n * np.eye(n)) * 1e-4
cov = cov.astype(np.float32)

eqs = [(FIRST + 10 + 2, 0.25, [(FIRST + 1, 1.0), (FIRST + 20 + 2, -0.5)]),
       (FIRST + 10 + 3, 9.0, [])]
b = record(struct.pack("<i", len(eqs)))
for dep, const, terms in eqs:
    b += record(struct.pack("<ifi", dep, const, len(terms)))
    for ind, coef in terms:
        b += record(struct.pack("<if", ind, coef))
for j in range(n):
    b += record(struct.pack("<%df" % (j + 1), *cov[j, : j + 1]))
open(out + "/errmap.m85", "wb").write(b)

# rows 1-2 precede the atoms; atom 1 rows 3-6, atom 2 rows 7-8, atom 3 rows 9-13
sel = [2, 3, 4, 5, 8, 9, 10, 11, 12]
sub = cov.astype(np.float64)[np.ix_(sel, sel)]
l = np.linalg.cholesky(sub)
lines = ["# numpy %s: rows of the Cholesky factor of the selected covariances" % np.__version__]
for i in range(len(sel)):
    lines.append(" ".join("%.9e" % v for v in l[i, : i + 1]))
open(out + "/errmap_chol.txt", "w").write("\n".join(lines) + "\n")
