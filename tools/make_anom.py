#!/usr/bin/python3
"""Writes source/data/anom.dat: anomalous-scattering terms f' and f'' of the elements H to Cf.

Values from python3-xraylib: f' = Fi, f'' = -Fii (xraylib gives f'' with the opposite sign).
Energies: the 64 photon energies of absor.dat (evenly spaced in log E from 1 to 100 keV) and,
for every absorption edge of the element within that range, one point just below and one just
above the edge; grid points closer to an edge than those two are left out, so that no
tabulated interval straddles an edge. Layout as absor.dat: a version line, then per element
its symbol on a line of its own, a column heading, and lines "energy (keV) f' f''".

Run:  /usr/bin/python3 tools/make_anom.py > source/data/anom.dat
"""
import xraylib

NPOINTS = 64
EMIN, EMAX = 1.0, 100.0
DELTA = 0.001  # keV between an edge and the points beside it
SHELLS = [xraylib.K_SHELL, xraylib.L1_SHELL, xraylib.L2_SHELL, xraylib.L3_SHELL,
          xraylib.M1_SHELL, xraylib.M2_SHELL, xraylib.M3_SHELL, xraylib.M4_SHELL,
          xraylib.M5_SHELL]


def edges(z):
    out = []
    for shell in SHELLS:
        try:
            e = xraylib.EdgeEnergy(z, shell)
        except ValueError:
            continue
        if EMIN + 2 * DELTA < e < EMAX - 2 * DELTA:
            out.append(e)
    return sorted(out)


def energies(z):
    grid = [round(10 ** (2.0 * i / (NPOINTS - 1)), 4) for i in range(NPOINTS)]
    edge = edges(z)
    points = [e for e in grid if all(abs(e - x) > 1.5 * DELTA for x in edge)]
    for x in edge:
        points += [round(x - DELTA, 4), round(x + DELTA, 4)]
    return sorted(set(points))


def main():
    print("### Version : 08/11/2007 ### anomalous scattering f', f'' from xraylib %s"
          % xraylib.__version__)
    for z in range(1, 99):
        print(xraylib.AtomicNumberToSymbol(z))
        print("   E(keV)          f'         f''")
        for e in energies(z):
            print("%9.4f %11.5f %11.5f" % (e, xraylib.Fi(z, e), -xraylib.Fii(z, e)))


main()
