#!/usr/bin/python3
"""Independent check of the structure-factor list and the residual density of an exported CIF.

For a batch run (refine, fourier, dist, CIF export) in RUNDIR: the model of s.m50/s.m40 as
refined, its structure factors by cctbx (scale of s.m40 applied, anomalous f', f" of s.m50),
compared with the F^2 of the reflection CIF s-FoFc.cif; the observed F^2 compared with the
intensities of s.m91; the extremes of cctbx's Fo-Fc map (phases of the model, the Fo and the
reflections of s.m83) beside _refine_diff_density_max/min of s.cif.

  /usr/bin/python3 tools/ref/cif_fofc_cctbx.py RUNDIR [RUNDIR...]
  /usr/bin/python3 tools/ref/cif_fofc_cctbx.py --write OUT RUNDIR_F RUNDIR_F2

Prints one block per run. With --write, the runs of tests/data/refine/whole/p212121 (start
model refined on F and on F^2, then fourier maptype 6, dist and the CIF export, as the batch
test CifOutputBatch.ReflectionsAndResidualDensityOfRefinedModels runs them) give OUT: the
extremes of the fine-grid Fo-Fc map of each run, then h k l and cctbx's Fc^2 (scale
included) of the F run and of the F^2 run. Committed as tests/data/cif/fofc_p212121_cctbx.txt.
"""
import math
import sys

from cctbx import adptbx, crystal, miller, sgtbx, uctbx, xray
from cctbx.array_family import flex


def m50(path):
    cell, ops, types = None, [], []
    for line in open(path):
        w = line.split()
        if not w:
            continue
        if w[0] == "cell":
            cell = [float(x) for x in w[1:7]]
        elif w[0] == "symmetry":
            ops.append(",".join(w[1:4]))
        elif w[0] == "atom":
            types.append([w[1], 0.0, 0.0])
        elif w[0] == "f'":
            types[-1][1], types[-1][2] = float(w[1]), float(w[3])
        elif line.startswith("*"):
            break
    return cell, ops, types


def m40(path, types):
    lines = open(path).read().splitlines()
    natoms = int(lines[0].split()[0])
    scale = float(lines[1][:9])
    atoms = []
    for i in range(natoms):
        a, b = lines[5 + 2 * i], lines[6 + 2 * i]
        name, itype, iadp = a[:8].strip(), int(a[8:11]), int(a[11:14])
        occ, x, y, z = (float(a[18 + 9 * k:27 + 9 * k]) for k in range(4))
        u = [float(b[9 * k:9 * k + 9]) for k in range(6 if iadp == 2 else 1)]
        atoms.append((name, types[itype - 1], iadp, occ, (x, y, z), u))
    return scale, atoms


def rows(path, first, count):
    out = []
    for line in open(path):
        w = line.split()
        if len(w) < 3 + count or not w[0].lstrip("-").isdigit():
            continue
        out.append((tuple(int(v) for v in w[:3]), [float(v) for v in w[first:first + count]]))
    return out


def cifitem(path, name):
    for line in open(path):
        if line.startswith(name):
            return float(line.split()[1])
    return None


def check(run, table=None):
    cell, ops, types = m50(run + "/s.m50")
    space_group = sgtbx.space_group()
    for op in ops:
        space_group.expand_smx(op)
    sym = crystal.symmetry(uctbx.unit_cell(cell), space_group=space_group)
    scale, atoms = m40(run + "/s.m40", types)
    scatterers = flex.xray_scatterer()
    for name, (element, fp, fdp), iadp, occ, site, u in atoms:
        s = xray.scatterer(label=name, site=site, occupancy=occ, scattering_type=element, fp=fp, fdp=fdp)
        if iadp == 2:
            s.u_star = adptbx.u_cif_as_u_star(sym.unit_cell(), u[:3] + u[3:])
            s.flags.set_use_u_aniso_only()
        else:
            s.u_iso = u[0]
        scatterers.append(s)
    xs = xray.structure(crystal_symmetry=sym, scatterers=scatterers)
    xs.scattering_type_registry(table="it1992")
    m83 = rows(run + "/s.m83", 3, 3)
    m91 = dict(rows(run + "/s.m91", 3, 2))
    cif = {h: v for h, v in rows(run + "/s-FoFc.cif", 3, 3)}
    indices = flex.miller_index([h for h, _ in m83])
    ms = miller.set(sym, indices, anomalous_flag=True)
    fcalc = ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data() * scale
    # Ratios on reflections whose F in .m83 (two decimals) fixes F^2 to 0.1 % (F >= 10) and to
    # 0.05 % (F >= 20).
    def ratios(pairs, least):
        r = [a / b for a, b, f in pairs if f >= least and b > 0.0]
        return least, len(r), min(r), max(r)

    obs = [(cif[h][0], m91[h][0], v[0]) for h, v in m83]
    calc = [(cif[h][1], abs(f) ** 2, abs(f)) for (h, _), f in zip(m83, fcalc)]
    print("run", run)
    print("scale %.6f reflections %d" % (scale, len(m83)))
    for least in (10.0, 20.0):
        print("Fo2(cif)/I(m91) F >= %g n %d min %.5f max %.5f" % ratios(obs, least))
        print("Fc2(cif)/Fc2(cctbx) F >= %g n %d min %.5f max %.5f" % ratios(calc, least))
    # The difference map: Fo/k - |Fc| with the phase of Fc (k the scale of s.m40), Fc of the
    # model with its anomalous part as in .m83, on the reflections of .m83.
    fo = flex.double([v[0] for _, v in m83]) / scale
    fabs = fcalc / scale
    coeffs = flex.complex_double(
        [(o - abs(c)) * (c / abs(c)) if abs(c) > 0 else 0j for o, c in zip(fo, fabs)])
    # The list holds Friedel pairs: they are averaged, as equivalent reflections are, before the sum.
    diff = miller.array(miller.set(sym, indices, anomalous_flag=False), data=coeffs).map_to_asu()
    diff = diff.merge_equivalents().array()
    print("unique reflections of the map %d" % diff.size())
    extremes = None
    for label, grid in (("fine", {"resolution_factor": 1.0 / 6.0}), ("coarse", {"grid_step": 0.25})):
        fft = diff.fft_map(**grid)
        fft.apply_volume_scaling()
        m = fft.real_map_unpadded()
        print("cctbx Fo-Fc %s grid %s max %.3f min %.3f" % (label, fft.n_real(), flex.max(m), flex.min(m)))
        extremes = extremes or (flex.max(m), flex.min(m))
    if table is not None:
        table.append((extremes, [(h, abs(f) ** 2) for (h, _), f in zip(m83, fcalc)]))
    print("cif diff density max %s min %s" % (cifitem(run + "/s.cif", "_refine_diff_density_max"),
                                              cifitem(run + "/s.cif", "_refine_diff_density_min")))


if __name__ == "__main__":
    if sys.argv[1] == "--write":
        runs = []
        for r in sys.argv[3:5]:
            check(r, runs)
        with open(sys.argv[2], "w") as out:
            out.write("# cctbx (tools/ref/cif_fofc_cctbx.py): Fo-Fc map max min of the F run, of the F^2 run;\n"
                      "# then h k l Fc^2 of the F run, of the F^2 run\n")
            for (mx, mn), _ in runs:
                out.write("map %.3f %.3f\n" % (mx, mn))
            for (h, a), (_, b) in zip(runs[0][1], runs[1][1]):
                out.write("%d %d %d %.2f %.2f\n" % (h + (a, b)))
    else:
        for r in sys.argv[1:]:
            check(r)
