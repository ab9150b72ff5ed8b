#!/usr/bin/python3
"""Reference atomic form factors for the test of the shipped wave functions: xraylib FF_Rayl
(the form factors of the neutral atoms in xraylib's tables) for H to Rn at sin(theta)/lambda
= 0.1, 0.3, 0.5, 1.0 and 2.0 1/A.

Run:  /usr/bin/python3 tools/ref/wavef_xraylib.py > tests/data/ref/wavef_xraylib.txt
"""
import xraylib

POINTS = [0.1, 0.3, 0.5, 1.0, 2.0]


def main():
    print("# Z element f at sin(th)/lambda = %s; xraylib %s"
          % (" ".join("%.1f" % s for s in POINTS), xraylib.__version__))
    for z in range(1, 87):
        values = " ".join("%.5f" % xraylib.FF_Rayl(z, s) for s in POINTS)
        print("%d %s %s" % (z, xraylib.AtomicNumberToSymbol(z), values))


main()
