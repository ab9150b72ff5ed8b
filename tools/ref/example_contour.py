#!/usr/bin/python3
"""The difference Fourier of the contour example: the data-reduction example's crystal
(CH3SeO2NH2 without H, P2_1/c) with its merged, corrected intensities, and a model that lacks
the carbon atom C1, so that the map Fo - Fc shows C1 as its highest peak.

Reads tests/data/ref/example_datred_merged.txt (run example_datred.py first) and the model of
example_datred.py. Writes into examples/contour/ (the reference figures into tests/data/ref/example_contour.txt):
  sese.m50        the basic data (the same as ../datred/sese.m50)
  sese.m91        the merged intensities of tests/data/ref/example_datred_merged.txt without the systematic absences,
                  as the program's refinement file ((3i4,2f9.1,3i2,f8.4), " 999" at the end)
  sese.m40        the true model without C1, at the least-squares scale of the data
  reference.txt   the difference map computed here: Fo = sqrt(max(I, 0) / k), Fc of the model
                  (cctbx, it1992, f' f"), coefficients (Fo - |Fc|) exp(i phi_c) over the unique
                  set and its equivalents and Friedel mates, no F(000); the map's rms on a grid
                  of about 0.2 A, its highest peaks (found on the grid, then refined by direct
                  summation, and the highest value on a grid of steps 1/23, 1/42, 1/32), and the
                  same for the observed reflections only (I > 3 sigma)
Run: /usr/bin/python3 tools/ref/example_contour.py
"""
import math
import os
import sys

import numpy as np
from scipy.optimize import minimize
from cctbx import miller
from cctbx.array_family import flex

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.join(TOP, "examples", "contour")
REF = os.path.join(TOP, "tests", "data", "ref", "example_contour")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import example_datred as md  # noqa: E402

OMIT = "C1"


def read_merged():
    rows = []
    for line in open(os.path.join(TOP, "tests", "data", "ref", "example_datred_merged.txt")):
        if line.startswith("#"):
            continue
        v = line.split()
        if int(v[7]):
            continue
        rows.append((tuple(int(x) for x in v[:3]), float(v[3]), float(v[4])))
    return rows


def difference_map(xs, rows, k, observed_only):
    sel = [(h, i, s) for h, i, s in rows if not observed_only or i > 3 * s]
    ms = miller.set(xs.crystal_symmetry(), flex.miller_index([r[0] for r in sel]), anomalous_flag=False)
    fc = ms.structure_factors_from_scatterers(xray_structure=xs, algorithm="direct").f_calc()
    fo = np.sqrt(np.maximum(np.array([r[1] for r in sel]), 0.0) / k)
    fcd = np.array(fc.data())
    coef = (fo - np.abs(fcd)) * np.exp(1j * np.angle(fcd))
    arr = miller.array(ms, flex.complex_double(list(coef)))
    fft = arr.fft_map(resolution_factor=0.25, d_min=0.8 * ms.d_min())
    fft.apply_volume_scaling()
    grid = fft.real_map_unpadded().as_numpy_array()
    p1 = arr.expand_to_p1().generate_bijvoet_mates()
    hs = np.array(p1.indices(), dtype=float)
    cs = np.array(p1.data())
    v = xs.unit_cell().volume()

    def rho(x):
        return float(np.real(np.sum(cs * np.exp(-2j * math.pi * (hs @ x)))) / v)

    peaks = []
    n = np.array(grid.shape)
    # the grid's local maxima (against the 26 neighbours), highest first
    top = np.ones(grid.shape, dtype=bool)
    for d in np.ndindex(3, 3, 3):
        if d != (1, 1, 1):
            top &= grid >= np.roll(grid, tuple(1 - np.array(d)), axis=(0, 1, 2))
    cand = np.argwhere(top)
    cand = cand[np.argsort(-grid[top])]
    for c in cand[:60]:
        x0 = c / n
        res = minimize(lambda x: -rho(x), x0, method="Nelder-Mead", options=dict(xatol=1e-5, fatol=1e-6))
        x = res.x % 1.0
        if all(min_image(xs, x, p[0]) > 0.3 for p in peaks):
            peaks.append((x, -res.fun))
        if len(peaks) >= 4:
            break
    # the highest value on the grid of steps 1/23, 1/42, 1/32 (about 0.25 A) near the first peak
    step = np.array([23, 42, 32])
    base = np.round(peaks[0][0] * step)
    ongrid = max(rho((base + np.array(d) - 2) / step) for d in np.ndindex(5, 5, 5))
    return math.sqrt(np.mean(grid * grid)), peaks, len(sel), ongrid


def min_image(xs, x, y):
    """Shortest distance between x and the images of y, in A."""
    uc = xs.unit_cell()
    best = 1e9
    for op in xs.space_group().all_ops():
        yy = np.array(op * tuple(y))
        d = (np.array(x) - yy + 0.5) % 1.0 - 0.5
        best = min(best, uc.length(tuple(d)))
    return best


def nearest_image(xs, x, y):
    """The image of x nearest to y, in fractions."""
    uc = xs.unit_cell()
    best, at = 1e9, None
    for op in xs.space_group().all_ops():
        xx = np.array(op * tuple(x))
        d = (xx - np.array(y) + 0.5) % 1.0 - 0.5
        if uc.length(tuple(d)) < best:
            best, at = uc.length(tuple(d)), np.array(y) + d
    return at


def main():
    model = md.atoms()
    truth = dict(model)
    kept = [(n, x) for n, x in model if n != OMIT]
    rows = read_merged()
    # the scale of the data on the true model
    xs_true = md.structure(model)
    ms = miller.set(xs_true.crystal_symmetry(), flex.miller_index([r[0] for r in rows]), anomalous_flag=False)
    f2 = np.abs(np.array(ms.structure_factors_from_scatterers(xray_structure=xs_true, algorithm="direct")
                         .f_calc().data())) ** 2
    io = np.array([r[1] for r in rows])
    w = 1 / np.array([r[2] for r in rows]) ** 2
    k = float(np.sum(w * io * f2) / np.sum(w * f2 * f2))
    md.write_m50(os.path.join(HERE, "sese.m50"))
    md.write_m40(os.path.join(HERE, "sese.m40"), kept, md.UISO, math.sqrt(k))
    with open(os.path.join(HERE, "sese.m91"), "w") as f:
        for h, i, s in rows:
            f.write("%4d%4d%4d%9.1f%9.1f%2d%2d%2d%8.4f\n" % (*h, i, s, 1, 0, 1, 1.0))
        f.write(" 999\n")
    xs = md.structure(kept)
    out = ["# make_contour.py: Fo - Fc with %s left out of the model; Fo from tests/data/ref/example_datred_merged.txt, scale k %.6f"
           % (OMIT, k), "# %s of the truth at %.5f %.5f %.5f, Uiso %.4f" % (OMIT, *truth[OMIT], md.UISO[OMIT])]
    for label, only in (("all", False), ("obs", True)):
        rms, peaks, nref, ongrid = difference_map(xs, rows, k, only)
        out.append("map %s reflections %d rms %.4f e/A^3 (grid of the map, d_min/4); highest value on the grid "
                   "1/23, 1/42, 1/32 at the first peak %.4f" % (label, nref, rms, ongrid))
        for j, (x, h) in enumerate(peaks, start=1):
            x = nearest_image(xs, x, truth[OMIT])
            out.append("peak %s %d %.5f %.5f %.5f height %.4f e/A^3, %.3f A from %s" % (
                label, j, *x, h, min_image(xs, x, truth[OMIT]), OMIT))
    with open(REF + ".txt", "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out))


if __name__ == "__main__":
    main()
