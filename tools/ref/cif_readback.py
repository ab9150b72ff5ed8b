#!/usr/bin/python3
"""Reads the CIFs of tests/data/cifout back with gemmi and checks them against the
simulated structures of tests/data/cif/structures (*.ref, made by cif_fixtures.py): the cell
within half a unit of the last written digit, the formula, the full H-M symbol and the
operator loop as the group's operators, the Hall symbol as the same group.  The basic CIFs
of the SHELX imports (shelx_rNN.cif) are checked against what cctbx reads from the
instruction files of tests/data/shelx (shelx_fixtures.py): cell, group, sites.  Every block
holds each data name once.  The full CIFs (full_*, powder_*) and their "-FoFc" companions
also go through cod-tools' cif_validate with the dictionaries of ../shared/data (core, and
cif_ms.dic for a modulated one, cif_pow.dic for powder); every line it prints about the file
fails the file unless it matches one of EXPECTED below.  Writes tests/data/cifout/verdict.txt:
FNV-1a 64 checksum, file name, "ok" or the first fault."""
import math
import os
import re
import subprocess
import sys

import gemmi

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
outdir = os.path.join(top, "tests", "data", "cifout")
refdir = os.path.join(top, "tests", "data", "cif", "structures")

def find_dictionaries():
    """shared/data/cif-dictionaries beside the repository or a folder above it (a worktree)."""
    d = os.path.abspath(top)
    while d != os.path.dirname(d):
        d = os.path.dirname(d)
        cand = os.path.join(d, "shared", "data", "cif-dictionaries")
        if os.path.exists(os.path.join(cand, "cif_core.dic")):
            return cand
    sys.exit("no shared/data/cif-dictionaries above " + top)


dicdir = find_dictionaries()

# cif_validate lines that the layout of the output brings, each with its reason.
EXPECTED = [
    # DDLm category keys (..._id items) that the DDL1 names of the item list have no item for:
    # the author template loops of the global block, the wavelength, the reflection and the
    # profile loops.
    (r"missing category key data item -- the '_(publ_author|publ_contact_author|diffrn_radiation_wavelength|refln"
     r"|pd_calc|pd_meas|pd_proc)\.\w+' data item", "DDLm category keys without a DDL1 item"),
    # The modulation loops put the wave's label, axis and wave (..._Fourier_...) beside its
    # coefficients (..._Fourier_param_...): two categories of cif_ms.dic in one loop.
    (r"data items in a looped list must all belong to the same category -- data items "
     r"\['_atom_site_(occ|displace|U)_Fourier_", "Fourier loops mix _Fourier and _Fourier_param"),
    # cif_ms.dic links the labels of its wave loops to _atom_site.label, which the validator
    # does not find through the DDL1 alias.
    (r"(missing data item definition in the DDLm dictionary -- the '_atom_site_\w+_atom_site_label' data item is "
     r"defined as being linked|missing linked data item -- the '_atom_site\.label' data item is required by the "
     r"'_atom_site_\w+_atom_site_label')", "cif_ms.dic's own linked-item warnings"),
    # The mixed Becker-Coppens type writes its two coefficients in one item.
    (r"'_refine_ls_extinction_coef' value '[^']* [^']*'", "two extinction coefficients of the mixed type"),
    # Powder: the profile loop joins measured, calculated and processed intensities with the
    # point id, and the excluded regions are a loop of texts, as the layout gives them.
    (r"data items in a looped list must all belong to the same category -- data items \['_pd_calc_intensity_total'\]",
     "profile loop of pd_meas, pd_calc and pd_proc"),
    (r"data item '_pd_proc_info_excluded_regions' must not appear in a loop", "loop of excluded regions"),
    (r"missing linked data item -- the '_pd_data\.point_id' data item is required by the '_pd_proc_point_id'",
     "point ids of the profile loop"),
    # Item (49, 20) of the item list, _pd_spec_size_equat, is written as the free-text field of
    # the powder specimen section.
    (r"data item '_pd_spec_size_equat' value ' \?' violates content type", "free-text field at item (49, 20)"),
]


def validate(name, path):
    """The first cif_validate line about the file that no expected pattern covers."""
    dics = ["cif_core.dic"]
    if "mod" in name:
        dics.append("cif_ms.dic")
    if name.startswith("powder"):
        dics.append("cif_pow.dic")
    cmd = ["cif_validate", "-d", ",".join(os.path.join(dicdir, d) for d in dics), path]
    out = subprocess.run(cmd, capture_output=True, text=True)
    if "ERROR" in out.stdout + out.stderr and "could not open" in out.stdout + out.stderr:
        sys.exit("cif_validate could not open a dictionary")
    for line in (out.stdout + out.stderr).splitlines():
        if os.path.basename(path) not in line:
            continue
        if not any(re.search(p, line) for p, _ in EXPECTED):
            return "cif_validate " + line.split(":", 2)[-1].strip()[:120]
    return "ok"


def unique_names(doc):
    for b in doc:
        tags = [i.pair[0] if i.pair is not None else None for i in b]
        names = [t.lower() for t in tags if t]
        for i in b:
            if i.loop is not None:
                names += [t.lower() for t in i.loop.tags]
        seen = set()
        for n in names:
            if n in seen:
                return "data name %s twice in %s" % (n, b.name)
            seen.add(n)
    return "ok"


def fnv64(data):
    h = 1469598103934665603
    for c in data:
        h ^= c
        h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def su_digits(doc, name):
    """Every value(s.u.) of the file: its s.u. digits 2 to 19 (1 to 9 in onesu_* files, made
    under the one-digit rule), or fewer where the writer's largest number of decimals (4 or
    more) cut the scaling short."""
    top_digit = 9 if name.startswith("onesu_") else 19
    low = 1 if name.startswith("onesu_") else 2
    for b in doc:
        values = [i.pair[1] for i in b if i.pair is not None]
        for i in b:
            if i.loop is not None:
                values += list(i.loop.values)
        for v in values:
            m = re.fullmatch(r"-?\d*\.?(\d*)\((\d+)\)", v)
            if not m:
                continue
            n = int(m.group(2))
            if n > top_digit or (n < low and len(m.group(1)) < 4) or n < 1:
                return "s.u. digits of " + v
    return "ok"


def model_values(block, n):
    """The cell and the fractional coordinates of the imported CIF cif/structures/<n>.cif,
    the model's values with their s.u., to the written digits."""
    src = gemmi.cif.read(os.path.join(refdir, n + ".cif")).sole_block()
    pairs = []
    for t in ["_cell_length_a", "_cell_length_b", "_cell_length_c",
              "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"]:
        pairs.append((t, src.find_value(t), block.find_value(t)))
    cols = ["label", "fract_x", "fract_y", "fract_z"]
    written = {r[0]: r for r in block.find("_atom_site_", cols)}
    for r in src.find("_atom_site_", cols):
        if r[0] in written:
            for k in (1, 2, 3):
                pairs.append((r[0] + " " + cols[k], r[k], written[r[0]][k]))
    for what, a, b in pairs:
        v, su, _ = value_su(a)
        w, wsu, dec = value_su(b)
        half = 0.5 * 10 ** -dec + 1e-9
        if abs(v - w) > half or ((su or 0) > 0) != (wsu is not None) or (wsu is not None and abs(su - wsu) > half):
            return "%s %s against the model's %s" % (what, b, a)
    return "ok"


def value_su(text):
    m = re.fullmatch(r"(-?\d*\.?\d*)(?:\((\d+)\))?", text)
    v = float(m.group(1))
    dec = len(m.group(1).split(".")[1]) if "." in m.group(1) else 0
    su = int(m.group(2)) * 10 ** -dec if m.group(2) else None
    return v, su, dec


def check(name):
    path = os.path.join(outdir, name)
    doc = gemmi.cif.read(path)
    verdict = unique_names(doc)
    if verdict == "ok" and not name.endswith("-FoFc.cif"):
        verdict = su_digits(doc, name)
    if verdict != "ok":
        return verdict
    full = name.startswith("full_") or name.startswith("powder_")
    if full:
        verdict = validate(name, path)
        if verdict != "ok":
            return verdict
    if name.endswith("-FoFc.cif"):
        block = doc.sole_block()
        if block.name != "(I)" or not block.find_values("_refln_index_h"):
            return "companion without the reflection loop"
        return "ok"
    if name.startswith("shelx_"):
        return check_shelx(doc, name[6:9])
    if name.startswith("ddl1_"):
        return check_ddl1(doc, name[5:7])
    n = name[-6:-4]
    if not n.isdigit():
        return check_modulated(doc) if "mod" in name else check_powder(doc)
    ref = {}
    for line in open(os.path.join(refdir, n + ".ref")):
        w = line.split()
        if w and w[0] not in ref:
            ref[w[0]] = w[1:]
    # A full CIF holds "data_global" before the structure block.
    if [b.name for b in doc] != (["global", "(I)"] if full else ["(I)"]):
        return "blocks " + " ".join(b.name for b in doc)
    block = doc.find_block("(I)")
    verdict = model_values(block, n)
    if verdict != "ok":
        return verdict
    cell = [float(x) for x in ref["cell"]]
    sus = [float(x) for x in ref["su"]]
    tags = ["_cell_length_a", "_cell_length_b", "_cell_length_c",
            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"]
    for t, c, s in zip(tags, cell, sus):
        v, su, dec = value_su(block.find_value(t))
        if abs(v - c) > 0.5 * 10 ** -dec + 1e-9:
            return "%s %s against %s" % (t, v, c)
        if s > 0 and (su is None or abs(su - s) > 0.5 * 10 ** -dec + 1e-9):
            return "%s s.u. %s against %s" % (t, su, s)
    uc = gemmi.UnitCell(*cell)
    v, su, dec = value_su(block.find_value("_cell_volume"))
    if abs(v - uc.volume) > 0.5 * 10 ** -dec + 1e-6 * uc.volume:
        return "volume %s against %s" % (v, uc.volume)
    # The setting (origin choice) of the simulated structure stands in its CIF.
    source = gemmi.cif.read(os.path.join(refdir, n + ".cif")).sole_block()
    sg = gemmi.find_spacegroup_by_name(gemmi.cif.as_string(source.find_value("_space_group_name_H-M_alt")))
    if sg.number != gemmi.find_spacegroup_by_name(ref["group"][0]).number:
        return "simulated group"
    ops = [gemmi.Op(gemmi.cif.as_string(x)) for x in block.find_values("_space_group_symop_operation_xyz")]
    ids = [int(x) for x in block.find_values("_space_group_symop_id")]
    if ids != list(range(1, len(ops) + 1)):
        return "operator numbers"
    if sorted(o.triplet() for o in ops) != sorted(o.triplet() for o in sg.operations()):
        return "operators"
    loop = sorted(o.triplet() for o in ops)
    # The H-M symbol (full or, as the batch run chooses, short) names the group; the
    # origin choice of a group that has two stands only in the Hall symbol.
    hm = gemmi.cif.as_string(block.find_value("_space_group_name_H-M_alt"))
    named = gemmi.find_spacegroup_by_name(hm)
    if named is None or named.number != sg.number:
        return "H-M symbol %s against %s" % (hm, sg.hm)
    hall = gemmi.cif.as_string(block.find_value("_space_group_name_Hall"))
    if sorted(o.triplet() for o in gemmi.symops_from_hall(hall)) != loop:
        return "Hall symbol " + hall
    z = int(block.find_value("_cell_formula_units_Z"))
    if z != int(ref["z"][0]):
        return "Z %d" % z
    formula = gemmi.cif.as_string(block.find_value("_chemical_formula_sum")).split()
    symbols = [re.match(r"[A-Z][a-z]?", f).group(0) for f in formula]
    carbon = "C" in symbols
    hill = sorted(symbols, key=lambda s: (0, "") if carbon and s == "C" else (1, "") if carbon and s == "H" else (2, s))
    if symbols != hill or sorted(symbols) != sorted(ref["types"]):
        return "formula " + " ".join(formula)
    if name.startswith("full_"):
        # Dx = M Z / (N_A V) with the atomic weights of xraylib.
        import xraylib
        mass = 0.0
        for f in formula:
            m = re.fullmatch(r"([A-Z][a-z]?)([\d.]*)", f)
            mass += xraylib.AtomicWeight(xraylib.SymbolToAtomicNumber(m.group(1))) * float(m.group(2) or 1)
        dx = mass * z / (0.602214076 * uc.volume)
        got = float(block.find_value("_exptl_crystal_density_diffrn"))
        if abs(got - dx) > 2e-4 * dx:
            return "Dx %s against %.5f" % (got, dx)
        weight = float(block.find_value("_chemical_formula_weight"))
        if abs(weight - mass) > 0.05 + 1e-4 * mass:
            return "formula weight %s against %.2f" % (weight, mass)
    st = gemmi.make_small_structure_from_block(block)
    if abs(st.cell.a - cell[0]) > 1e-3 or st.find_spacegroup().number != sg.number:
        return "small structure"
    if name.startswith("powder_"):
        return check_powder(doc)
    return sites(block, st, ref_atoms(n), uc, sg)


def check_ddl1(doc, n):
    """The export of tests/data/cif/ddl1/<n>.cif (hand-made, old or dotted names): the cell
    with its s.u. as written there, the group of its operators (loop and Hall symbol), Z,
    formula and density as tools/ref/cif_ddl1.py found them, each site at its coordinates."""
    src_path = os.path.join(top, "tests", "data", "cif", "ddl1", n + ".cif")
    src = gemmi.cif.read(src_path).sole_block()
    ref = {}
    for line in open(src_path[:-4] + ".ref"):
        w = line.split()
        ref.setdefault(w[0], []).append(w[1:])
    # the menu's export is a full CIF: a global block, then the structure
    if [b.name for b in doc] not in (["global", "(I)"], ["(I)"]):
        return "blocks " + " ".join(b.name for b in doc)
    block = doc.find_block("(I)")
    for k, t in enumerate(["length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"]):
        written = src.find_value("_cell_" + t) or src.find_value("_cell." + t)
        v, su, dec = value_su(block.find_value("_cell_" + t))
        w, wsu, wdec = value_su(written)
        if abs(v - w) > 0.5 * 10 ** -dec + 1e-9 or (su or 0) != (wsu or 0) and abs((su or 0) - (wsu or 0)) > 1e-9:
            return "cell %s %s against %s" % (t, block.find_value("_cell_" + t), written)
    want = sorted(ref["ops"][0][0].split(";"))
    loop = sorted(gemmi.Op(gemmi.cif.as_string(x)).wrap().triplet()
                  for x in block.find_values("_space_group_symop_operation_xyz"))
    if loop != want:
        return "operators"
    hall = gemmi.cif.as_string(block.find_value("_space_group_name_Hall"))
    if hall == "?" or sorted(o.wrap().triplet() for o in gemmi.symops_from_hall(hall)) != want:
        return "Hall symbol " + hall
    if int(block.find_value("_cell_formula_units_Z")) != int(ref["z"][0][0]):
        return "Z"
    formula = gemmi.cif.as_string(block.find_value("_chemical_formula_sum")).split()
    counts = dict(zip(ref["formula"][0][0::2], (float(x) for x in ref["formula"][0][1::2])))
    # Each count within half a unit of its last written digit; Dx as that formula gives it
    # and, within the formula's rounding, as the cell contents give it.
    mass = 0.0
    for f in formula:
        m = re.fullmatch(r"([A-Z][a-z]?)([\d.]*)", f)
        el, c = m.group(1), float(m.group(2) or 1)
        dec = len(m.group(2).split(".")[1]) if "." in m.group(2) else 0
        if el not in counts or abs(c - counts[el]) > 0.5 * 10 ** -dec + 1e-6:
            return "formula " + " ".join(formula)
        mass += c * gemmi.Element(el).weight
    if len(formula) != len(counts):
        return "formula " + " ".join(formula)
    z = int(ref["z"][0][0])
    uc = gemmi.UnitCell(*[value_su(block.find_value("_cell_" + t))[0] for t in
                          ["length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"]])
    dx = float(block.find_value("_exptl_crystal_density_diffrn"))
    if abs(dx - z * mass / (0.602214076 * uc.volume)) > 1e-3 * dx:
        return "Dx %s against the formula's %s" % (dx, z * mass / (0.602214076 * uc.volume))
    rounding = z * sum(0.0005 * gemmi.Element(el).weight for el in counts) / (0.602214076 * uc.volume)
    if abs(dx - float(ref["density"][0][0])) > 0.0006 + rounding:
        return "Dx %s against %s" % (dx, ref["density"][0][0])
    rows = {r[0]: r for r in block.find("_atom_site_", ["label", "fract_x", "fract_y", "fract_z"])}
    for label, x, y, z in ref["site"]:
        row = rows.get(label)
        if row is None:
            return "no site " + label
        for k, c in enumerate((x, y, z)):
            v, _, dec = value_su(row[1 + k])
            if abs(v - float(c)) > 0.5 * 10 ** -dec + 1e-6:
                return "site %s x%d" % (label, k + 1)
    if len(rows) != len(ref["site"]):
        return "sites"
    return "ok"


def check_modulated(doc):
    """The (3+1)D fixture tests/data/cif/modulated_cossin.cif written out again: the waves as
    given there (O2 got a harmonic occupation wave before its crenel)."""
    if [b.name for b in doc] != ["global", "(I)"]:
        return "blocks"
    b = doc.find_block("(I)")
    src = gemmi.cif.read(os.path.join(top, "tests", "data", "cif", "modulated_cossin.cif")).sole_block()
    want = {(r[0], r[1], r[2]): (float(r[3]), float(r[4]))
            for r in src.find("_atom_site_displace_Fourier_", ["atom_site_label", "axis", "wave_vector_seq_id",
                                                                "param_cos", "param_sin"])}
    got = {(r[0], r[1], r[2]): (value_su(r[3])[0], value_su(r[4])[0])
           for r in b.find("_atom_site_displace_Fourier_", ["atom_site_label", "axis", "wave_vector_seq_id",
                                                             "param_cos", "param_sin"])}
    for k, v in want.items():
        if k not in got or max(abs(a - c) for a, c in zip(v, got[k])) > 1e-6:
            return "positional wave %s" % (k,)
    for r in src.find("_atom_site_U_Fourier_", ["atom_site_label", "tens_elem", "wave_vector_seq_id", "param_cos"]):
        rows = [x for x in b.find("_atom_site_U_Fourier_", ["atom_site_label", "tens_elem", "wave_vector_seq_id",
                                                             "param_cos"]) if (x[0], x[1], x[2]) == (r[0], r[1], r[2])]
        if not rows or abs(value_su(rows[0][3])[0] - float(r[3])) > 1e-6:
            return "ADP wave %s %s" % (r[0], r[1])
    crenel = list(b.find("_atom_site_occ_special_func_", ["atom_site_label", "crenel_c", "crenel_w"]))
    if len(crenel) != 1 or crenel[0][0] != "O2" or float(crenel[0][1]) != 0.25 or float(crenel[0][2]) != 0.5:
        return "crenel"
    occ = [r[0] for r in b.find("_atom_site_occ_Fourier_", ["atom_site_label"])]
    if sorted(occ) != ["O1", "O2"]:
        return "occupation waves " + " ".join(occ)
    q = [[value_su(x)[0] for x in r] for r in b.find("_atom_site_Fourier_wave_vector_", ["x", "y", "z"])]
    if q != [[0, 0, 0.3], [0, 0, 0.6]]:
        return "wave vectors %s" % q
    return "ok"


def check_powder(doc):
    """The powder CIF: one row per profile point, the point ids 1..n."""
    if [b.name for b in doc] != ["global", "(I)"]:
        return "blocks"
    b = doc.find_block("(I)")
    ids = [int(x) for x in b.find_values("_pd_proc_point_id")]
    n = int(b.find_value("_pd_meas_number_of_points"))
    if ids != list(range(1, n + 1)):
        return "profile points"
    return "ok"


def check_shelx(doc, r):
    """A basic CIF of tests/data/shelx/<r>.ins: the cell as written there, the operators and
    the H-M and Hall symbols as cctbx's group of the file, each site of reference.txt (label,
    type by its SFAC number, xyz, occupancy, B or beta), the riding H atoms as H."""
    from cctbx import sgtbx, xray
    ins = open(os.path.join(top, "tests", "data", "shelx", r + ".ins")).read().splitlines()
    # cctbx does not read the residual peak Q1
    xs = xray.structure.from_shelx(file=[l + "\n" for l in ins if not l.startswith("Q1")])
    g = xs.space_group()
    if [b.name for b in doc] != ["(I)"]:
        return "blocks " + " ".join(b.name for b in doc)
    block = doc.sole_block()
    cell = [float(x) for x in next(l for l in ins if l.startswith("CELL")).split()[2:8]]
    tags = ["_cell_length_a", "_cell_length_b", "_cell_length_c",
            "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"]
    for t, c in zip(tags, cell):
        v, _, dec = value_su(block.find_value(t))
        if abs(v - c) > 0.5 * 10 ** -dec + 1e-9:
            return "%s %s against %s" % (t, v, c)
    want = sorted(gemmi.Op(op.as_xyz()).wrap().triplet() for op in g.all_ops())
    loop = sorted(gemmi.Op(gemmi.cif.as_string(x)).wrap().triplet()
                  for x in block.find_values("_space_group_symop_operation_xyz"))
    if loop != want:
        return "operators"
    hm = gemmi.cif.as_string(block.find_value("_space_group_name_H-M_alt"))
    if sgtbx.space_group_info(hm).type().number() != g.type().number():
        return "H-M symbol " + hm
    hall = gemmi.cif.as_string(block.find_value("_space_group_name_Hall"))
    if sorted(o.wrap().triplet() for o in gemmi.symops_from_hall(hall)) != want:
        return "Hall symbol " + hall
    sfac = next(l for l in ins if l.startswith("SFAC")).split()[1:]
    types = {}
    for l in ins:
        w = l.split()
        if len(w) > 5 and w[1].isdigit() and w[0] not in ("CELL", "ZERR", "UNIT"):
            types[w[0].upper()] = sfac[int(w[1]) - 1]
    ref, block_ref = [], False
    for l in open(os.path.join(top, "tests", "data", "shelx", "reference.txt")):
        w = l.split()
        if w[:2] == ["structure", r]:
            block_ref = True
        elif block_ref and w[0] == "end":
            break
        elif block_ref and w[0] == "atom":
            ref.append(w[1:])
    uc = gemmi.UnitCell(*cell)
    sg = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(hall))
    st = gemmi.make_small_structure_from_block(block)
    rows = {r_[0].upper(): r_ for r_ in block.find("_atom_site_", ["label", "fract_x", "fract_y", "fract_z",
                                                                  "U_iso_or_equiv", "occupancy"])}
    by_label = {s_.label.upper(): s_ for s_ in st.sites}
    if len(st.sites) != len(rows):
        return "sites"
    rs = uc.reciprocal()
    inv = [rs.a, rs.b, rs.c]
    for a in ref:
        label = a[0].upper()
        if label not in by_label:
            return "no site " + label
        site, row = by_label[label], rows[label]
        if site.type_symbol.upper() != types[label].upper():
            return "site %s type %s" % (label, site.type_symbol)
        # reference.txt holds cctbx's coordinates to 6 decimals, on special positions moved
        # onto them by up to that much
        adp = [float(a[6])] if a[5] == "iso" else [float(x) for x in a[6:12]]
        verdict = site_against(label, row, site, sg, inv, [float(x) for x in a[1:4]], float(a[4]), adp,
                               xslack=0.5e-6, uslack=0.5e-6)
        if verdict != "ok":
            return verdict
    for label, site in by_label.items():
        if label not in [a[0].upper() for a in ref] and site.type_symbol != "H":
            return "site %s not in the file" % label
    return "ok"


def site_against(label, row, site, sg, inv, xyz, occ, adp, xslack=0.0, uslack=0.5e-5):
    """One written site row (label, x, y, z, U, occupancy) and its gemmi site against the
    simulated xyz, occupancy (times the order of the site symmetry) and B (one value) or
    beta (six), within half a unit of the last written digit (plus xslack, uslack)."""
    for k in range(3):
        v, _, dec = value_su(row[1 + k])
        if abs(v - xyz[k]) > 0.5 * 10 ** -dec + xslack + 1e-9:
            return "site %s x%d" % (label, k + 1)
    o, _, dec = value_su(row[5])
    order = len(list(sg.operations())) // multiplicity(sg, site)
    if abs(o - order * occ) > 0.5 * 10 ** -dec + 1e-6:
        return "site %s occupancy %s against %s" % (label, o, order * occ)
    if len(adp) == 1:
        u, _, dec = value_su(row[4])
        if abs(u - adp[0] / (8 * math.pi ** 2)) > 0.5 * 10 ** -dec + 1e-7:  # float rounding at the half
            return "site %s Uiso" % label
        return "ok"
    pairs = [(0, 0), (1, 1), (2, 2), (0, 1), (0, 2), (1, 2)]
    want = [b / (2 * math.pi ** 2 * inv[i] * inv[j]) for b, (i, j) in zip(adp, pairs)]
    got = [site.aniso.u11, site.aniso.u22, site.aniso.u33, site.aniso.u12, site.aniso.u13, site.aniso.u23]
    if max(abs(g - w) for g, w in zip(got, want)) > uslack + 1e-9:
        return "site %s Uani %s against %s" % (label, got, want)
    return "ok"


def ref_atoms(n):
    return [l.split()[1:] for l in open(os.path.join(refdir, n + ".ref")) if l.startswith("atom ")]


def sites(block, st, atoms, uc, sg):
    """Each site as simulated, within half a unit of the last written digit."""
    if len(st.sites) != len(atoms):
        return "%d sites against %d" % (len(st.sites), len(atoms))
    texts = {r[0]: r for r in block.find("_atom_site_", ["label", "fract_x", "fract_y", "fract_z",
                                                         "U_iso_or_equiv", "occupancy"])}
    rs = uc.reciprocal()
    inv = [rs.a, rs.b, rs.c]
    for site, a in zip(st.sites, atoms):
        if site.label != a[0] or site.type_symbol != a[1]:
            return "site %s %s" % (site.label, site.type_symbol)
        adp = [float(a[7])] if a[6] == "1" else [float(x) for x in a[7:13]]
        verdict = site_against(site.label, texts[site.label], site, sg, inv, [float(x) for x in a[2:5]], float(a[5]), adp)
        if verdict != "ok":
            return verdict
    return "ok"


def multiplicity(sg, site):
    """The number of symmetry images of the site in the cell."""
    ops = sg.operations()
    images = []
    for op in ops:
        p = op.apply_to_xyz([site.fract.x, site.fract.y, site.fract.z])
        p = [v - math.floor(v + 1e-6) for v in p]
        if not any(max(abs(((u - v) + 0.5) % 1 - 0.5) for u, v in zip(p, q)) < 1e-4 for q in images):
            images.append(p)
    return len(images)
    return "ok"


lines = []
bad = 0
for name in sorted(f for f in os.listdir(outdir) if f.endswith(".cif")):
    verdict = check(name)
    bad += verdict != "ok"
    lines.append("%s %s %s" % (fnv64(open(os.path.join(outdir, name), "rb").read()), name, verdict.replace(" ", "_")))
open(os.path.join(outdir, "verdict.txt"), "w").write("\n".join(lines) + "\n")
print("\n".join(l for l in lines if not l.endswith(" ok")) or "all ok")
sys.exit(1 if bad else 0)
