#!/usr/bin/python3
"""Reference of the two-vector change of modulation vectors: W for q1' = q1 + q2, q2' = q2
(coefficients c(j, i) of q(j) in q'(i) placed at W(3 + i, 3 + j), x' = W x), and the operators
W R W^-1 of the group {1, m_x exchanging q1 and q2}. Writes the 5 x 5 matrices by columns to
tests/data/datred/chngmodvec_ops.txt, and checks that each keeps q'(i) R3 = Gamma q' + M."""
import os

import numpy as np

q = np.array([[0.3, 0.2, 0.0], [-0.3, 0.2, 0.0]])
c = np.array([[1.0, 0.0], [1.0, 1.0]])  # c[j, i]: coefficient of q(j) in q'(i)
qn = c.T @ q
W = np.eye(5)
W[3:, 3:] = c.T
ops = [np.eye(5), np.eye(5)]
ops[1][0, 0] = -1
ops[1][3:, 3:] = [[0, 1], [1, 0]]
out = os.path.join(os.path.dirname(__file__), "../../tests/data/datred/chngmodvec_ops.txt")
with open(out, "w") as f:
    for r in ops:
        rn = W @ r @ np.linalg.inv(W)
        r3, m, g = rn[:3, :3], rn[3:, :3], rn[3:, 3:]
        assert np.allclose(qn @ r3, g @ qn + m)
        f.write(" ".join("%g" % x for x in rn.T.ravel()) + "\n")
