#!/usr/bin/python3
"""Reference X-ray absorption cross-sections (barns per atom) for the absorption-table test:
xraylib CSb_Total at E = 12.39852 / lambda keV, for wave lengths that are no tube line and
lie away from absorption edges of the element.

Run:  /usr/bin/python3 tools/ref/absor_xraylib.py > tests/data/ref/absor_xraylib.txt
"""
import xraylib

CASES = [("Si", 1.0), ("Fe", 0.9), ("Cu", 0.45), ("Mo", 1.3), ("Ba", 0.6), ("Pb", 0.5),
         ("U", 0.2), ("Ca", 2.1)]


def main():
    print("# element lambda(A) sigma(barn); xraylib %s" % xraylib.__version__)
    for el, lam in CASES:
        z = xraylib.SymbolToAtomicNumber(el)
        print("%s %.4f %.3f" % (el, lam, xraylib.CSb_Total(z, 12.39852 / lam)))


main()
