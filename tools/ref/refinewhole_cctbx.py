#!/usr/bin/python3
"""Whole single-crystal refinements: random structures of 30 anisotropic atoms (at least
1.3 A apart), their reflection data with Gaussian noise of known sigma, and the R factors and
goodness of fit of the true models by cctbx.

  p212121     P 21 21 21, Fe and S with f' and f'' (Friedel pairs apart), refined on F;
  p212121ext  the same structure with isotropic type I extinction (Gaussian mosaic spread,
              g = 0.4, mean path 0.015, unpolarised beam) by the Becker & Coppens formulas of
              extinction_bc.py, refined from g = 0;
  p21c        P 1 21/c 1 without dispersion, refined on F^2;
  p4twin      P 4, a twin by the two-fold axis along [110] with fraction v2 = 0.3, with f', f''.

Per structure, in tests/data/refine/whole/<name>/: s.m50 (basic data with the IT1992 form
factors, no refine block), true.m40 (the model of the data, U on file, scale 1.2) and
start.m40 (atoms moved 0.05 A in random directions, U x 1.2, scale x 1.1, twin fraction 0.2,
g = 0; in P 4 the atom that fixes the polar origin keeps its z), s.m91 (I = y scale^2 |F|^2
plus noise drawn with sigma(I) = sqrt((0.03 I)^2 + 5 I + 25), counting statistics besides a
relative error; with a relative error alone the weak centric reflections hold refinements on F
in false minima).

tests/data/ref/refinewhole_cctbx.txt: per structure "name fsquare np Robs Rwobs Rall Rwall
nobs nall S(all) S(obs)" for the true model on the data as written (I and sigma(I) read back
from the file): Fo = sqrt(I) (0 for I <= 0), unobserved when I <= 3 sigma(I); on F the weight
is 1/sigma(F)^2 with sigma(F) = sigma(I)/(2 Fo) (sqrt(sigma(I))/0.2 when I <= 0.01 sigma(I)),
on F^2 it is 1/sigma(I)^2; R = sum|Fo - Fc| / sum Fo, Rw = sqrt(sum w dy^2 / sum w y^2),
S = sqrt(sum w dy^2 / (N - np - 1)) with np the refined parameters (scale, x, y, z and six
Uij per atom, the twin fraction, g, less the z of the heaviest atom that fixes the polar
origin of P 4).

Run:  /usr/bin/python3 tools/ref/refinewhole_cctbx.py
"""
import math
import os
import random

import numpy as np

from cctbx import crystal, miller, xray, adptbx
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

from extinction_bc import extinction

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DATA = os.path.join(TOP, "tests", "data", "refine", "whole")
REF = os.path.join(TOP, "tests", "data", "ref", "refinewhole_cctbx.txt")

ELEMENTS = ["C", "O", "N", "S", "Fe"]
WEIGHTS = {"C": 12.011, "O": 15.999, "N": 14.007, "S": 32.06, "Fe": 55.845}
RADII = {"C": 0.77, "O": 0.66, "N": 0.70, "S": 1.04, "Fe": 1.25}
ANOM = {"Fe": (0.3463, 0.8444), "S": (0.1246, 0.1234)}
SCALE = 1.2
V2 = 0.3
G = 0.4  # mosaic spread of the extinction structure
LAMBDA = 0.71073
TBAR = 0.015  # 1.5 times the default "radius"


def SIGMA(i):
    return math.sqrt((0.03 * i) ** 2 + 5.0 * i + 25.0)

TWIN = ((0, 1, 0), (1, 0, 0), (0, 0, -1))

# name, symbol, number and code of "spgroup", cell, d_min, dispersion, F^2, twin, seed
STRUCTURES = [
    ("p212121", "P 21 21 21", "P212121 19 3", (8.6, 9.4, 10.2, 90, 90, 90), 0.78, True, False, False, 4201),
    ("p212121ext", "P 21 21 21", "P212121 19 3", (8.6, 9.4, 10.2, 90, 90, 90), 0.78, True, False, False, 4201),
    ("p21c", "P 1 21/c 1", "P121/c1 14 22", (9.0, 8.2, 11.0, 90, 104.0, 90), 0.62, False, True, False, 4202),
    ("p4twin", "P 4", "P4 75 4", (8.2, 8.2, 9.6, 90, 90, 90), 0.72, True, False, True, 4203),
]
NATOMS = 30
MINDIST = 1.3


def r6(x):
    return round(x, 6)


def xyz_text(op):
    return op.as_xyz().replace(",", " ")


def formtab(el):
    g = xray_scattering.it1992(el).fetch()
    c = []
    for a, b in zip(g.array_of_a(), g.array_of_b()):
        c += [a, b]
    c.append(g.c())
    return c


def writem91(path, indices, icalcs, noise):
    """s.m91 of the intensities icalcs with noise of SIGMA; the records' (I, sigma(I))."""
    recs = []
    with open(path, "w") as fh:
        for h, ic in zip(indices, icalcs):
            s = SIGMA(ic)
            rec = "%4d%4d%4d%9.1f%9.1f%2d%2d%2d%8.4f" % (h[0], h[1], h[2], ic + s * noise.normal(), s, 1, 0, 1, 0.0)
            fh.write(rec + "\n")
            recs.append((float(rec[12:21]), float(rec[21:30])))
        fh.write(" 999\n")
    return recs


def m50(path, name, spgroup, sym, cell, dispersion, twinned):
    out = ["title %s" % name, "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
           "cell " + " ".join("%g" % v for v in cell), "spgroup " + spgroup, "lattice P"]
    for op in sym.space_group().all_ops():
        out.append("symmetry " + xyz_text(op))
    out.append("unitsnumb %d" % sym.space_group().order_z())
    out.append("chemform " + " ".join("%s%d" % (el, NATOMS // len(ELEMENTS)) for el in ELEMENTS))
    for el in ELEMENTS:
        fp, fdp = ANOM.get(el, (0.0, 0.0)) if dispersion else (0.0, 0.0)
        c = formtab(el)
        out += ["atom " + el, "atweight %g atradius %g color Black" % (WEIGHTS[el], RADII[el]),
                "f' %g f\" %g" % (fp, fdp), "formtab -9",
                " ".join("%.6f" % v for v in c[:6]), " ".join("%.6f" % v for v in c[6:])]
    if twinned:
        out.append("twin 2")
        out += [" ".join("%d" % v for v in row) for row in TWIN]
    out.append("end")
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")


def values(vals, keys):
    return "".join("%9.6f" % v for v in vals) + " " * (6 + 9 * (6 - len(vals))) + "".join(str(k) for k in keys)


def m40(path, atoms, scale, frac, g):
    out = ["%5d%5d%5d%5d" % (len(atoms), 0, 0, 0)]
    out.append(values([scale, 0, 0, 0, 0, frac], [1, 0, 0, 0, 0, 1 if frac > 0 else 0]))
    out.append(" 0.000000")
    out.append(values([0] * 6, [0] * 6))
    out.append(values([g] + [0] * 5, [0] * 6))
    for name, t, site, ucif in atoms:
        out.append("%-8s%3d%3d    " % (name, t, 2) + "".join("%9.6f" % v for v in (1.0,) + tuple(site)))
        out.append("".join("%9.6f" % v for v in ucif) + " " * 6 + "0" * 10)
    with open(path, "w") as fh:
        fh.write("\n".join(out) + "\n")


def structure(uc, sym, atoms, dispersion):
    scat = []
    for name, t, site, ucif in atoms:
        el = ELEMENTS[t - 1]
        fp, fdp = ANOM.get(el, (0.0, 0.0)) if dispersion else (0.0, 0.0)
        scat.append(xray.scatterer(label=name, site=site, u=adptbx.u_cif_as_u_star(uc, ucif),
                                   occupancy=1.0, scattering_type=el, fp=fp, fdp=fdp))
    sps = crystal.special_position_settings(sym, min_distance_sym_equiv=0.0)
    xs = xray.structure(special_position_settings=sps, scatterers=flex.xray_scatterer(scat))
    xs.scattering_type_registry(table="it1992")
    return xs


def amplitudes(xs, sym, indices):
    ms = miller.set(sym, flex.miller_index(indices), anomalous_flag=True)
    return [abs(f) for f in ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()]


def perturbed(uc, atoms, anchor, rnd):
    out = []
    frac = np.linalg.inv(np.array(uc.orthogonalization_matrix()).reshape(3, 3))
    for i, (name, t, site, ucif) in enumerate(atoms):
        d = np.array([rnd.gauss(0, 1) for _ in range(3)])
        if i == anchor:
            d[2] = 0.0  # the atom that fixes the polar origin keeps its z (Cartesian z along c)
        shift = frac @ (d * 0.05 / np.linalg.norm(d))
        out.append((name, t, tuple(r6(s + ds) for s, ds in zip(site, shift)), tuple(r6(1.2 * u) for u in ucif)))
    return out


def main():
    refs = ["# name fsquare np Robs Rwobs Rall Rwall nobs nall S(all) S(obs)"]
    for name, symbol, spgroup, cell, dmin, dispersion, fsquare, twinned, seed in STRUCTURES:
        rnd = random.Random(seed)
        sym = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        uc = sym.unit_cell()
        atoms = []
        ops = sym.space_group().all_ops()
        sites = []
        for i in range(NATOMS):
            el = ELEMENTS[i % len(ELEMENTS)]
            # Atoms at least MINDIST apart, their symmetry images included.
            while True:
                site = tuple(r6(rnd.random()) for _ in range(3))
                images = [op * s for s in sites + [site] for op in ops]
                if all(uc.mod_short_distance(site, im) >= MINDIST for im in images[:-len(ops)] + [
                        op * site for op in ops[1:]]):
                    break
            sites.append(site)
            d = [rnd.uniform(0.010, 0.025) for _ in range(3)]
            o = [rnd.uniform(-0.003, 0.003) for _ in range(3)]
            ucif = tuple(r6(u) for u in adptbx.u_cart_as_u_cif(uc, tuple(d + o)))
            atoms.append(("%s%d" % (el, i + 1), ELEMENTS.index(el) + 1, site, ucif))
        xs = structure(uc, sym, atoms, dispersion)
        ms = miller.build_set(sym, anomalous_flag=dispersion, d_min=dmin)
        idx = list(ms.indices())
        f1 = amplitudes(xs, sym, idx)
        if twinned:
            partner = [tuple(sum(TWIN[r][c] * h[c] for c in range(3)) for r in range(3)) for h in idx]
            f2 = amplitudes(xs, sym, partner)
            icalc = [SCALE ** 2 * ((1 - V2) * a * a + V2 * b * b) for a, b in zip(f1, f2)]
        else:
            icalc = [SCALE ** 2 * a * a for a in f1]
        ext = name.endswith("ext")
        if ext:
            # Isotropic type I extinction, Gaussian mosaic spread, unpolarised beam (K = 1).
            for k, h in enumerate(idx):
                p = {"itypex": 1, "idistr": 1, "radiation": 1, "fsquare": 0, "K": 1.0, "lambda": LAMBDA,
                     "volume": uc.volume(), "tbar": TBAR, "c1": SCALE,
                     "twotheta": 2 * math.degrees(math.asin(LAMBDA / (2 * uc.d(h))))}
                icalc[k] *= extinction(p, 0.0, G, math.sqrt(icalc[k]))
        noise = np.random.default_rng(seed + (1000 if ext else 0))
        d = os.path.join(DATA, name)
        os.makedirs(d, exist_ok=True)
        recs = [(i, si, math.sqrt(ic)) for (i, si), ic in zip(writem91(os.path.join(d, "s.m91"), idx, icalc, noise), icalc)]
        m50(os.path.join(d, "s.m50"), name, spgroup, sym, cell, dispersion, twinned)
        m40(os.path.join(d, "true.m40"), atoms, SCALE, V2 if twinned else 0.0, G if ext else 0.0)
        # P 4 is polar along c: the first atom of the heaviest type fixes the origin.
        anchor = [ELEMENTS[t - 1] for _, t, _, _ in atoms].index("Fe") if symbol == "P 4" else -1
        m40(os.path.join(d, "start.m40"), perturbed(uc, atoms, anchor, rnd), 1.1 * SCALE, 0.2 if twinned else 0.0, 0.0)
        # The sums of the pass on the true model.
        num = {"o": 0.0, "a": 0.0}
        den = {"o": 0.0, "a": 0.0}
        wnum = {"o": 0.0, "a": 0.0}
        wden = {"o": 0.0, "a": 0.0}
        n = {"o": 0, "a": 0}
        for i, s, fc in recs:
            fo = math.sqrt(i) if i > 0 else 0.0
            obs = not (i <= 3.0 * s)
            if fsquare:
                w = 1.0 / (s * s)
                dy, y = i - fc * fc, i
            else:
                sf = s * 0.5 / fo if i > 0.01 * s else math.sqrt(s) / 0.2
                w = 1.0 / (sf * sf)
                dy, y = fo - fc, fo
            for k in ("o", "a") if obs else ("a",):
                num[k] += abs(fo - fc)
                den[k] += fo
                wnum[k] += w * dy * dy
                wden[k] += w * y * y
                n[k] += 1
        npar = 1 + 9 * NATOMS + (1 if twinned else 0) + (1 if ext else 0) - (1 if anchor >= 0 else 0)
        gof = {k: math.sqrt(wnum[k] / (n[k] - npar - 1)) for k in ("o", "a")}
        refs.append("%s %d %d %.8f %.8f %.8f %.8f %d %d %.8f %.8f" % (
            name, 1 if fsquare else 0, npar, num["o"] / den["o"], math.sqrt(wnum["o"] / wden["o"]),
            num["a"] / den["a"], math.sqrt(wnum["a"] / wden["a"]), n["o"], n["a"], gof["a"], gof["o"]))
    with open(REF, "w") as fh:
        fh.write("\n".join(refs) + "\n")


if __name__ == "__main__":
    main()
