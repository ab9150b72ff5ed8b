#!/usr/bin/python3
"""Bader basins of Na+ and Cl- in the NaCl model of nacl_topology_numpy.py (spherical ions
from source/data/wavef.dat, every ion summed within the density cutoff of 2.8 A, as the basin
integration takes it), computed here without the program: per ray the radius of the zero-flux
surface by bisection, the gradient path from each trial point followed uphill by fourth-order
Runge-Kutta until it comes within 0.4 A of a nucleus; then the density integrated over the
basin by Gauss-Legendre quadrature in theta, phi and r, and the electrons of one formula unit
(the two ions' densities integrated to the cutoff), which the two basins share.

The density is integrated twice over the same basins: from the radial densities themselves,
and as the program reads them, from tables at steps of 1/30 A by four-point Lagrange
interpolation on the nodes p..p+3 (the point between the first two). Near a nucleus the
tables cannot follow the core density (the 1s density of Cl falls by a factor of 8 per step),
and the interpolated density holds more electrons than the ions have (the line "tables"; the
program interpolates the logarithm of such a falling, log-convex stretch instead, and the test
compares it with the line "exact").

Run:  /usr/bin/python3 tools/ref/nacl_basins_numpy.py [nphi ntheta] > tests/data/contour/nacl_basins_ref.txt
"""
import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
_src = open(os.path.join(HERE, "nacl_topology_numpy.py")).read().replace("\nmain()\n", "\n")
_ns = {"__name__": "nacl_ref"}
exec(compile(_src, "nacl_topology_numpy.py", "exec"), _ns)

A = _ns["A"]
CUTOFF = 2.8
CAPTURE = 0.4  # A: a path that comes this close to a nucleus ends there
STEP = 0.01    # A: Runge-Kutta step of the path
Z = {"Na": 11, "Cl": 17}

tables = _ns["blocks"](os.path.join(HERE, "..", "..", "source", "data", "wavef.dat"))
RT = np.linspace(0.0, CUTOFF, 56001)
RADIAL = {}
for sym, (pc, pv) in _ns["IONS"].items():
    r = np.maximum(RT, 1e-9)
    c, dc = _ns["shell"](tables, sym, _ns["CORE"][sym], r)
    v, dv = _ns["shell"](tables, sym, _ns["VALENCE"][sym], r)
    RADIAL[sym] = (pc * c + pv * v, pc * dc + pv * dv)

FCC = np.array([[0, 0, 0], [0, .5, .5], [.5, 0, .5], [.5, .5, 0]])
CELLS = np.array([[i, j, k] for i in (-1, 0, 1) for j in (-1, 0, 1) for k in (-1, 0, 1)])
NA = ((CELLS[:, None, :] + FCC[None, :, :]).reshape(-1, 3)) * A
CL = NA + 0.5 * A
IONPOS = {"Na": NA, "Cl": CL}
NUCLEI = np.vstack([NA, CL])



TABLE_R = np.arange(240) / 30.0
TABLE = {s: np.interp(TABLE_R, RT, RADIAL[s][0]) for s in RADIAL}


def tabulated(x, f):
    """Four-point Lagrange interpolation at x in the table f of step 1/30 A, nodes p..p+3."""
    t = x * 30.0 + 1.0
    p = np.floor(t).astype(int)
    out = np.zeros_like(x)
    for j in range(4):
        w = np.ones_like(x)
        for k in range(4):
            if k != j:
                w *= (t - (p + k)) / (j - k)
        out += f[np.clip(p + j, 1, len(f)) - 1] * w
    return out


def rho(points, grad=True, table=False):
    """rho and grad rho at points (n, 3), Cartesian A; rho from the tables when table."""
    out = np.zeros(len(points))
    g = np.zeros_like(points)
    for sym, pos in IONPOS.items():
        f, df = RADIAL[sym]
        d = points[:, None, :] - pos[None, :, :]
        r = np.sqrt((d * d).sum(axis=2))
        near = r <= CUTOFF
        rr = np.where(near, r, 0.0)
        val = tabulated(rr, TABLE[sym]) if table else np.interp(rr, RT, f)
        out += np.where(near, val, 0.0).sum(axis=1)
        if grad:
            dr = np.where(near, np.interp(rr, RT, df), 0.0) / np.maximum(r, 1e-12)
            g += (dr[:, :, None] * d).sum(axis=1)
    return out, g


def direction(points):
    _, g = rho(points)
    n = np.sqrt((g * g).sum(axis=1))
    return g / np.maximum(n, 1e-30)[:, None]


def attractor(points, maxsteps=2000):
    """Index into NUCLEI of the nucleus each uphill path from points ends at."""
    p = points.copy()
    result = np.full(len(p), -1)
    live = np.arange(len(p))
    for _ in range(maxsteps):
        d = np.sqrt(((p[live, None, :] - NUCLEI[None, :, :]) ** 2).sum(axis=2))
        k = d.argmin(axis=1)
        hit = d[np.arange(len(live)), k] < CAPTURE
        result[live[hit]] = k[hit]
        live = live[~hit]
        if len(live) == 0:
            break
        q = p[live]
        k1 = direction(q)
        k2 = direction(q + 0.5 * STEP * k1)
        k3 = direction(q + 0.5 * STEP * k2)
        k4 = direction(q + STEP * k3)
        p[live] = q + STEP * (k1 + 2 * k2 + 2 * k3 + k4) / 6
    return result


def own(centre):
    return int(np.argmin(((NUCLEI - centre) ** 2).sum(axis=1)))


def zfs(centre, u, lo=0.45, hi=3.2, tol=1e-3):
    """Radius of the zero-flux surface along each unit vector of u (n, 3) from centre."""
    me = own(centre)
    lo = np.full(len(u), lo)
    hi = np.full(len(u), hi)
    while (hi - lo).max() > tol:
        mid = 0.5 * (lo + hi)
        inside = attractor(centre + mid[:, None] * u) == me
        lo = np.where(inside, mid, lo)
        hi = np.where(inside, hi, mid)
    return 0.5 * (lo + hi)


def basin(sym, nphi, ntheta):
    centre = np.zeros(3) if sym == "Na" else np.full(3, 0.5 * A)
    tp, wp = np.polynomial.legendre.leggauss(nphi)
    tt, wt = np.polynomial.legendre.leggauss(ntheta)
    phi, wphi = math.pi * (tp + 1), math.pi * wp
    theta, wtheta = 0.5 * math.pi * (tt + 1), 0.5 * math.pi * wt
    th, ph = np.meshgrid(theta, phi, indexing="ij")
    u = np.stack([np.sin(th) * np.cos(ph), np.sin(th) * np.sin(ph), np.cos(th)], axis=-1).reshape(-1, 3)
    radius = zfs(centre, u)
    w = (np.sin(th) * wtheta[:, None] * wphi[None, :]).reshape(-1)
    total = [0.0, 0.0]
    xr, wr = np.polynomial.legendre.leggauss(96)
    for lo_, hi_ in ((np.zeros_like(radius), np.full_like(radius, 0.6)), (np.full_like(radius, 0.6), radius)):
        for k in range(len(u)):
            r = lo_[k] + (hi_[k] - lo_[k]) * 0.5 * (xr + 1)
            wk = 0.5 * (hi_[k] - lo_[k]) * wr
            for m, table in enumerate((False, True)):
                val, _ = rho(centre + r[:, None] * u[k], grad=False, table=table)
                total[m] += w[k] * (wk * r * r * val).sum()
    return total, radius


def main():
    nphi, ntheta = (int(sys.argv[1]), int(sys.argv[2])) if len(sys.argv) > 2 else (32, 24)
    r = np.linspace(0, CUTOFF, 400001)[1:]
    unit = [sum(np.trapz(4 * math.pi * r * r * np.interp(r, RT, RADIAL[s][0]), r) for s in RADIAL),
            sum(np.trapz(4 * math.pi * r * r * tabulated(r, TABLE[s]), r) for s in RADIAL)]
    results = {}
    for sym in ("Na", "Cl"):
        results[sym] = basin(sym, nphi, ntheta)
    print("# NaCl of spherical ions, cutoff 2.8 A: Bader basins on %d x %d rays (tools/ref/nacl_basins_numpy.py)" %
          (nphi, ntheta))
    print("# per line: density (exact radial / tables of 1/30 A), electrons of NaCl within the cutoff,")
    print("# electrons and charge of Na, of Cl; then per ion the least, largest and mean zero-flux radius (A)")
    for m, what in enumerate(("exact", "tables")):
        e = [results[s][0][m] for s in ("Na", "Cl")]
        print("%-6s %.4f %.4f %.4f %.4f %.4f" % (what, unit[m], e[0], Z["Na"] - e[0], e[1], Z["Cl"] - e[1]))
    for sym in ("Na", "Cl"):
        radius = results[sym][1]
        print("%-6s %.3f %.3f %.3f" % (sym, radius.min(), radius.max(), radius.mean()))


main()
