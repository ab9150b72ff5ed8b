#!/usr/bin/python3
"""Reference extinction factors from Becker & Coppens, Acta Cryst. A30 (1974) 129 and 148.

For every extinction type (1 mosaic, 2 particle size, 3 mixed) and mosaic distribution
(1 Gaussian, 2 Lorentzian) 50 reflections at random 2theta and extinction argument x, with
the polarised beam weighted K : cos^2 2theta (sigma : pi). Written per row: the inputs of the
correction and y, yd = d(y I)/dI, and dy/drho, dy/dg by central differences in double
precision, so that nothing but the published formulas is shared with the program.
Rows with "tables" use user tables of A, B (by sin theta, 0..0.9) and the path factor (by
theta, 0..90 degrees), read linearly, the last node holding beyond the table.

Usage: extinction_bc.py > tests/data/ref/extinction_bc.txt
"""
import math
import random


def d_of(x, a, b, c):
    return 1.0 + c * x + a * x * x / (1.0 + b * x)


def y_of(x, a, b, c):
    d = d_of(x, a, b, c)
    return abs(d) ** -0.5


def lin(table, x):
    if x <= 0:
        return table[0]
    i = int(x)
    if i >= len(table) - 1:
        return table[-1]
    return table[i] + (x - i) * (table[i + 1] - table[i])


def extinction(p, rho, g, fc):
    """y for the inputs p (a dict), the parameters rho, g and the scaled |F| fc."""
    c = p["c1"] if p["fsquare"] else p["c1"] ** 2
    i0 = fc * fc / c
    lam, vol = p["lambda"], p["volume"]
    q0 = (0.0012593 if p["radiation"] == 1 else 1.0e-4) * vol * vol / lam ** 3
    t1 = p["tbar"] / q0
    t2 = 1.5e-4 * lam / q0
    th = math.radians(p["twotheta"] / 2.0)
    sin2, cos2 = math.sin(2 * th), math.cos(2 * th)
    tables = p.get("tables")
    if tables:
        path = 2.0 / 3.0 * lin(tables[2], math.degrees(th) / 5.0)
        t1 *= path
        t2 *= path
    # Primary extinction (particle size), Becker & Coppens I, eq. (42).
    ap = 0.20 + 0.45 * cos2
    bp = 0.22 - 0.12 * (0.5 - cos2) ** 2
    itype, gauss = p["itypex"], p["idistr"] == 1
    if itype == 2:
        a, b, cc = ap, bp, 2.0
    elif tables:
        a = lin(tables[0], 10 * math.sin(th))
        b = lin(tables[1], 10 * math.sin(th))
        cc = 2.12 if gauss else 2.0
    elif gauss:
        # Secondary extinction, Gaussian mosaic distribution, eq. (43).
        a, b, cc = 0.58 + 0.48 * cos2 + 0.24 * cos2 ** 2, 0.02 - 0.025 * cos2, 2.12
    else:
        # Lorentzian mosaic distribution, eq. (44).
        a = 0.025 + 0.285 * cos2
        b = -0.45 * cos2 if cos2 < 0 else 0.15 - 0.2 * (0.75 - cos2) ** 2
        cc = 2.0
    # Effective domain size: the mosaic spread alone, the particle size alone, or both
    # (Becker & Coppens II, eqs. (4) and (5)).
    if itype == 1:
        xstar = g / sin2
    elif itype == 2:
        xstar = rho
    elif gauss:
        xstar = rho / math.sqrt(1.0 + (rho * sin2 / g) ** 2)
    else:
        xstar = rho / (1.0 + rho * sin2 / g)
    xs = i0 * t1 * xstar
    xp = rho * rho * i0 * t2 if itype == 3 else 0.0
    total = 0.0
    for weight, factor in ((p["K"], 1.0), (cos2 ** 2, cos2 ** 2)):
        yp = y_of(xp * factor, ap, bp, 2.0) if itype == 3 else 1.0
        ys = y_of(xs * factor * yp, a, b, cc)
        total += weight * ys * yp
    return total / (p["K"] + cos2 ** 2)


def row(p, rho, g, fc):
    y = extinction(p, rho, g, fc)
    # yd = d(y I)/dI with I = fc^2.
    i = fc * fc
    h = 1e-5 * i
    yi = lambda ii: extinction(p, rho, g, math.sqrt(ii)) * ii
    yd = (yi(i + h) - yi(i - h)) / (2 * h)
    hr, hg = 1e-6 * rho, 1e-6 * g
    dr = (extinction(p, rho + hr, g, fc) - extinction(p, rho - hr, g, fc)) / (2 * hr)
    dg = (extinction(p, rho, g + hg, fc) - extinction(p, rho, g - hg, fc)) / (2 * hg)
    return y, yd, dr, dg


def main():
    rng = random.Random(1974)
    print("# Becker & Coppens extinction: itypex idistr radiation fsquare K 2theta lambda volume"
          " tbar c1 rho g Fc tables | y yd dy/drho dy/dg")
    tables = [[rng.uniform(0.2, 0.9) for _ in range(10)], [rng.uniform(0.0, 0.1) for _ in range(10)],
              [rng.uniform(1.2, 1.8) for _ in range(19)]]
    print("tables " + " ".join("%.6f" % v for t in tables for v in t))
    for itype in (1, 2, 3):
        for distr in (1, 2):
            for n in range(50):
                p = {"itypex": itype, "idistr": distr, "radiation": 2 if n % 10 == 9 else 1,
                     "fsquare": n % 2, "K": 1.0 if n % 3 else 0.8, "lambda": 0.71073 if n % 10 != 9 else 1.2,
                     "volume": 800.0, "tbar": 0.02, "c1": 1.3}
                p["twotheta"] = 90.0 if n in (7, 31) else rng.uniform(4.0, 176.0)
                use_tables = n % 8 == 5 and itype != 2
                if use_tables:
                    p["tables"] = tables
                x = 10 ** rng.uniform(-3, 0.7)
                rho = 10 ** rng.uniform(-1, 1.5)
                g = 10 ** rng.uniform(-1, 1.5)
                # Fc that gives the secondary argument x.
                p0 = dict(p)
                th = math.radians(p["twotheta"] / 2)
                sin2 = math.sin(2 * th)
                lam = p["lambda"]
                q0 = (0.0012593 if p["radiation"] == 1 else 1.0e-4) * 800.0 ** 2 / lam ** 3
                t1 = p["tbar"] / q0
                if use_tables:
                    t1 *= 2.0 / 3.0 * lin(tables[2], math.degrees(th) / 5.0)
                if itype == 1:
                    xstar = g / sin2
                elif itype == 2:
                    xstar = rho
                elif distr == 1:
                    xstar = rho / math.sqrt(1.0 + (rho * sin2 / g) ** 2)
                else:
                    xstar = rho / (1.0 + rho * sin2 / g)
                i0 = x / (t1 * xstar)
                c = p["c1"] if p["fsquare"] else p["c1"] ** 2
                fc = math.sqrt(i0 * c)
                y, yd, dr, dg = row(p0, rho, g, fc)
                print("%d %d %d %d %.3f %.9g %.5f %.1f %.4f %.2f %.9g %.9g %.9g %d  %.9g %.9g %.9g %.9g" % (
                    itype, distr, p["radiation"], p["fsquare"], p["K"], p["twotheta"], lam, 800.0, 0.02, 1.3,
                    rho, g, fc, 1 if use_tables else 0, y, yd, dr, dg))


if __name__ == "__main__":
    main()
