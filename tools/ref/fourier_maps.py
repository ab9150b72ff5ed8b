#!/usr/bin/python3
"""Fixtures of the Fourier tests: small structures with a simulated .m80 (structure factors
from cctbx, or summed by hand for the (3+1) one) and reference maps on whole-cell grids.

The maps are the P1-expanded coefficients summed by FFT (gemmi's transform for the
three-dimensional ones, checked against numpy; numpy for the (3+1) one).
Writes tests/data/fourier/<name>/{s.m50,s.m40,s.m80,map<type>.txt,grid.txt}.
Run: /usr/bin/python3 tools/ref/fourier_maps.py
"""
import math
import os

import gemmi
import numpy as np
from cctbx import crystal, miller, sgtbx, xray
from cctbx.eltbx import xray_scattering

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "fourier")

STRUCTURES = [
    # name, cell, space group, crystal-system code, atoms (label, type, x, y, z, Uiso), d_min, grid
    ("p212121", (5.1, 6.2, 7.3, 90, 90, 90), "P 21 21 21", 3,
     [("C1", "C", 0.11, 0.22, 0.33, 0.02), ("N1", "N", 0.41, 0.13, 0.27, 0.025),
      ("O1", "O", 0.23, 0.37, 0.61, 0.03)], 1.1, (10, 12, 14)),
    ("p21c", (5.3, 6.1, 7.2, 90, 101, 90), "P 1 21/c 1", 22,
     [("C1", "C", 0.13, 0.27, 0.08, 0.02), ("O1", "O", 0.36, 0.11, 0.29, 0.03)], 1.1, (10, 12, 14)),
    ("c2c", (8.1, 5.9, 7.4, 90, 104, 90), "C 1 2/c 1", 22,
     [("C1", "C", 0.12, 0.21, 0.07, 0.02), ("O1", "O", 0.31, 0.06, 0.33, 0.03)], 1.2, (16, 12, 14)),
]


def fortran_e(v):
    """E12.5 as the refinement writes it: 0.12345E+02."""
    if v == 0:
        return "  0.00000E+00"[-12:]
    e = int(math.floor(math.log10(abs(v)))) + 1
    m = v / 10.0 ** e
    if round(abs(m), 5) >= 1.0:
        m /= 10.0
        e += 1
    s = "%.5fE%+03d" % (m, e)
    if s.startswith("0"):
        s = s[1:]
    elif s.startswith("-0"):
        s = "-" + s[2:]
    return s.rjust(12)


def m50_text(title, cell, ops, crsys, symbol, number, types, lattice="P", extra=""):
    lines = ["title " + title, "lambda 0.71073 radtype 1 lpfactor 1 monangle 0",
             "cell %g %g %g %g %g %g" % cell]
    lines += extra.splitlines()
    lines += ["spgroup %s %d %d" % (symbol, number, crsys), "lattice " + lattice]
    lines += ["symmetry " + o for o in ops]
    lines += ["unitsnumb %d" % types[1], "chemform " + " ".join("%s%d" % (t, n) for t, n in types[0])]
    for t, _ in types[0]:
        g = xray_scattering.it1992(t).fetch()
        a, b = g.array_of_a(), g.array_of_b()
        lines += ["atom " + t, "atweight 12 atradius 0.7 color Black", "f' 0 f\" 0", "formtab -9",
                  " ".join("%.6f %.6f" % (a[k], b[k]) for k in range(3)),
                  "%.6f %.6f %.6f" % (a[3], b[3], g.c())]
    lines.append("end")
    return "\n".join(lines) + "\n"


def m40_text(atoms, typeindex, ndim=3):
    out = ["%5d%5d%5d%5d" % (len(atoms), 0, 0, 0),
           " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000",
           " 0.000000",
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000",
           " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000"]
    for lab, t, x, y, z, u in atoms:
        head = "%-8s%3d%3d     %8.6f %8.6f %8.6f %8.6f" % (lab, typeindex[t], 1, 1.0, x, y, z)
        if ndim > 3:
            head += "      000  0  0  0"
        out.append(head)
        out.append(" %8.6f 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000" % u)
    return "\n".join(out) + "\n"


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def fourier_grid(coefs, grid, volume):
    """rho(x) = 1/V sum F(h) exp(-2 pi i h.x) over the full set {h} given with its Friedel mates."""
    f = np.zeros(grid, dtype=complex)
    for h, v in coefs.items():
        f[tuple(hi % n for hi, n in zip(h, grid))] += v
    return np.real(np.fft.fftn(f)) / volume


def gemmi_map(coefs, grid, cell):
    g = gemmi.ReciprocalComplexGrid(*grid)
    g.unit_cell = gemmi.UnitCell(*cell)
    g.spacegroup = gemmi.SpaceGroup("P 1")
    arr = np.array(g, copy=False)
    for h, v in coefs.items():
        arr[tuple(hi % n for hi, n in zip(h, grid))] += v
    m = gemmi.transform_f_phi_grid_to_map(g)
    return np.array(m, copy=False)


def dump_map(path, rho):
    # Map axis 1 fastest, as the sections of .m81.
    vals = rho.transpose(tuple(reversed(range(rho.ndim)))).ravel()
    write(path, "\n".join("%.6f" % v for v in vals) + "\n")


def sharpening(types_counts, s):
    tot = 0.0
    for t, n in types_counts:
        g = xray_scattering.it1992(t).fetch()
        tot += n * g.at_stol(s)
    return tot


def structure3d(name, cell, sgname, crsys, atoms, dmin, grid):
    d = os.path.join(OUT, name)
    os.makedirs(d, exist_ok=True)
    sym = crystal.symmetry(unit_cell=cell, space_group_symbol=sgname)
    sg = sym.space_group()
    scatterers = [xray.scatterer(label=l, site=(x, y, z), u=u, scattering_type=t)
                  for l, t, x, y, z, u in atoms]
    xs = xray.structure(crystal_symmetry=sym, scatterers=xray.flex.xray_scatterer(scatterers))
    xs.scattering_type_registry(table="it1992")
    ms = sym.build_miller_set(anomalous_flag=False, d_min=dmin)
    fc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    types = []
    for _, t, *_r in atoms:
        if t not in [x for x, _ in types]:
            types.append((t, sum(1 for a in atoms if a[1] == t)))
    z = sg.order_z()
    index = {t: i + 1 for i, (t, _) in enumerate(types)}
    # The primitive operators; the centring comes from the lattice symbol.
    prim = [sg(0, 0, i) for i in range(sg.n_smx())]
    inv = [sg(0, 1, i) for i in range(sg.n_smx())] if sg.is_centric() else []
    ops = [o.as_xyz().replace(",", " ") for o in prim + inv]
    # x,y,z texts of cctbx use fractions like 1/2, which the reader takes.
    lattice = sgname.split()[0]
    write(os.path.join(d, "s.m50"), m50_text(name, cell, ops, crsys, sgname.replace(" ", ""), sg.type().number(),
                                           (types, z), lattice))
    write(os.path.join(d, "s.m40"), m40_text(atoms, index))
    # Observed values: Fc with a deterministic deviation.
    f000 = sum(xray_scattering.it1992(t).fetch().at_stol(0) for _, t, *_r in atoms) * sg.order_z()
    recs = ["%4d%4d%4d%4d" % (0, 0, 0, 1) + "".join(fortran_e(v) for v in
                                                   [f000, f000, f000, f000] + [0.0] * 9)]
    data = {}
    for h, f in zip(fc.indices(), fc.data()):
        fcal = abs(f)
        fo = fcal * (1.0 + 0.1 * math.sin(h[0] + 2 * h[1] + 3 * h[2]))
        data[h] = (fo, f)
        vals = [fo, fo, fcal, f.real, f.imag] + [0.0] * 8
        recs.append("%4d%4d%4d%4d" % (h[0], h[1], h[2], 1) + "".join(fortran_e(v) for v in vals))
    recs.append("%4d%4d%4d%4d" % (999, 0, 0, 0) + "".join(fortran_e(0.0) for _ in range(13)))
    write(os.path.join(d, "s.m80"), "\n".join(recs) + "\n")
    volume = sym.unit_cell().volume()
    # The values as written in .m80 (5 significant digits), expanded to P1 by cctbx.
    def rd(v):
        return float(fortran_e(v).replace("E", "e"))
    idx = fc.indices()
    fo_arr = miller.array(ms, xray.flex.double([rd(data[h][0]) for h in idx]))
    ac = xray.flex.double([rd(data[h][1].real) for h in idx])
    bc = xray.flex.double([rd(data[h][1].imag) for h in idx])
    fcm = xray.flex.double([rd(abs(data[h][1])) for h in idx])
    phase = xray.flex.complex_double([complex(a, b) / m if m != 0 else 0j for a, b, m in zip(ac, bc, fcm)])
    s000 = sharpening(types, 0.0)
    kinds = {
        4: [fo * p for fo, p in zip(fo_arr.data(), phase)],
        5: [m * p for m, p in zip(fcm, phase)],
        6: [(fo - m) * p for fo, m, p in zip(fo_arr.data(), fcm, phase)],
        1: [complex(fo * fo * (s000 / sharpening(types, s)) ** 2, 0)
            for fo, s in zip(fo_arr.data(), ms.sin_theta_over_lambda_sq().data() ** 0.5)],
    }
    f000r = rd(f000)
    zero = {4: f000r, 5: f000r, 6: 0.0, 1: f000r * f000r}
    for kind, values in kinds.items():
        ma = miller.array(ms, xray.flex.complex_double(values))
        if kind == 1:
            # A Patterson has the symmetry of the Laue group, without translations.
            ma = ma.customized_copy(crystal_symmetry=crystal.symmetry(
                unit_cell=cell, space_group=sg.build_derived_patterson_group()))
        p1 = ma.expand_to_p1()
        coefs = {}
        for h, v in zip(p1.indices(), p1.data()):
            coefs[tuple(h)] = coefs.get(tuple(h), 0) + v
            mate = tuple(-x for x in h)
            coefs[mate] = coefs.get(mate, 0) + v.conjugate()
        coefs[(0, 0, 0)] = coefs.get((0, 0, 0), 0) + zero[kind]
        rho = fourier_grid(coefs, grid, volume)
        rg = gemmi_map(coefs, grid, cell)
        assert np.allclose(rho, rg, atol=1e-4), (name, kind, np.abs(rho - rg).max())
        dump_map(os.path.join(d, "map%d.txt" % kind), rg)
        if kind == 4:
            # The P1 half with the first non-zero index positive, as the scratch file holds it.
            rows = []
            for h in sorted(coefs):
                if h == (0, 0, 0) or next(x for x in h if x != 0) < 0:
                    continue
                v = coefs[h] * 2 / volume
                rows.append("%d %d %d %.8e %.8e" % (h + (v.real, v.imag)))
            write(os.path.join(d, "half4.txt"), "\n".join(rows) + "\n")
    write(os.path.join(d, "grid.txt"), "%d %d %d %.6f\n" % (grid + (volume,)))


def structure4d():
    """(3+1) P-1(abg)0 with two atoms on displacive strings; F summed over points of the strings."""
    name = "p1bar4"
    d = os.path.join(OUT, name)
    os.makedirs(d, exist_ok=True)
    cell = (4.2, 5.1, 6.3, 90, 90, 90)
    q = (0.31, 0.17, 0.23)
    atoms = [("C1", "C", 0.12, 0.23, 0.34, 0.0, (0.03, 0.01, 0.02)),
             ("O1", "O", 0.41, 0.07, 0.19, 0.0, (0.0, 0.04, -0.02))]
    uc = gemmi.UnitCell(*cell)
    volume = uc.volume
    ops = ["x1 x2 x3 x4", "-x1 -x2 -x3 -x4"]
    types = [("C", 1), ("O", 1)]
    extra = "ndim 4 ncomp 1\nqi %g %g %g\nqr 0 0 0" % q
    write(os.path.join(d, "s.m50"), m50_text(name, cell, ops, 1, "P-1(abg)0", 2, (types, 2), "P", extra))
    write(os.path.join(d, "s.m40"), m40_text([a[:6] for a in atoms], {"C": 1, "O": 2}, ndim=4))
    nt = 64
    coefs = {}
    hmax, mmax = (2, 2, 3), 1
    records = []
    for h in range(-hmax[0], hmax[0] + 1):
        for k in range(-hmax[1], hmax[1] + 1):
            for l in range(-hmax[2], hmax[2] + 1):
                for m in range(-mmax, mmax + 1):
                    hh = (h, k, l, m)
                    # Laue-independent half: first non-zero index positive.
                    nz = [x for x in hh if x != 0]
                    if not nz or nz[0] < 0:
                        continue
                    f = 0j
                    for lab, t, x, y, z, _u, amp in atoms:
                        fa = xray_scattering.it1992(t).fetch()
                        hr = np.array([h + m * q[0], k + m * q[1], l + m * q[2]])
                        for sgn in (1, -1):
                            acc = 0j
                            for it in range(nt):
                                x4 = it / nt
                                r = np.array([x, y, z]) + np.array(amp) * math.sin(2 * math.pi * x4)
                                phase = 2 * math.pi * (h * r[0] + k * r[1] + l * r[2] + m * x4)
                                acc += complex(math.cos(sgn * phase), math.sin(sgn * phase))
                            f += 1.2 * acc / nt
                    records.append((hh, f))
    recs = ["%4d%4d%4d%4d%4d" % (0, 0, 0, 0, 1) + "".join(fortran_e(v) for v in [4.8, 4.8, 4.8, 4.8] + [0.0] * 9)]
    rdv = lambda v: float(fortran_e(v).replace("E", "e"))
    coefs[(0, 0, 0, 0)] = rdv(4.8)
    for hh, f in records:
        fc = abs(f)
        vals = [fc, fc, fc, f.real, f.imag] + [0.0] * 8
        recs.append("%4d%4d%4d%4d%4d" % (hh + (1,)) + "".join(fortran_e(v) for v in vals))
        a, b, m = rdv(f.real), rdv(f.imag), rdv(fc)
        v = complex(a, b) if m != 0 else 0j
        coefs[hh] = coefs.get(hh, 0) + v
        mate = tuple(-x for x in hh)
        coefs[mate] = coefs.get(mate, 0) + v.conjugate()
    recs.append("%4d%4d%4d%4d%4d" % (999, 0, 0, 0, 0) + "".join(fortran_e(0.0) for _ in range(13)))
    write(os.path.join(d, "s.m80"), "\n".join(recs) + "\n")
    grid = (8, 10, 12, 6)
    rho = fourier_grid(coefs, grid, volume)
    dump_map(os.path.join(d, "map5.txt"), rho)
    write(os.path.join(d, "grid.txt"), "%d %d %d %d %.6f\n" % (grid + (volume,)))


if __name__ == "__main__":
    for s in STRUCTURES:
        structure3d(*s)
    structure4d()
