#!/usr/bin/python3
"""Writes the wave-function files source/data/wavef.dat and source/data/wavefc.dat.

Source: the analytical Roothaan-Hartree-Fock wave functions of the neutral atoms in a basis of
Slater-type functions, T. Koga, K. Kanayama, S. Watanabe and A. J. Thakkar, Int. J. Quantum
Chem. 71 (1999) 491 (He-Xe) and T. Koga, K. Kanayama, T. Watanabe, T. Imai and A. J. Thakkar,
Theor. Chem. Acc. 104 (2000) 411 (Cs-Lr), one file "<element>.slater" per atom: per angular
momentum the basis (label "nL", n the power of r^(n-1), and the exponent in 1/bohr) and the
coefficients of the normalised basis functions for each orbital, lowest n first.

Both files hold one block per element and l: a line with the element symbol in columns 1-2
and the letter of l in column 5, a line with Z, NB and NO in (3i3), then the body.
  wavef.dat:  NB lines (i3, f9.5, NO*f9.6): power, exponent, one coefficient per orbital.
  wavefc.dat: per orbital the powers (8i10), the coefficients and the exponents (8f10.6);
              a line with NB in (i3) between two orbitals.
The exponents are rounded to five decimals in both files, so that both give the same tables.
A block is found by symbol and letter only and holds at most six orbitals: elements with
seven s orbitals (Fr onwards) are left out, and the script names them.

Run:  /usr/bin/python3 tools/make_wavef.py /path/to/hf-wavefunctions
"""
import os
import re
import sys

STAMP = "### Version : 08/11/2007 ###"

SYMBOLS = (
    "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As "
    "Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu "
    "Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np "
    "Pu Am Cm Bk Cf Es Fm Md No Lr").split()

LETTERS = "SPDF"
MAX_BASIS = 20
MAX_ORBITALS = 6


def parse(path):
    """Blocks of one atom: {letter: (orbital labels, [(power, zeta, [coefficient per orbital])])}."""
    with open(path) as f:
        lines = [line.rstrip("\r\n") for line in f]
    start = next(k for k, line in enumerate(lines) if "ORBITAL ENERGIES" in line) + 1
    blocks = {}
    i = start
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if len(words) < 2 or words[0] not in LETTERS:
            continue
        letter, orbitals = words[0], words[1:]
        l = LETTERS.index(letter)
        if [o[-1] for o in orbitals] != [letter] * len(orbitals) or \
                [int(o[:-1]) for o in orbitals] != list(range(l + 1, l + 1 + len(orbitals))):
            raise ValueError(f"{path}: orbitals {orbitals} are not n = l+1, l+2, ...")
        # Orbital energies, and in the He-Xe files the cusp values, precede the basis.
        while i < len(lines) and lines[i].split()[:1] in (["BASIS/ORB.ENERGY"], ["CUSP"]):
            i += 1
        basis = []
        while i < len(lines):
            words = lines[i].split()
            if len(words) != len(orbitals) + 2 or not re.fullmatch(r"\d[SPDF]", words[0]):
                break
            if words[0][1] != letter or int(words[0][0]) < l + 1:
                raise ValueError(f"{path}: basis function {words[0]} in the {letter} block")
            basis.append((int(words[0][0]), float(words[1]), [float(x) for x in words[2:]]))
            i += 1
        if not basis:
            raise ValueError(f"{path}: the {letter} block has no basis functions")
        blocks[letter] = (orbitals, basis)
    if "S" not in blocks:
        raise ValueError(f"{path}: no S block")
    return blocks


def real(x, width, digits):
    """The value in Fw.d, with no minus sign on a value that rounds to zero."""
    text = f"{x:{width}.{digits}f}"
    return text.replace("-", " ") if float(text) == 0 else text


def header(symbol, z, letter, orbitals, nb):
    names = " ".join(o.lower() for o in orbitals)
    return [f"{symbol:<2}  {letter.lower()}   {names}", f"{z:3d}{nb:3d}{len(orbitals):3d}"]


def fixed_block(symbol, z, letter, orbitals, basis):
    out = header(symbol, z, letter, orbitals, len(basis))
    for n, zeta, coef in basis:
        out.append(f"{n:3d}{zeta:9.5f}" + "".join(real(c, 9, 6) for c in coef))
    return out


def rows(texts):
    return ["".join(texts[k:k + 8]) for k in range(0, len(texts), 8)]


def orbital_block(symbol, z, letter, orbitals, basis):
    out = header(symbol, z, letter, orbitals, len(basis))
    for j in range(len(orbitals)):
        if j > 0:
            out.append(f"{len(basis):3d}")
        out += rows([f"{n:10d}" for n, _, _ in basis])
        out += rows([real(c[j], 10, 6) for _, _, c in basis])
        out += rows([real(zeta, 10, 6) for _, zeta, _ in basis])
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    source = os.path.join(sys.argv[1], "neutral")
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "source", "data")
    fixed = [STAMP + " wave functions: Koga et al. 1999, 2000"]
    free = list(fixed)
    left_out = []
    for z, symbol in enumerate(SYMBOLS, start=1):
        path = os.path.join(source, symbol.lower() + ".slater")
        if not os.path.exists(path):
            left_out.append(f"{symbol} (no source file)")
            continue
        blocks = parse(path)
        too_many = [f"{len(o)} {letter.lower()} orbitals" for letter, (o, b) in blocks.items()
                    if len(o) > MAX_ORBITALS] + \
                   [f"{len(b)} {letter.lower()} basis functions"
                    for letter, (o, b) in blocks.items() if len(b) > MAX_BASIS]
        if too_many:
            left_out.append(f"{symbol} ({', '.join(too_many)})")
            continue
        for letter in LETTERS:
            if letter not in blocks:
                continue
            orbitals, basis = blocks[letter]
            basis = [(n, round(zeta, 5), coef) for n, zeta, coef in basis]
            fixed += fixed_block(symbol, z, letter, orbitals, basis)
            free += orbital_block(symbol, z, letter, orbitals, basis)
    for name, lines in (("wavef.dat", fixed), ("wavefc.dat", free)):
        with open(os.path.join(data, name), "w") as f:
            f.write("\n".join(lines) + "\n")
    print("left out:", "; ".join(left_out) if left_out else "none")


if __name__ == "__main__":
    main()
