#!/usr/bin/python3
"""Reference anomalous-scattering terms for the "anom.dat" test: xraylib Fi (f') and -Fii (f'')
at E = 12.39852 / lambda keV, for wave lengths away from absorption edges of the elements.

Run:  /usr/bin/python3 tools/ref/anom_xraylib.py > tests/data/ref/anom_xraylib.txt
"""
import xraylib

ELEMENTS = ["Fe", "Cu", "Br", "Gd"]
LAMBDAS = [0.3, 0.4, 0.5609, 0.71073, 2.291, 2.7496]


def main():
    print("# element lambda(A) f' f''; xraylib %s" % xraylib.__version__)
    for el in ELEMENTS:
        z = xraylib.SymbolToAtomicNumber(el)
        for lam in LAMBDAS:
            e = 12.39852 / lam
            print("%s %.5f %.5f %.5f" % (el, lam, xraylib.Fi(z, e), -xraylib.Fii(z, e)))


main()
