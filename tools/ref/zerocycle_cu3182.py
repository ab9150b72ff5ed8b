#!/usr/bin/python3
"""Zero-cycle R factors of the published cu3182 model (iotbx's regression data: cu3182sup1.cif,
the 92 sites with their U and the f' f'' of its _atom_type loop, cctbx's it1992 form factors)
against the Fo^2 list of cu3182Isup2.hkl (a SHELXL reflection list, code 4: h k l Fc^2 Fo^2
sigma, 867 reflections, l <= 7 only).

The reflection list is first written as HKLF 4 (tests/data/cif/cu3182/cu3182.hkl) (3i4,2f8.2, the 0 0 0 end record), cu3182.hkl,
the Fo^2 and sigma columns unchanged, every reflection kept, none merged (Friedel mates stay
apart; the model's f'' are 0, so they have equal Fc).  Everything below uses all 867
reflections as they stand; "gt" means Fo^2 > 2 sigma(Fo^2).  Fo = sqrt(Fo^2), 0 for Fo^2 < 0.

Scale fits (k on Fc^2, s = sqrt(k) on |Fc|):
  F2_sigma_all   k = sum w Fo^2 Fc^2 / sum w Fc^4, w = 1/sigma^2, all reflections
  F2_shelx_all   the same with SHELX weights w = 1/[sigma^2 + (aP)^2 + bP], P = (max(Fo^2,0)
                 + 2 k Fc^2)/3, a = 0.0414, b = 1.1870 (the CIF's), iterated until k is stable
  F_sigma_gt     s = sum w Fo Fc / sum w Fc^2 over gt, w = 1/sigma(F)^2, sigma(F) = sigma/(2 Fo)
  F_unit_all     s = sum Fo Fc / sum Fc^2 over all reflections
  F_ratio_all    s = sum Fo / sum Fc over all reflections
For each: R1(gt) and R1(all) on F, wR2(all) on F^2 with the fit's weights (1/sigma^2 for the F
fits), and wR2 with 1/sigma^2 weights.  The file's own Fc^2 column (the published refinement's
final Fc^2, on the Fo^2 scale) gives the same figures with k = 1 as a check of the Fc here.

Writes tests/data/cif/cu3182/cu3182.hkl and tests/data/ref/zerocycle_cu3182.txt.
Run: /usr/bin/python3 zerocycle_cu3182.py"""
import json
import math
import os

from cctbx import miller, xray
from cctbx.array_family import flex

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.join(HERE, "..", "..")
DATA = "/usr/lib/python3/dist-packages/iotbx/regression/data"
CIF = os.path.join(DATA, "cu3182sup1.cif")
FCF = os.path.join(DATA, "cu3182Isup2.hkl")
A, B = 0.0414, 1.1870


def read_fcf(path):
    rows = []
    for line in open(path):
        w = line.split()
        if len(w) == 7 and w[6] == "o" and all(t.lstrip("-").isdigit() for t in w[:3]):
            rows.append((tuple(int(t) for t in w[:3]), float(w[3]), float(w[4]), float(w[5])))
    return rows


def dispersion(path):
    """f' f'' of the CIF's _atom_type loop."""
    import iotbx.cif
    block = list(iotbx.cif.reader(file_path=path).model().values())[0]
    loop = block.get_loop("_atom_type")
    return {s: (float(r), float(i)) for s, r, i in zip(loop["_atom_type_symbol"],
                                                      loop["_atom_type_scat_dispersion_real"],
                                                      loop["_atom_type_scat_dispersion_imag"])}


def figures(fo2, sig, fc2, k, w):
    fo = [math.sqrt(v) if v > 0 else 0.0 for v in fo2]
    s = math.sqrt(k)
    gt = [i for i in range(len(fo2)) if fo2[i] > 2 * sig[i]]
    r1 = lambda idx: sum(abs(fo[i] - s * math.sqrt(fc2[i])) for i in idx) / sum(fo[i] for i in idx)
    wr2 = lambda ww: math.sqrt(sum(ww[i] * (fo2[i] - k * fc2[i]) ** 2 for i in range(len(fo2))) /
                               sum(ww[i] * fo2[i] ** 2 for i in range(len(fo2))))
    wsig = [1 / (x * x) for x in sig]
    return {"k_on_Fc2": round(k, 6), "s_on_Fc": round(s, 6), "R1_gt": round(r1(gt), 5),
            "R1_all": round(r1(range(len(fo2))), 5), "wR2_all_fit_weights": round(wr2(w), 5),
            "wR2_all_sigma_weights": round(wr2(wsig), 5), "n_gt": len(gt), "n_all": len(fo2)}


def shelx_weights(fo2, sig, fc2, k):
    return [1 / (s * s + (A * p) ** 2 + B * p) for s, p in
            zip(sig, ((max(f, 0) + 2 * k * c) / 3 for f, c in zip(fo2, fc2)))]


def fits(fo2, sig, fc2):
    out = {}
    wsig = [1 / (x * x) for x in sig]
    k = sum(w * f * c for w, f, c in zip(wsig, fo2, fc2)) / sum(w * c * c for w, c in zip(wsig, fc2))
    out["F2_sigma_all"] = figures(fo2, sig, fc2, k, wsig)
    ks = k
    for _ in range(100):
        w = shelx_weights(fo2, sig, fc2, ks)
        new = sum(a * f * c for a, f, c in zip(w, fo2, fc2)) / sum(a * c * c for a, c in zip(w, fc2))
        if abs(new - ks) < 1e-12 * ks:
            break
        ks = new
    out["F2_shelx_all"] = figures(fo2, sig, fc2, ks, shelx_weights(fo2, sig, fc2, ks))
    fo = [math.sqrt(v) if v > 0 else 0.0 for v in fo2]
    fc = [math.sqrt(c) for c in fc2]
    gt = [i for i in range(len(fo2)) if fo2[i] > 2 * sig[i]]
    wf = {i: (2 * fo[i] / sig[i]) ** 2 for i in gt}
    s = sum(wf[i] * fo[i] * fc[i] for i in gt) / sum(wf[i] * fc[i] ** 2 for i in gt)
    out["F_sigma_gt"] = figures(fo2, sig, fc2, s * s, wsig)
    s = sum(a * b for a, b in zip(fo, fc)) / sum(b * b for b in fc)
    out["F_unit_all"] = figures(fo2, sig, fc2, s * s, wsig)
    s = sum(fo) / sum(fc)
    out["F_ratio_all"] = figures(fo2, sig, fc2, s * s, wsig)
    return out


def main():
    rows = read_fcf(FCF)
    with open(os.path.join(TOP, "tests", "data", "cif", "cu3182", "cu3182.hkl"), "w") as f:
        for h, _, fo2, sig in rows:
            f.write("%4d%4d%4d%8.2f%8.2f\n" % (h + (fo2, sig)))
        f.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0.0, 0.0))
    xs = list(xray.structure.from_cif(file_path=CIF).values())[0]
    disp = dispersion(CIF)
    for sc in xs.scatterers():
        sc.fp, sc.fdp = disp[sc.scattering_type]
        sc.flags.set_use_fp_fdp(True)
    xs.scattering_type_registry(table="it1992")
    ms = miller.set(xs.crystal_symmetry(), flex.miller_index([r[0] for r in rows]), anomalous_flag=True)
    fc2 = list(ms.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().norm().data())
    fo2 = [r[2] for r in rows]
    sig = [r[3] for r in rows]
    file_fc2 = [r[1] for r in rows]
    out = {"cif": CIF, "reflections": FCF, "n_reflections": len(rows), "n_sites": xs.scatterers().size(),
           "form_factors": "cctbx it1992", "dispersion": disp,
           "fits_model_fc": fits(fo2, sig, fc2),
           "file_fc2_k1": figures(fo2, sig, file_fc2, 1.0, [1 / (x * x) for x in sig])}
    k = out["fits_model_fc"]["F2_sigma_all"]["k_on_Fc2"]
    rel = [(k * a - b) / b for a, b in zip(fc2, file_fc2) if b > 0]
    out["model_vs_file_fc2"] = {"rms_relative": round(math.sqrt(sum(r * r for r in rel) / len(rel)), 6),
                                "max_relative": round(max(abs(r) for r in rel), 6)}
    lines = ["# zero-cycle R of %s against %s (%d reflections, none merged or omitted)"
             % (os.path.basename(CIF), os.path.basename(FCF), len(rows)),
             "# fit            k(Fc^2)      s(Fc)     R1(gt)  R1(all) wR2(fit w) wR2(1/sig^2)  n(gt)"]
    for name, v in list(out["fits_model_fc"].items()) + [("file Fc^2, k=1", out["file_fc2_k1"])]:
        lines.append("%-15s %10.6f %9.6f  %.5f  %.5f    %.5f     %.5f   %d" % (
            name, v["k_on_Fc2"], v["s_on_Fc"], v["R1_gt"], v["R1_all"], v["wR2_all_fit_weights"],
            v["wR2_all_sigma_weights"], v["n_gt"]))
    lines.append("# model Fc^2 (k of F2_sigma_all) against the file's Fc^2: rms relative %.4f, max %.4f"
                 % (out["model_vs_file_fc2"]["rms_relative"], out["model_vs_file_fc2"]["max_relative"]))
    with open(os.path.join(TOP, "tests", "data", "ref", "zerocycle_cu3182.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
