#!/usr/bin/python3
# Reference for drsetcell: a triclinic cell's reciprocal cell, (sin th/lambda)^2
# coefficients, orthogonalisation matrix, metric tensors and volume, from gemmi.
# Output: tests/data/ref/m41_drsetcell.txt
import gemmi
import numpy as np

cell = (7.1, 8.3, 9.5, 81.0, 95.5, 103.2)
uc = gemmi.UnitCell(*cell)
r = uc.reciprocal()
co = lambda x: np.cos(np.radians(x))
ast, bst, cst = r.a, r.b, r.c
ca, cb, cg = co(r.alpha), co(r.beta), co(r.gamma)
coef = [ast**2 / 4, bst**2 / 4, cst**2 / 4, ast * bst * cg / 2, ast * cst * cb / 2, bst * cst * ca / 2]
om = np.array(uc.orthogonalization_matrix.tolist())
g = om.T @ om
gi = np.linalg.inv(g)
print("cell", *cell)
print("rec", *["%.9g" % v for v in (ast, bst, cst, ca, cb, cg)])
print("coef", *["%.9g" % v for v in coef])
print("ortho", *["%.9g" % v for v in om.flatten()])  # by rows
print("gdir", *["%.9g" % v for v in g.flatten()])
print("grec", *["%.9g" % v for v in gi.flatten()])
print("volume", "%.9g" % uc.volume)
