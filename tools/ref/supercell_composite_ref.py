#!/usr/bin/python3
# Reference of the composite supercell test (fixture tests/data/main/comp2c): part 1 has the
# cell 5 x 5 x 3 and q = 0.6 c*, part 2 the c axis 5 (c2* = q) and the supercell is 5 x 5 x 15
# ("commen 1 1 5"). Every copy is placed in Cartesian space from its own part's axes and then
# expressed in the supercell, so the route does not go through the W matrix of the program:
# r = X1 a + X2 b + X3 c_p with X = n + x + us sin 2 pi t + uc cos 2 pi t and t = q_p.(n + x),
# q_p the modulation vector in the part's own reciprocal basis (1/0.6 for part 2).
# The ADP of a part-2 atom (U on file): beta of the part's reciprocal axes, beta_ij = 2 pi^2
# a*_i a*_j U_ij, carried to the supercell's axes, beta'_ij = beta_ij (A*_i / a*_i)(A*_j / a*_j),
# and written back as U with the supercell's A*.
# Output: tests/data/main/supercell_composite_ref.txt.
import numpy as np

a1 = np.array([5.0, 5.0, 3.0])
a2 = np.array([5.0, 5.0, 5.0])
sup = np.array([5.0, 5.0, 15.0])
atoms = [  # name, part, x, us, uc
    ("Fe1", 1, [0.0, 0.0, 0.0], [0.010, 0.015, 0.0], [0.0, 0.0, 0.020]),
    ("O1", 2, [0.3, 0.2, 0.15], [0.020, 0.0, 0.010], [0.0, -0.010, 0.0]),
    ("O2", 2, [0.75, 0.3, 0.55], [0.0, 0.015, 0.0], [0.012, 0.0, -0.008]),
]
q = {1: np.array([0.0, 0.0, 0.6]), 2: np.array([0.0, 0.0, 1.0 / 0.6])}
cells = {1: a1, 2: a2}
ncells = {1: 5, 2: 3}
with open("tests/data/main/supercell_composite_ref.txt", "w") as f:
    for name, p, x, us, uc in atoms:
        x, us, uc = np.array(x), np.array(us), np.array(uc)
        for n3 in range(ncells[p]):
            n = np.array([0, 0, n3])
            t = q[p] @ (n + x)
            X = n + x + us * np.sin(2 * np.pi * t) + uc * np.cos(2 * np.pi * t)
            r = X * cells[p]
            s = r / sup
            f.write("%s-%d %.7f %.7f %.7f\n" % (name, n3 + 1, s[0], s[1], s[2]))
    u = np.array([[0.010, 0.001, 0.002], [0.001, 0.012, 0.003], [0.002, 0.003, 0.018]])
    beta = 2 * np.pi**2 * u * np.outer(1.0 / a2, 1.0 / a2)
    ratio = (1.0 / sup) / (1.0 / a2)
    beta = beta * np.outer(ratio, ratio)
    b = beta / (2 * np.pi**2 * np.outer(1.0 / sup, 1.0 / sup))
    f.write("adp %.7f %.7f %.7f %.7f %.7f %.7f\n" % (b[0, 0], b[1, 1], b[2, 2], b[0, 1], b[0, 2], b[1, 2]))
