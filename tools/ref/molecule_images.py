#!/usr/bin/python3
# Reference positions of the point-group images of tests/data/m40/molecule.m40 in the cell of
# tests/data/m50/modulated.m50: the molecule's local system (z along the first text, x along
# the second), the mirror normal to local x of "mm2" taken to fractional coordinates, and
# x' = G (x - r) + r for each model atom. The twofold axis along local z lies on the site's
# own twofold and the mirror normal to local y is its product with it, so only one image set
# is made. Writes tests/data/ref/molecule_images.txt: name and three coordinates per image.
import numpy as np

a, b, c = 5.0, 6.0, 7.0
orth = np.diag([a, b, c])  # orthogonal cell: Cartesian = O x
r = np.array([0.05, 0.1, 0.15])
ez = orth @ np.array([0.0, 0.0, 1.0])
ex = orth @ np.array([1.0, 0.0, 0.0])
ez /= np.linalg.norm(ez)
ex -= ex.dot(ez) * ez
ex /= np.linalg.norm(ex)
ey = np.cross(ez, ex)
to_local = np.vstack([ex, ey, ez]) @ orth
mirror = np.diag([-1.0, 1.0, 1.0])
g = np.linalg.inv(to_local) @ mirror @ to_local
atoms = {"C1/1": (0.1, 0.05, 0.0), "C2/1": (0.0, 0.1, 0.05)}
with open("tests/data/ref/molecule_images.txt", "w") as out:
    for name, x in atoms.items():
        y = g @ (np.array(x) - r) + r
        out.write(name + " " + " ".join("%.10f" % v for v in y) + "\n")
