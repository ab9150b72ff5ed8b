#!/usr/bin/python3
"""Cases of the identification tests: for every record of source/data/spgroup.dat the gemmi
setting it was made from, the symbol and number the operators must be named with (the "e"
symbol for the records under older symbols, and for four
settings of 73 and 74 the symbol of the equivalent setting that the identification prefers), a random origin shift from {0, 1/4, 1/2, 3/4}^3
(in quarters) and a seed for shuffling the operators.

Run:  /usr/bin/python3 tools/ref/spgroup_cases.py > tests/data/ref/spgroup_cases.txt
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..'))
import make_spgroup as mk  # noqa: E402


def main():
    rnd = random.Random(20071108)
    print("# record number symbol hall shift(quarters) seed; gemmi %s" % mk.gemmi.__version__)
    for n, (sg, use_e) in enumerate(mk.chosen(), start=1):
        sym = ''.join(mk.short_symbol(sg))
        if use_e or sg.number in (39, 41, 64, 67, 68):
            sym = mk.e_symbol(sym)
        # equivalent settings that the identification names with one symbol
        sym = {'Icab': 'Ibca', 'Immb': 'Imma', 'Icmm': 'Ibmm', 'Imam': 'Imcm'}.get(sym, sym)
        # centred monoclinic glides that the centring turns into another glide moved by a
        # quarter (C n 1 1 is C c 1 1 with the origin at 1/4,0,0): the identification's name
        sym = {'C -2xac': 'Cc', 'A -2yab': 'Aa', 'B -2ab': 'Bb', 'I -2ya': 'Ic', 'I -2xb': 'Ic',
               'I -2a': 'Ib', '-C 2xac': 'C2/c', '-A 2yab': 'A2/a', '-B 2ab': 'B2/b', '-I 2ya': 'I2/c',
               '-I 2xc': 'I2/b', '-I 2a': 'I2/b'}.get(sg.hall, sym)
        shift = [rnd.randrange(4) for _ in range(3)]
        print("%d %d %s %s %d %d %d %d" % (n, sg.number, sym, sg.hall.replace(' ', '_'),
                                            shift[0], shift[1], shift[2], rnd.randrange(1 << 30)))


if __name__ == "__main__":
    main()
