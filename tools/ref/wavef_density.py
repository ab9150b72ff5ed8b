#!/usr/bin/python3
"""Reference radial-density integrals for the test of the shipped wave functions, computed
straight from the published Hartree-Fock tables (not from our data files): for H to Kr the
electron count Int r^2 rho(r) dr by Simpson's rule over r = (m-1)/30 A, m = 1..239, with
rho = Sum_orbitals population R(r)^2 and R from the normalised Slater functions.
The populations are those of the configuration in each table's head line.

Run:  /usr/bin/python3 tools/ref/wavef_density.py /path/to/hf-wavefunctions \\
          > tests/data/ref/wavef_density.txt
"""
import math
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from make_wavef import LETTERS, SYMBOLS, parse  # noqa: E402

BOHR = 0.52917701  # A
NOBLE = {"HE": "1S(2)", "NE": "1S(2)2S(2)2P(6)", "AR": "1S(2)2S(2)2P(6)3S(2)3P(6)"}
NOBLE["KR"] = NOBLE["AR"] + "3D(10)4S(2)4P(6)"
SHELLS = {"K(2)": "1S(2)", "L(8)": "2S(2)2P(6)", "M(18)": "3S(2)3P(6)3D(10)"}


def populations(path):
    """{(n, l): electrons} of the configuration in the head line, e.g. K(2)L(8)3S(2)3P(6)."""
    with open(path) as f:
        config = f.readline().split()[1].rstrip(",")
    config = re.sub(r"\[(\w+)\]", lambda m: NOBLE[m.group(1)], config)
    for shell, orbitals in SHELLS.items():
        config = config.replace(shell, orbitals)
    occ = {}
    for n, letter, electrons in re.findall(r"(\d)([SPDF])\((\d+)\)", config):
        key = (int(n), LETTERS.index(letter))
        occ[key] = occ.get(key, 0) + int(electrons)
    return occ


def main():
    source = os.path.join(sys.argv[1], "neutral")
    print("# Z element Simpson integral of r^2 rho(r), r = 0 .. 7.9 A in steps of 1/30 A")
    step = 1.0 / 30.0
    for z, symbol in enumerate(SYMBOLS[:36], start=1):
        path = os.path.join(source, symbol.lower() + ".slater")
        occ = populations(path)
        weighted = [0.0] * 239
        for letter, (orbitals, basis) in parse(path).items():
            l = LETTERS.index(letter)
            for j in range(len(orbitals)):
                pop = occ.get((l + 1 + j, l), 0)
                if pop == 0:
                    continue
                for m in range(239):
                    r = m * step
                    radial = sum(c[j] * math.sqrt((2 * zeta / BOHR) ** (2 * n + 1) /
                                                  math.factorial(2 * n)) *
                                 r ** (n - 1) * math.exp(-zeta * r / BOHR)
                                 for n, zeta, c in basis)
                    weighted[m] += pop * radial * radial * r * r
        total = step / 3 * (weighted[0] + weighted[-1] + 4 * sum(weighted[1:-1:2]) +
                            2 * sum(weighted[2:-1:2]))
        print("%d %s %.6f" % (z, symbol, total))


main()
