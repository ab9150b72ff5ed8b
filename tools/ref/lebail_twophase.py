#!/usr/bin/python3
"""Two-phase Le Bail fits without atoms (tests/refine/powder/powderbatch_test.cpp).

Writes tests/data/refine/powderbatch/NAME.m50, .m40, .m41, .m92 and NAME_ref.txt for
lebail2 and lebail3. The patterns are simulated as in powderbatch_ref.py (powderpass_ref.py:
Lp without monochromator, pseudo-Voigt of Thompson, Cox & Hastings, Legendre background, Cu K
alpha1/alpha2, Poisson noise) from Si and a monoclinic phase of powderbatch_ref.py's atoms;
the files of the run hold no atom at all (.m40 with empty phases).
lebail2: the monoclinic cell of powderbatch_ref.py, whose 113 lies 0.04 deg from Si 220 (a
share the counts hardly decide); .m41 holds the truth of every refined quantity.
lebail3: c of the monoclinic cell 7.275 A, so that no line of that phase lies within 0.25 deg
of a Si line; .m41 starts every refined cell parameter 0.5 % off the truth, the profile widths,
zero shift and background off as well.
NAME_ref.txt: "true OWNER:NAME VALUE" of every refined quantity under the names of the
changes overview.
Run: /usr/bin/python3 tools/ref/lebail_twophase.py
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import powderbatch_ref as pb  # noqa: E402
import powderpass_ref as pp  # noqa: E402


def pattern(name, monocell, start):
    si = pb.structure(pb.SI_CELL, "F d -3 m :1", pb.SI_ATOMS)
    mono = pb.structure(monocell, "P 1 21/c 1", pb.MONO_ATOMS)
    th2 = np.round(np.arange(15.0, 55.0 + 1e-9, 0.02), 4)
    vratio = si.unit_cell().volume() / mono.unit_cell().volume()
    sip = dict(structure=si, symbol="Fd-3m", U=30.0, V=-2.0, W=12.0, X=1.5, Y=0.5, cutoff=8.0, fraction=0.6)
    mp = dict(structure=mono, symbol="P21/c", U=20.0, V=0.0, W=15.0, X=2.0, Y=0.0, cutoff=8.0,
              fraction=0.4 * vratio**2)
    zero, bckg = 3.0, (200.0, 40.0)
    rows = pb.points(pp.simulate(name, [sip, mp], th2, zero, bckg, 1.2, 21))
    blocks = [pb.phaseblock(si, "Si", "Fd-3m", 227, 7, "F", ["Si"]),
              pb.phaseblock(mono, "Mono", "P121/c1", 14, 22, "P", ["C", "O", "N"])]
    pb.write(name + ".m50", pb.m50("Le Bail fit of Si and a monoclinic phase, Cu Ka1 and Ka2", blocks))
    # No atoms: the counts of both phases are 0, the scale line and the overall lines follow.
    pb.write(name + ".m40", pb.m40([0, 0], [1.0, 0, 0, 0, 0, 0], [0] * 6, []))
    if start:
        off = 1.005
        a = pb.SI_CELL[0] * off
        sicell = (a, a, a, 90, 90, 90)
        mcell = list(monocell)
        mcell[0] *= off
        mcell[1] /= off
        mcell[2] *= off
        mcell[4] *= off
        m41 = pb.m41(None, 2.0, [185.0, 35.0],
                     [("Si", sicell, [1, 0, 0, 0, 0, 0], (36.0, -2.0, 10.0, 1.5, 0.5), [1, 0, 1, 0], 8.0),
                      ("Mono", tuple(mcell), [1, 1, 1, 0, 1, 0], (24.0, 0.0, 13.0, 2.0, 0.0), [1, 0, 1, 0], 8.0)],
                     1, [1, 1])
    else:
        m41 = pb.m41(None, zero, list(bckg),
                     [("Si", pb.SI_CELL, [1, 0, 0, 0, 0, 0],
                       (sip["U"], sip["V"], sip["W"], sip["X"], sip["Y"]), [1, 0, 1, 0], 8.0),
                      ("Mono", monocell, [1, 1, 1, 0, 1, 0],
                       (mp["U"], mp["V"], mp["W"], mp["X"], mp["Y"]), [1, 0, 1, 0], 8.0)],
                     1, [1, 1])
    pb.write(name + ".m41", m41)
    pb.write(name + ".m92", pb.m92(rows))
    named = [("shift", zero), ("bckg1", bckg[0]), ("bckg2", bckg[1]),
             ("Si:GU", sip["U"]), ("Si:GW", sip["W"]), ("Mono:GU", mp["U"]), ("Mono:GW", mp["W"])]
    named += [("Si:" + c, pb.SI_CELL[0]) for c in "abc"]
    named += [("Mono:" + c, v) for c, v in zip(("a", "b", "c", "beta"), np.array(monocell)[[0, 1, 2, 4]])]
    pb.write(name + "_ref.txt", "# tools/ref/lebail_twophase.py: the truth of %s.m92 (owner:name value)\n" % name +
             "".join("true %s %.6f\n" % kv for kv in named))


def main():
    os.makedirs(pb.out, exist_ok=True)
    pattern("lebail2", pb.MONO_CELL, False)
    mono = list(pb.MONO_CELL)
    mono[2] = 7.275
    pattern("lebail3", tuple(mono), True)


if __name__ == "__main__":
    main()
