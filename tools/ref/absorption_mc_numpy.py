#!/usr/bin/python3
"""Monte-Carlo reference of the absorption correction over a crystal polyhedron: A* = 1/<T>
and the transmission-weighted mean path of 200 random pairs of beam directions, for a cube
(d 0.05 mm, cubic cell a = 10 A) and a 14-face crystal in a monoclinic cell; mu = 2 mm^-1.
Works in Cartesian millimetres: face normals from the reciprocal vectors, 10^6 points drawn
uniformly in the polyhedron, the paths by the nearest face plane along each beam. The volume
is the convex hull of the vertices (scipy). Direction cosines against a*, b*, c* as .m95
stores them. Writes tests/data/absorption_mc.txt.
Run: /usr/bin/python3 tools/ref/absorption_mc_numpy.py > tests/data/absorption_mc.txt
"""
import itertools
import numpy as np
from scipy.spatial import ConvexHull

MU = 2.0
NPT = 1_000_000
NREC = 200


def ortho(a, b, c, al, be, ga):
    al, be, ga = np.radians([al, be, ga])
    v = np.sqrt(1 - np.cos(al) ** 2 - np.cos(be) ** 2 - np.cos(ga) ** 2
                + 2 * np.cos(al) * np.cos(be) * np.cos(ga))
    # x along a, y in the a-b plane, z along c*
    return np.array([[a, b * np.cos(ga), c * np.cos(be)],
                     [0, b * np.sin(ga), c * (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)],
                     [0, 0, c * v / np.sin(ga)]])


def crystal(cell, faces, rng, out):
    m = ortho(*cell)
    rec = np.linalg.inv(m).T          # columns: a*, b*, c* in Cartesian (1/A)
    hkl = np.array([f[:3] for f in faces], float)
    d = np.array([f[3] for f in faces], float)
    nrm = hkl @ rec.T
    nrm /= np.linalg.norm(nrm, axis=1)[:, None]
    verts = []
    for i, j, k in itertools.combinations(range(len(faces)), 3):
        a = nrm[[i, j, k]]
        if abs(np.linalg.det(a)) < 1e-12:
            continue
        v = np.linalg.solve(a, d[[i, j, k]])
        if np.all(nrm @ v <= d + 1e-9):
            verts.append(v)
    verts = np.array(verts)
    hull = ConvexHull(verts)
    bounding = [int(np.sum(np.abs(verts @ nrm[f] - d[f]) < 1e-9) >= 3) for f in range(len(faces))]
    lo, hi = verts.min(0), verts.max(0)
    pts = []
    n = 0
    while n < NPT:
        p = lo + (hi - lo) * rng.random((NPT, 3))
        p = p[np.all(p @ nrm.T <= d, axis=1)]
        pts.append(p)
        n += len(p)
    p = np.concatenate(pts)[:NPT]
    dist = d[None, :] - p @ nrm.T     # distance of every point from every face plane
    out.append("cell %.4f %.4f %.4f %.3f %.3f %.3f" % cell)
    out.append("faces %d bounding %d" % (len(faces), sum(bounding)))
    for f in faces:
        out.append("face %g %g %g %.4f" % tuple(f))
    out.append("mu %.4f" % MU)
    out.append("volume_mm3 %.8e" % hull.volume)
    out.append("records %d" % NREC)
    recn = rec / np.linalg.norm(rec, axis=0)[None, :]
    for _ in range(NREC):
        s = rng.normal(size=(2, 3))
        s /= np.linalg.norm(s, axis=1)[:, None]
        c0, c1 = nrm @ s[0], nrm @ s[1]
        fin, fout = np.nonzero(c0 < 0)[0], np.nonzero(c1 > 0)[0]
        t0 = np.min(dist[:, fin] / -c0[fin], axis=1)
        t1 = np.min(dist[:, fout] / c1[fout], axis=1)
        path = t0 + t1
        tr = np.exp(-MU * path)
        astar = 1.0 / tr.mean()
        tbar = (tr * path).mean() / tr.mean() / 10.0   # cm
        cos = np.concatenate([s[0] @ recn, s[1] @ recn])
        out.append(" ".join("%.7f" % x for x in cos) + " %.6f %.7f" % (astar, tbar))


def main():
    rng = np.random.default_rng(20261216)
    out = []
    cube = [(1, 0, 0, .05), (-1, 0, 0, .05), (0, 1, 0, .05), (0, -1, 0, .05), (0, 0, 1, .05), (0, 0, -1, .05)]
    crystal((10., 10., 10., 90., 90., 90.), cube, rng, out)
    faces = [(1, 0, 0, .06), (-1, 0, 0, .06), (0, 1, 0, .05), (0, -1, 0, .045), (0, 0, 1, .04), (0, 0, -1, .04)]
    for h, k, l in itertools.product((1, -1), repeat=3):
        faces.append((h, k, l, .07))
    crystal((7.1, 9.3, 11.2, 90., 104.5, 90.), faces, rng, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
