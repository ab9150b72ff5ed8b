#!/usr/bin/python3
"""Reference values of the atom-data, Slater-function and bond-valence tests.

tests/data/ref/atomdata_scattering.txt, one line per keyword and atom type:
  <type> analytical a1 b1 a2 b2 a3 b3 a4 b4 c        (cctbx IT1992)
  <type> steps f(s_1) .. f(s_62)                     (cctbx IT1992 Gaussians on the 62-point grid,
                                                      the hydrogen grid for H)
  <type> fprime f'(Ti) .. f'(Ag)                     (xraylib Fi at E = hc/lambda)
  <type> fdouble f''(Ti) .. f''(Ag)                  (-xraylib Fii)
  <type> cross sigma(Ti) .. sigma(Ag)                (xraylib CSb_Total, barns/atom)
  <type> neutron b' b'' sigma_abs                    (cctbx neutron_news_1992_table, fm, barns)
tests/data/ref/atomdata_slaterfb.txt: N L s zeta F dFdZeta/F dFds/F, the Fourier-Bessel transform
  F = 4 pi zeta^(N+3)/(N+2)! Int r^(N+2) exp(-zeta r) j_L(4 pi s r) dr by numpy quadrature.
tests/data/ref/atomdata_rutile.txt: the six Ti-O distances of rutile (gemmi cell and operations;
  Baur & Khan, Acta Cryst. B27 (1971) 2133: a = 4.5937, c = 2.9587 A, x(O) = 0.30479).

Run: /usr/bin/python3 tools/ref/atomdata_ref.py tests/data/ref
"""
import math
import os
import sys

import gemmi
import numpy as np
import xraylib
from cctbx.eltbx import neutron, xray_scattering

TUBES = [2.7496, 2.291, 1.9374, 1.7905, 1.5418, 0.71073, 0.5609]
HC = 12.39852
STEP_GRID = [i * 0.01 for i in range(21)] + [
    0.22, 0.24, 0.25, 0.26, 0.28, 0.30, 0.32, 0.34, 0.35, 0.36, 0.38, 0.40, 0.42, 0.44, 0.45,
    0.46, 0.48, 0.50, 0.55, 0.60, 0.65, 0.70, 0.80, 0.90, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6,
    1.7, 1.8, 1.9, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0]
HYDROGEN_GRID = [
    0.0, 0.0215, 0.0429, 0.0644, 0.0859, 0.1073, 0.1288, 0.1503, 0.1718, 0.1932, 0.2147,
    0.2576, 0.3006, 0.3435, 0.3864, 0.4294, 0.4723, 0.5153, 0.5582, 0.6011, 0.6441, 0.687,
    0.73, 0.7729, 0.8158, 0.8588, 0.9017, 0.9447, 0.9876, 1.0305, 1.0735, 1.1164, 1.1593,
    1.2023, 1.2452, 1.2882, 1.3311, 1.374, 1.417, 1.4599, 1.5029, 1.5458, 1.5887, 1.6317,
    1.6746, 1.7176, 1.8, 1.82, 1.84, 1.86, 1.88, 1.9, 1.92, 1.94, 1.96, 1.98, 2.5, 3.0, 3.5,
    4.0, 5.0, 6.0]
TYPES = [("H", 1), ("C", 6), ("O1-", 8), ("Si4+", 14), ("Fe", 26), ("Fe3+", 26), ("Cu", 29),
         ("Mo", 42), ("Gd", 64), ("U", 92), ("Cf", 98)]


def scattering(out):
    for label, z in TYPES:
        g = xray_scattering.it1992(label, True).fetch()
        coef = []
        for a, b in zip(g.array_of_a(), g.array_of_b()):
            coef += [a, b]
        coef.append(g.c())
        grid = HYDROGEN_GRID if label == "H" else STEP_GRID
        out.write(f"{label} analytical " + " ".join(f"{v:.7g}" for v in coef) + "\n")
        out.write(f"{label} steps " + " ".join(f"{g.at_stol(s):.7g}" for s in grid) + "\n")
        energies = [HC / lam for lam in TUBES]
        out.write(f"{label} fprime " + " ".join(f"{xraylib.Fi(z, e):.7g}" for e in energies) + "\n")
        out.write(f"{label} fdouble " + " ".join(f"{-xraylib.Fii(z, e):.7g}" for e in energies) + "\n")
        out.write(f"{label} cross " + " ".join(f"{xraylib.CSb_Total(z, e):.7g}" for e in energies) + "\n")
        symbol = label.rstrip("0123456789+-")
        try:
            n = neutron.neutron_news_1992_table(symbol, True)
        except ValueError:
            continue  # not in the neutron table
        b = n.bound_coh_scatt_length()
        out.write(f"{label} neutron {b.real:.7g} {b.imag:.7g} {n.abs_cross_sect():.7g}\n")


def sph_jn(l, x):
    """Spherical Bessel j_l on an array: closed forms, the series near 0."""
    x = np.asarray(x, dtype=float)
    out = np.empty_like(x)
    small = x < 0.05
    xs = x[small]
    dfact = 1.0
    for k in range(1, 2 * l + 2, 2):
        dfact *= k
    out[small] = xs ** l / dfact * (1 - xs ** 2 / (2 * (2 * l + 3))
                                    + xs ** 4 / (8 * (2 * l + 3) * (2 * l + 5)))
    xb = x[~small]
    s, c = np.sin(xb), np.cos(xb)
    j0 = s / xb
    j1 = s / xb ** 2 - c / xb
    if l == 0:
        out[~small] = j0
    elif l == 1:
        out[~small] = j1
    else:
        jm, j = j0, j1
        for k in range(1, l):
            jm, j = j, (2 * k + 1) / xb * j - jm
        out[~small] = j
    return out


def slaterfb_ref(n, l, s, zeta):
    # At the single-precision arguments the routine works with (S = 4 pi s formed in single
    # precision): near the nodes of a transform F depends on S strongly enough for that to show.
    f32 = np.float32
    zeta = float(f32(zeta))
    big_s = float(f32(f32(4 * math.pi) * f32(s)))
    rmax = 80.0 / zeta
    r = np.linspace(0.0, rmax, 200001)
    norm = zeta ** (n + 3) / math.factorial(n + 2)
    radial = r ** (n + 2) * np.exp(-zeta * r)
    jl = sph_jn(l, big_s * r)
    f = 4 * math.pi * norm * np.trapz(radial * jl, r)
    dz = 4 * math.pi * ((n + 3) / zeta * norm * np.trapz(radial * jl, r)
                        - norm * np.trapz(r * radial * jl, r))
    # d j_l(x)/dx = (l j_{l-1} - (l+1) j_{l+1}) / (2l+1), j_{-1} term absent for l = 0.
    jl1 = sph_jn(l + 1, big_s * r)
    jlm = sph_jn(l - 1, big_s * r) if l > 0 else np.zeros_like(r)
    djl = (l * jlm - (l + 1) * jl1) / (2 * l + 1)
    ds = 4 * math.pi * norm * np.trapz(radial * djl * 4 * math.pi * r, r)
    return f, dz / f, ds / f


def slater(out):
    for n in range(0, 11):
        for l in range(0, min(3, n + 1) + 1):  # orders of the row: l <= N + 1
            for s in (0.0, 0.15, 0.5, 1.0, 2.0):
                for zeta in (2.5, 5.0, 9.0):
                    if s == 0.0 and l > 0:
                        continue  # F = 0: no logarithmic derivatives
                    f, dz, ds = slaterfb_ref(n, l, s, zeta)
                    if abs(f) < 1e-6:
                        continue  # seven orders below 4 pi: the quadrature's rounding shows
                    out.write(f"{n} {l} {s} {zeta} {f:.10g} {dz:.10g} {ds:.10g}\n")


def rutile(out):
    cell = gemmi.UnitCell(4.5937, 4.5937, 2.9587, 90, 90, 90)
    sg = gemmi.find_spacegroup_by_name("P 42/m n m")
    ti = cell.orthogonalize(gemmi.Fractional(0, 0, 0))
    # Each site once: the six O of the octahedron.
    images = []
    for op in sg.operations():
        o = op.apply_to_xyz([0.30479, 0.30479, 0.0])
        for shift in np.ndindex(3, 3, 3):
            f = tuple(round((o[i] % 1.0) + shift[i] - 1, 6) for i in range(3))
            d = cell.orthogonalize(gemmi.Fractional(*f)).dist(ti)
            if d < 2.5 and f not in [x[0] for x in images]:
                images.append((f, d))
    out.write(" ".join(f"{d:.5f}" for _, d in sorted(images, key=lambda x: x[1])) + "\n")


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else "tests/data/ref"
    with open(os.path.join(top, "atomdata_scattering.txt"), "w") as f:
        scattering(f)
    with open(os.path.join(top, "atomdata_slaterfb.txt"), "w") as f:
        slater(f)
    with open(os.path.join(top, "atomdata_rutile.txt"), "w") as f:
        rutile(f)


if __name__ == "__main__":
    main()
