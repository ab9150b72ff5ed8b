#!/usr/bin/python3
"""Writes source/data/absor.dat: X-ray absorption cross-sections of the elements H to Cf.

Total cross-sections (barns per atom) from python3-xraylib (CSb_Total) at 64 photon energies
spaced evenly in log E from 1 to 100 keV. Layout: a version line, then per element its
symbol on a line of its own, a column heading, and lines "energy (keV) cross-section".

Run:  /usr/bin/python3 tools/make_absor.py > source/data/absor.dat
"""
import xraylib

NPOINTS = 64


def main():
    print("### Version : 08/11/2007 ### absorption cross-sections from xraylib %s"
          % xraylib.__version__)
    energies = [10 ** (2.0 * i / (NPOINTS - 1)) for i in range(NPOINTS)]
    for z in range(1, 99):
        print(xraylib.AtomicNumberToSymbol(z))
        print("   E(keV)      sigma(barn)")
        for e in energies:
            print("%9.4f %14.6g" % (e, xraylib.CSb_Total(z, e)))


main()
