#!/usr/bin/python3
"""Random convex polyhedra bounded by crystal faces, with their vertices and edge counts from
scipy's HalfspaceIntersection and ConvexHull.

Writes tests/data/datred/polyhedra_scipy.txt: for every polyhedron a line "poly F V E", then F
lines "nx ny nz d" (unit outward normal, distance; inside n.x <= d) and V lines "x y z".
Only polyhedra whose every face is a facet, whose vertices each lie on exactly three faces and
whose vertices stay well apart are kept, so the counts are unambiguous.
"""
import os

import numpy as np
from scipy.spatial import ConvexHull, HalfspaceIntersection

rng = np.random.default_rng(20261216)
out = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "datred", "polyhedra_scipy.txt")


def vertices(n, d):
    hi = HalfspaceIntersection(np.hstack([n, -d[:, None]]), np.zeros(3))
    v = hi.intersections
    if not np.all(np.isfinite(v)) or np.abs(v).max() > 5:
        raise ValueError("unbounded")
    # Merge the copies of one vertex that scipy gives once per triple.
    uniq = []
    for p in v:
        if all(np.linalg.norm(p - q) > 1e-9 for q in uniq):
            uniq.append(p)
    return np.array(uniq)


def clearcut(n, d):
    """No triple of planes close to the thresholds of the builder: its determinant limit and
    its cut-off ratio."""
    f = len(d)
    tri = np.array([(i, j, k) for i in range(f) for j in range(i + 1, f) for k in range(j + 1, f)])
    a = n[tri]
    det = np.linalg.det(a)
    ok = np.abs(det) > 1e-5
    p = np.linalg.solve(a[ok], d[tri[ok]][..., None])[..., 0]
    s = p @ n.T
    with np.errstate(divide="ignore", invalid="ignore"):
        r = np.where(np.abs(s) > 1e-5, d[None, :] / s, 0.0)
    through = np.abs(s - d[None, :]) < 1e-7
    if np.any(~through & (np.abs(r - 1.0) < 5e-5)):
        return False
    # Every vertex comes from a triple well above the determinant limit.
    vertex = ~np.any(~through & (r > 1e-5) & (r < 1.0), axis=1)
    return not np.any(vertex & (np.abs(det[ok]) < 1e-4))


def polyhedron(nfaces):
    # Normals spread over the sphere (a Fibonacci lattice), turned and shaken at random.
    i = np.arange(nfaces) + 0.5
    z = 1 - 2 * i / nfaces
    phi = np.pi * (1 + 5**0.5) * i
    n = np.stack([np.sqrt(1 - z * z) * np.cos(phi), np.sqrt(1 - z * z) * np.sin(phi), z], axis=1)
    q, _ = np.linalg.qr(rng.normal(size=(3, 3)))
    n = n @ q + rng.normal(scale=0.5 / np.sqrt(nfaces), size=(nfaces, 3))
    n /= np.linalg.norm(n, axis=1)[:, None]
    n = n.astype(np.float32).astype(float)
    d = np.round(rng.uniform(0.195, 0.205, size=nfaces), 5)
    try:
        v = vertices(n, d)
        # Only the faces that touch the polyhedron.
        keep = (np.abs(v @ n.T - d[None, :]) < 1e-7).sum(axis=0) >= 3
        n, d = n[keep], d[keep]
        if len(d) > 64:
            return None
        v = vertices(n, d)
    except Exception:
        return None
    dist = np.abs(v @ n.T - d[None, :])
    on = dist < 1e-7
    if not np.all(on.sum(axis=1) == 3) or not np.all(on.sum(axis=0) >= 3):
        return None
    for i in range(len(v)):
        for j in range(i + 1, len(v)):
            if np.linalg.norm(v[i] - v[j]) < 2.5e-3 * max(np.linalg.norm(v[i]), 1e-3):
                return None
    if not clearcut(n, d):
        return None
    hull = ConvexHull(v)
    edges = set()
    for simplex in hull.simplices:
        # Hull triangles split faces; an edge of the polyhedron is a pair sharing two faces.
        for a in range(3):
            i, j = sorted((simplex[a], simplex[(a + 1) % 3]))
            if (on[i] & on[j]).sum() == 2:
                edges.add((i, j))
    if len(d) + len(v) != len(edges) + 2:
        return None
    return n, d, v, len(edges)


def main():
    polys = []
    sizes = [5, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 56, 64, 72]
    k = 0
    while len(polys) < 50:
        nf = sizes[k % len(sizes)]
        k += 1
        for attempt in range(40):
            p = polyhedron(nf)
            if p is not None:
                polys.append(p)
                break
    with open(out, "w") as f:
        for n, d, v, ne in polys:
            f.write("poly %d %d %d\n" % (len(d), len(v), ne))
            for i in range(len(d)):
                f.write("%.9f %.9f %.9f %.5f\n" % (n[i, 0], n[i, 1], n[i, 2], d[i]))
            for p in v:
                f.write("%.7f %.7f %.7f\n" % tuple(p))


if __name__ == "__main__":
    main()
