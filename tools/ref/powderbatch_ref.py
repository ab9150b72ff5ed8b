#!/usr/bin/python3
"""Structures for the batch powder refinements (tests/refine/powder/powderbatch_test.cpp).

Writes tests/data/refine/powderbatch/ with, per structure NAME:
  NAME.m50, NAME.m40, NAME.m41   basic data, model and powder parameters of the run
  NAME.m92                       the simulated counts (2theta, y_o, sigma)
  NAME_ref.txt                   si: "point 2THETA YC", the noise-free profile; twophase:
                                 "true NAME VALUE" of every refined quantity
The profile is that of powderpass_ref.py (Lp without monochromator, pseudo-Voigt of Thompson,
Cox & Hastings, Legendre background over the range, Cu K alpha1/alpha2), here from structures
with cctbx's it1992 form factors (the coefficients go into .m50) and Uiso as written in .m40.
si: Fd-3m (origin 1), calculated from the true model. twophase: Si and a P2_1/c phase with
four atoms; .m40 and .m41 hold the perturbed start of the refinement.
Run: /usr/bin/python3 tools/ref/powderbatch_ref.py
"""
import os

import numpy as np
from cctbx import crystal, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

import powderpass_ref as pp

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
out = os.path.join(top, "tests", "data", "refine", "powderbatch")

SI_CELL = (5.431, 5.431, 5.431, 90, 90, 90)
MONO_CELL = (5.21, 6.13, 7.32, 90, 101.3, 90)
SI_ATOMS = [("Si1", "Si", (0.0, 0.0, 0.0), 0.006)]
MONO_ATOMS = [("C1", "C", (0.11, 0.23, 0.31), 0.015), ("O1", "O", (0.37, 0.08, 0.19), 0.019),
              ("O2", "O", (0.21, 0.41, 0.07), 0.018), ("N1", "N", (0.43, 0.33, 0.41), 0.016)]
WEIGHTS = {"Si": 28.0855, "C": 12.011, "O": 15.9994, "N": 14.0067}


def structure(cell, symbol, atoms):
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    sc = flex.xray_scatterer([xray.scatterer(n, site=s, u=u, scattering_type=t) for n, t, s, u in atoms])
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    xs.scattering_type_registry(table="it1992")
    return xs


def ops(xs):
    """The operators without the lattice translations, as "x y+1/2 -z" words."""
    sg = xs.space_group()
    rows = []
    for i_inv in range(sg.f_inv()):
        for i_smx in range(sg.n_smx()):
            rows.append(" ".join(sg(0, i_inv, i_smx).as_xyz().replace(" ", "").split(",")))
    return rows


def phaseblock(xs, name, symbol, number, system, lattice, elements):
    lines = []
    if name:
        lines.append("phase " + name)
    lines.append("cell " + " ".join("%g" % v for v in xs.unit_cell().parameters()))
    lines.append("spgroup %s %d %d" % (symbol, number, system))
    lines.append("lattice " + lattice)
    lines += ["symmetry " + o for o in ops(xs)]
    lines.append("unitsnumb %d" % {"F": 8, "P": 4}[lattice])
    lines.append("chemform " + " ".join(elements))
    for e in elements:
        g = xray_scattering.it1992(e).fetch()
        ab = []
        for a, b in zip(g.array_of_a(), g.array_of_b()):
            ab += [a, b]
        lines.append("atom " + e)
        lines.append("atweight %.4f atradius 1.0 color Black" % WEIGHTS[e])
        lines.append("f' 0 f\" 0")
        lines.append("formtab -9")
        lines.append(" ".join("%.6f" % v for v in ab[:6]))
        lines.append(" ".join("%.6f" % v for v in ab[6:] + [g.c()]))
    return lines


def m50(title, blocks):
    head = ["title " + title,
            "lambda 1.54056 radtype 1 lpfactor 1 monangle 0",
            "nalpha 2 kalpha1 %.6f kalpha2 %.6f kalphar %.3f" % (pp.L1, pp.L2, pp.RATIO),
            "powder"]
    return "\n".join(head + [l for b in blocks for l in b] + ["end"]) + "\n"


def keys(flags):
    return "".join("1" if f else "0" for f in flags)


def field(v):
    """A value in a field of 9, with as many decimals as fit (6 at most) after a blank or sign."""
    for d in range(6, 0, -1):
        t = "%.*f" % (d, v)
        if len(t) <= (9 if v < 0 else 8):
            return t.rjust(9)
    raise ValueError(v)


def valuerow(values, flags):
    """Values in fields of 9, the keys from column 61."""
    return "".join(field(v) for v in values).ljust(60) + keys(flags)


def atomrows(atoms, typeof):
    rows = []
    for n, t, s, u in atoms:
        occ = 1.0 / 24.0 if n == "Si1" else 1.0
        rows.append("%-8s%3d%3d    " % (n, typeof[t], 1) + "".join(field(v) for v in (occ, s[0], s[1], s[2])))
        rows.append(valuerow([u, 0, 0, 0, 0, 0], [0] * 10))
    return rows


def m40(counts, scales, scalekeys, atomblocks):
    lines = ["%5d%5d%5d%5d" % (n, 0, 0, 0) for n in counts]
    lines.append(valuerow(scales, scalekeys))
    lines.append(" 0.000000")
    lines.append(valuerow([0] * 6, [0] * 6))
    lines.append(valuerow([0] * 6, [0] * 6))
    for b in atomblocks:
        lines += b
    return "\n".join(lines) + "\n"


def m41(skip, zero, bckg, phases, zerokey, bckgkeys):
    """phases: (name, cell, cellkeys, (U, V, W, X, Y), profilekeys, cutoff)."""
    lines = ["bckgtype 1 bckgnum %d manbckg 0 wtlebail 1 rough 0" % len(bckg), "absor 1 mir 0"]
    if skip:
        lines.append("skipfrto %g %g" % skip)
    for name, _, _, _, _, cutoff in phases:
        if name:
            lines.append("phase " + name)
        lines.append("proffun 3 asymm 0 strain 0 cutoff %g" % cutoff)
        lines.append("skipfrdl 0")
    lines += ["end", "*" * 79]
    lines.append("# Shift parameters - zero, sycos, sysin")
    lines.append(valuerow([zero, 0, 0], [zerokey, 0, 0]))
    lines.append("# Background parameters")
    lines.append(valuerow(bckg, bckgkeys))
    for name, cell, cellkeys, prof, profkeys, _ in phases:
        if name and len(phases) > 1:
            lines.append("### phase " + name)
        lines.append("# Cell parameters - a,b,c,alpha,beta,gamma")
        lines.append(valuerow(cell, cellkeys))
        U, V, W, X, Y = prof
        lines.append("# Gaussian parameters - U,V,W,P")
        lines.append(valuerow([U, V, W, 0], profkeys[:4]))
        lines.append("# Lorentzian parameters - X,Xe/Xs,Y,Ye")
        lines.append(valuerow([X, 0, Y, 0], [0, 0, 0, 0]))
    return "\n".join(lines) + "\n"


def points(text):
    """2theta, y_o, y_c, sigma of the simulated pattern's lines."""
    rows = []
    for l in text:
        if l.startswith("point "):
            rows.append([float(v) for v in l.split()[1:]])
    return rows


def m92(rows):
    return "".join("%10.4f%15.4f%10.4f\n" % (t, o, s) for t, o, c, s in rows)


def write(name, text):
    with open(os.path.join(out, name), "w") as f:
        f.write(text)


def main():
    os.makedirs(out, exist_ok=True)
    # Si alone: the calculation of the true model.
    si = structure(SI_CELL, "F d -3 m :1", SI_ATOMS)
    th2 = np.round(np.arange(25.0, 75.0 + 1e-9, 0.02), 4)
    sip = dict(structure=si, symbol="Fd-3m", U=6.0, V=-2.0, W=3.0, X=1.5, Y=0.5, cutoff=8.0, fraction=1.0)
    rows = points(pp.simulate("si", [sip], th2, 5.0, (150.0, 30.0), 0.6, 11))
    write("si.m50", m50("Si powder, Cu Ka1 and Ka2", [phaseblock(si, "", "Fd-3m", 227, 7, "F", ["Si"])]))
    write("si.m40", m40([1], [0.6, 0, 0, 0, 0, 0], [0] * 6, [atomrows(SI_ATOMS, {"Si": 1})]))
    write("si.m41", m41((40, 41), 5.0, [150.0, 30.0],
                        [("", SI_CELL, [0] * 6, (6.0, -2.0, 3.0, 1.5, 0.5), [0] * 4, 8.0)], 0, [0, 0]))
    write("si.m92", m92(rows))
    write("si_ref.txt", "# tools/ref/powderbatch_ref.py: noise-free profile of si.m92\n" +
          "".join("point %.4f %.6e\n" % (t, c) for t, o, c, s in rows))

    # Si and the monoclinic phase: a refinement from perturbed values.
    mono = structure(MONO_CELL, "P 1 21/c 1", MONO_ATOMS)
    th2 = np.round(np.arange(20.0, 60.0 + 1e-9, 0.02), 4)
    si2 = dict(sip, fraction=0.6)
    # The phase fractions are volume fractions: the intensities of phase p carry f_p / V_p^2
    # (Hill & Howard, J. Appl. Cryst. 20 (1987) 467), here relative to phase 1.
    vratio = si.unit_cell().volume() / mono.unit_cell().volume()
    mp = dict(structure=mono, symbol="P21/c", U=4.0, V=0.0, W=4.0, X=2.0, Y=0.0, cutoff=8.0,
              fraction=0.4 * vratio**2)
    truth = dict(scale=0.9, fraction=0.4, zero=5.0, bckg1=200.0, bckg2=40.0, a=5.431, U=6.0, W=3.0)
    rows = points(pp.simulate("twophase", [si2, mp], th2, truth["zero"], (truth["bckg1"], truth["bckg2"]),
                              truth["scale"], 12))
    blocks = [phaseblock(si, "Si", "Fd-3m", 227, 7, "F", ["Si"]), phaseblock(mono, "Mono", "P121/c1", 14, 22, "P", ["C", "O", "N"])]
    write("twophase.m50", m50("Si and a monoclinic phase, Cu Ka1 and Ka2", blocks))
    start = dict(scale=0.95, fraction=0.35, zero=2.0, bckg1=185.0, bckg2=35.0, a=5.4335, U=7.5, W=4.0)
    write("twophase.m40", m40([1, 4], [start["scale"], 0, 0, 0, 0, start["fraction"]], [1, 0, 0, 0, 0, 1],
                              [atomrows(SI_ATOMS, {"Si": 1}), atomrows(MONO_ATOMS, {"C": 1, "O": 2, "N": 3})]))
    a = start["a"]
    write("twophase.m41", m41(None, start["zero"], [start["bckg1"], start["bckg2"]],
                              [("Si", (a, a, a, 90, 90, 90), [1, 0, 0, 0, 0, 0],
                                (start["U"], -2.0, start["W"], 1.5, 0.5), [1, 0, 1, 0], 8.0),
                               ("Mono", MONO_CELL, [0] * 6, (4.0, 0.0, 4.0, 2.0, 0.0), [0] * 4, 8.0)],
                              1, [1, 1]))
    write("twophase.m92", m92(rows))
    # The truth under the names of the changes overview (owner:name); the overview lists the
    # scale squared and both fractions, and the cell with the b and c that follow a.
    named = [("scale1", truth["scale"] ** 2), ("phvol1", 1.0 - truth["fraction"]), ("phvol2", truth["fraction"]),
             ("shift", truth["zero"]), ("bckg1", truth["bckg1"]), ("bckg2", truth["bckg2"]),
             ("Si:GU", truth["U"]), ("Si:GW", truth["W"])]
    named += [("Si:" + c, truth["a"]) for c in "abc"]
    for n, t, site, u in SI_ATOMS + MONO_ATOMS:
        named += [(n + ":" + c, v) for c, v in zip("xyz", site)] + [(n + ":Uiso", u)]
    write("twophase_ref.txt", "# tools/ref/powderbatch_ref.py: the truth of twophase.m92 (owner:name value)\n" +
          "".join("true %s %.6f\n" % kv for kv in named))


if __name__ == "__main__":
    main()
