#!/usr/bin/python3
"""Reference of the orientation angles of molecules, from scipy's Rotation.

1000 seeded random rotations R; per rotation the matrix (by rows) and scipy's intrinsic
z-x-z angles (R = Rz(phi) Rx(chi) Rz(psi), the Eulerian convention) and z-y-x angles
(R = Rz(phi) Ry(chi) Rx(psi), the axial convention), in degrees.
Writes tests/data/editm40/angles_scipy.txt: "r11 r12 ... r33  phi chi psi  phi chi psi".

Run:  /usr/bin/python3 tools/ref/em40getangles_scipy.py
"""
import os

from scipy.spatial.transform import Rotation

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "tests", "data", "editm40", "angles_scipy.txt")
rots = Rotation.random(1000, random_state=706)
with open(out, "w") as f:
    f.write("# R by rows; z-x-z angles; z-y-x angles (degrees); scipy Rotation\n")
    for r in rots:
        m = r.as_matrix()
        e = r.as_euler("ZXZ", degrees=True)
        a = r.as_euler("ZYX", degrees=True)
        f.write(" ".join("%.8f" % x for x in m.flatten()) + "  " +
                " ".join("%.5f" % x for x in e) + "  " + " ".join("%.5f" % x for x in a) + "\n")
