#!/usr/bin/python3
"""Reference values of the static multipole density of one atom: rho and its Cartesian
gradient at 100 points. Core and valence come from Slater radial tables on the 1/30 A grid
with four-point Lagrange interpolation (the value table for rho, the derivative table for the
gradient), the deformation terms from Slater radial functions and real spherical harmonics
built here with numpy/scipy (associated Legendre functions without the Condon-Shortley phase,
the convention of the structure-factor harmonics, normalised numerically so that the integral
of |d_lm| over the sphere is 2, d_00 = 1/(4 pi));
their gradient is a central difference in double precision.
Writes tests/data/contour/multipole_spherical.txt and multipole_hexadecapole.txt."""
import math
import sys

import numpy as np
from scipy import integrate, special

BOHR = 0.52917701
rng = np.random.default_rng(20261216)


def slater_norm(zeta, n):
    return zeta ** (n + 3) / math.factorial(n + 2)


def legendre_abs_integral(l, m):
    f = lambda t: abs(special.lpmv(m, l, t))
    roots = [r for r in np.polynomial.legendre.Legendre.basis(l).roots().real] if m == 0 else []
    if m > 0 and l > m:
        # zeros of P_l^m inside (-1, 1): those of d^m P_l / dt^m
        p = np.polynomial.legendre.Legendre.basis(l).deriv(m)
        roots = list(p.roots().real)
    val, _ = integrate.quad(f, -1.0, 1.0, points=sorted(r for r in roots if -1 < r < 1) or None,
                            limit=200, epsabs=1e-13, epsrel=1e-12)
    return val


def dnorm(l, m):
    if l == 0:
        return 1.0 / (4.0 * math.pi)
    phi = 2.0 * math.pi if m == 0 else 4.0
    return 2.0 / (phi * legendre_abs_integral(l, m))


NORMS = {(l, m): dnorm(l, m) for l in range(5) for m in range(l + 1)}


def harmonics(u, lmax):
    """d_lm at the direction of u in the order l^2+1 (m = 0), l^2+2m (cos), l^2+2m+1 (sin)."""
    r = np.linalg.norm(u)
    ct = u[2] / r
    phi = math.atan2(u[1], u[0])
    out = []
    for l in range(lmax + 1):
        out.append(NORMS[(l, 0)] * special.lpmv(0, l, ct))
        for m in range(1, l + 1):
            # scipy's lpmv carries (-1)^m; the populations' functions do not
            p = (-1) ** m * NORMS[(l, m)] * special.lpmv(m, l, ct)
            out.append(p * math.cos(m * phi))
            out.append(p * math.sin(m * phi))
    return np.array(out)


TAB_STEP = 0.0333333


def finter(x, f):
    """Four-point Lagrange interpolation in the table f(k) at (k - 1) dx, nodes p..p+3 with p the
    whole part of x/dx + 1, positions past the ends taking the end value."""
    t = x / TAB_STEP + 1.0
    p = int(t)
    s = 0.0
    for j in range(1, 5):
        w = 1.0
        for k in range(1, 5):
            if k != j:
                w *= (t - (p - 1 + k)) / (j - k)
        s += f[min(max(p - 1 + j, 1), len(f)) - 1] * w
    return s


def slater_tables(zeta, n):
    """4 pi rho of one electron and its radial derivatives at r = (i - 1)/30, i = 1..240."""
    r = np.arange(240) / 30.0
    nrm = slater_norm(zeta, n)
    f = r ** n * np.exp(-zeta * r)
    d1 = (n * r ** (n - 1) if n > 0 else 0.0) * np.exp(-zeta * r) - zeta * f
    d2 = ((n * (n - 1) * r ** (n - 2) if n > 1 else 0.0) * np.exp(-zeta * r)
          - 2 * zeta * (n * r ** (n - 1) if n > 0 else 0.0) * np.exp(-zeta * r) + zeta ** 2 * f)
    return nrm * f, nrm * d1, nrm * d2


def spherical(r, model):
    """Core and valence from the interpolated tables: value and radial derivative."""
    kap, _, pc, pv = model["kappa"]
    ct, cd, _ = slater_tables(*model["core"])
    vt, vd, _ = slater_tables(*model["val"])
    val = (pc * finter(r, ct) + pv * kap ** 3 * finter(kap * r, vt)) / (4 * math.pi)
    der = (pc * finter(r, cd) + pv * kap ** 4 * finter(kap * r, vd)) / (4 * math.pi)
    return val, der


def deformation(v, model):
    r = np.linalg.norm(v)
    _, kapp, _, _ = model["kappa"]
    rho = 0.0
    lmax = model["lmult"] - 2
    if lmax >= 0:
        d = harmonics(model["frame"] @ v, lmax)
        pop = model["pop"]
        for l in range(lmax + 1):
            zeta = kapp * model["zslater"][l] / BOHR
            n = model["nslater"][l]
            rad = slater_norm(zeta, n) * r ** n * math.exp(-zeta * r)
            rho += rad * np.dot(pop[l * l:(l + 1) ** 2], d[l * l:(l + 1) ** 2])
    return rho


def random_rotation():
    q, rr = np.linalg.qr(rng.normal(size=(3, 3)))
    q = q * np.sign(np.diag(rr))
    if np.linalg.det(q) < 0:
        q[:, 0] = -q[:, 0]
    return q


def ortho(cell):
    a, b, c, al, be, ga = cell
    al, be, ga = (math.radians(t) for t in (al, be, ga))
    v = math.sqrt(1 - math.cos(al) ** 2 - math.cos(be) ** 2 - math.cos(ga) ** 2
                  + 2 * math.cos(al) * math.cos(be) * math.cos(ga))
    return np.array([[a, b * math.cos(ga), c * math.cos(be)],
                     [0, b * math.sin(ga), c * (math.cos(al) - math.cos(be) * math.cos(ga)) / math.sin(ga)],
                     [0, 0, c * v / math.sin(ga)]])


def write(path, model):
    cell = model["cell"]
    o = ortho(cell)
    x0 = np.array(model["atom"])
    lines = ["# numpy %s, scipy: density of one multipole atom" % np.__version__,
             "cell " + " ".join("%.6f" % t for t in cell),
             "lmult %d" % model["lmult"],
             "kappa " + " ".join("%.6f" % t for t in model["kappa"]),
             "core %.6f %d" % model["core"], "val %.6f %d" % model["val"],
             "zslater " + " ".join("%.6f" % t for t in model["zslater"]),
             "nslater " + " ".join("%d" % t for t in model["nslater"]),
             "frame " + " ".join("%.9f" % t for t in model["frame"].flatten()),
             "pop " + " ".join("%.6f" % t for t in model["pop"]),
             "atom " + " ".join("%.6f" % t for t in x0)]
    h = 1e-5
    for _ in range(100):
        u = rng.normal(size=3)
        u /= np.linalg.norm(u)
        v = u * rng.uniform(0.3, 2.5)
        x = x0 + np.linalg.solve(o, v)
        # the point as written is what the test evaluates
        x = np.array([float("%.7f" % t) for t in x])
        v = o @ (x - x0)
        r = np.linalg.norm(v)
        sval, sder = spherical(r, model)
        rho = sval + deformation(v, model)
        g = [sder * v[i] / r + (deformation(v + h * e, model) - deformation(v - h * e, model)) / (2 * h)
             for i, e in enumerate(np.eye(3))]
        lines.append("point " + " ".join("%.7f" % t for t in x) + " "
                     + " ".join("%.9e" % t for t in [rho] + g))
    open(path, "w").write("\n".join(lines) + "\n")


base = sys.argv[1] if len(sys.argv) > 1 else "tests/data/contour"
common = dict(cell=(21.0, 22.0, 23.0, 88.0, 95.0, 91.0), atom=(0.5, 0.5, 0.5),
              core=(6.0, 0), val=(3.5, 2), zslater=(2.2, 2.4, 2.6, 2.8, 3.0),
              nslater=(2, 2, 2, 3, 4))
write(base + "/multipole_spherical.txt",
      dict(common, lmult=2, kappa=(1.1, 1.0, 0.0, 4.0), frame=np.eye(3), pop=np.array([0.5])))
write(base + "/multipole_hexadecapole.txt",
      dict(common, lmult=6, kappa=(0.97, 0.92, 2.0, 3.8), frame=random_rotation(),
           pop=np.concatenate(([0.3], rng.uniform(-0.4, 0.4, size=24)))))
