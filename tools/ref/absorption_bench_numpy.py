#!/usr/bin/python3
"""numpy version of the sums of the absorption correction over a face polyhedron, timed for
bench/absorption: 14 faces (the crystal of absorption_mc_numpy.py), 10 000 points inside it,
random pairs of beams; per record the incidence and exit faces, the shortest path back along
the incident beam and forward along the diffracted one (vectorised min over the faces of each
list, the distances of the points from the planes computed once), exp(-mu t) and the two
weighted sums. Writes the rate in point x reflection evaluations per second (best of three
runs of 2000 records, one thread) to bench/absorption_numpy.txt.
Run: OPENBLAS_NUM_THREADS=1 /usr/bin/python3 tools/ref/absorption_bench_numpy.py > bench/absorption_numpy.txt
"""
import itertools
import time
import numpy as np

NPT, NREC, MU = 10000, 2000, 2.0


def ortho(a, b, c, al, be, ga):
    al, be, ga = np.radians([al, be, ga])
    v = np.sqrt(1 - np.cos(al) ** 2 - np.cos(be) ** 2 - np.cos(ga) ** 2
                + 2 * np.cos(al) * np.cos(be) * np.cos(ga))
    return np.array([[a, b * np.cos(ga), c * np.cos(be)],
                     [0, b * np.sin(ga), c * (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)],
                     [0, 0, c * v / np.sin(ga)]])


def main():
    rng = np.random.default_rng(7)
    rec = np.linalg.inv(ortho(7.1, 9.3, 11.2, 90., 104.5, 90.)).T
    faces = [(1, 0, 0, .06), (-1, 0, 0, .06), (0, 1, 0, .05), (0, -1, 0, .045), (0, 0, 1, .04), (0, 0, -1, .04)]
    faces += [(h, k, l, .07) for h, k, l in itertools.product((1, -1), repeat=3)]
    nrm = np.array([f[:3] for f in faces], float) @ rec.T
    nrm /= np.linalg.norm(nrm, axis=1)[:, None]
    d = np.array([f[3] for f in faces])
    p = np.empty((0, 3))
    while len(p) < NPT:
        q = rng.uniform(-0.07, 0.07, (4 * NPT, 3))
        p = np.concatenate([p, q[np.all(q @ nrm.T <= d, axis=1)]])
    p = p[:NPT]
    w = np.full(NPT, 1.0 / NPT)
    dist = (d[:, None] - nrm @ p.T).astype(np.float32)   # faces x points, once
    s = rng.normal(size=(NREC, 2, 3))
    s /= np.linalg.norm(s, axis=2)[:, :, None]
    best = 1e30
    for _ in range(3):
        t = time.perf_counter()
        for r in range(NREC):
            c0, c1 = nrm @ s[r, 0], nrm @ s[r, 1]
            fin, fout = c0 < 0, c1 > 0
            t0 = np.min(dist[fin] * (-1.0 / c0[fin]).astype(np.float32)[:, None], axis=0)
            t1 = np.min(dist[fout] * (1.0 / c1[fout]).astype(np.float32)[:, None], axis=0)
            path = np.maximum(t0, 0) + np.maximum(t1, 0)
            e = w * np.exp(-MU * path)
            s2 = e.sum()
            s1 = (e * path).sum()
        best = min(best, time.perf_counter() - t)
    print("%.4e" % (NREC * NPT / best))
    print("# numpy %s, %d records x %d points x %d faces, best of 3: %.3f s" % (np.__version__, NREC, NPT, len(faces), best))


if __name__ == "__main__":
    main()
