// The full CIF's sections 7 to 11 from a hand-made summary, .m83, .m92 and .prf, the
// modulation loops, and the upkeep of the item list from a DDL1 dictionary.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/scal.h"
#include "crystal/model/waves.h"
#include "exchange/cifwriter.h"
#include "exchange/makefinalcif.h"
#include "exchange/nacticifkeys.h"
#include "exchange/readcif.h"
#include "exchange/updateciffile.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/pwdc.h"
#include "cifverdict.h"
#include "import_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
using importtest::readbytes;
using importtest::verdictok;
using importtest::writebytes;

namespace {

std::string data(const std::string& rel) { return std::string(VORN_TEST_DATA) + "/" + rel; }

void golden(const std::string& file, const std::string& written) {
  const std::string path = data("cifout/" + file);
  if (std::getenv("VORN_WRITE_GOLDEN") != nullptr) writebytes(path, written);
  EXPECT_EQ(written, readbytes(path)) << file;
  EXPECT_TRUE(verdictok(file, readbytes(path))) << file << " not checked by tools/ref/cif_readback.py";
}

// The item name padded as the writer pads it, and the value.
std::string item(const std::string& name, const std::string& value) {
  return "\n" + tofield(name, 40) + " " + value + "\n";
}

const char* const Components = "datred\n x 1\nend\nmakem91\n x 1\nend\nrefine\n x 1\nend\nfourier\n x 1\nend\ndist\n x 1\nend\n";

// A standards line whose first reflection ends in column 80, so the second comes from the next line.
std::string standardsline() {
  std::string line = "standards: 2 1.5";
  line += std::string(75 - line.size(), ' ') + "1 0 0";
  return line + "\nstandards: 0 2 0\n";
}

// A loop row as the fixed-column rule builds it: each field from its column (from 1) on.
std::string fixedrow(std::initializer_list<std::pair<int, const char*>> fields) {
  std::string row;
  for (auto [col, text] : fields) row = tofield(row, col - 1) + text;
  return "\n" + row + "\n";
}

// A profile row: the point number (i10), the corrected 2theta (f15.4), three values (f15.2).
std::string prfrow(int n, double t, double yo, double yc, double ys) {
  char b[96];
  std::snprintf(b, sizeof b, "\n%10d%15.4f%15.2f%15.2f%15.2f\n", n, t, yo, yc, ys);
  return b;
}

}  // namespace

class CifSectionsTest : public importtest::ImportTest {
 protected:
  void load(const std::string& fixture) {
    writebytes("s.cif", readbytes(data(fixture)));
    units.ErrFlag = 0;
    readcif(0);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    std::remove("s.cif");
  }
};

TEST_F(CifSectionsTest, FullSingleCrystalCif) {
  load("cif/structures/09.cif");
  m94info.difcode = 8;  // a point-detector data set
  iom94(1);
  units.ExistM(6) = 1;
  const std::string summary =
      std::string(Components) + "datred\nnumber90: 2345\nthmin/max: 2.10 27.50\nthfull: 25.00 0.998\n"
      "Rave: 0.0312 0.0250\nlimits90: -8 8 -10 10 -12 12\n" + standardsline() +
      "end\nmakem91\nnumber91: 1234 987\nend\nrefine\nextinction: 1 1 2\nF(000): 212.0\n"
      "absorption: 3 1.234 0.712 0.843\nsiglevr: 3.000\ncoef: Fsqd\n"
      "rfactors1: 0.0345 0.0812 0.0456 0.0901 987 1234 87\ngof: 1.05 1.07\nweight: calc\n;\n"
      "w=1/(\\s^2^(Fo^2^)+(0.0500P)^2^)\nwhere P=(Fo^2^+2Fc^2^)/3\n;\nshifts: 0.001 0.0002\nend\n"
      "fourier\nrhomax/min: 0.35 -0.41\nend\ndist\n"
      "distance: Fe1 O1 2.8235 0.0012 . 2_655\ndistance: Fe1 N2 abc 0.0021 . .\n"
      "distance: C3 N2 1.3931 0.0021 . 3_565\nangle: O1 Fe1 N2 90.00 0.15 2_655 . 3_565\n"
      "torsion: O1 Fe1 N2 C3 -178.9 0.3\n2_655 . . 3_565\nend\n";
  writebytes("s.smr", summary);
  writebytes("s.m83", "   1   0   0   12.34   11.98    0.21 o\n   2   0   0    3.10    2.95    0.40 <\n");
  scal.ExtPar(7, 1) = 0.000123f;
  scals.sExtPar(7, 1) = 0.000004f;
  makefinalcif();
  const std::string cif = readbytes("s.cif");
  ASSERT_FALSE(cif.empty()) << messages();
  const std::string shown = messages();
  EXPECT_NE(shown.find("The .cif file was successfully created from present information."), std::string::npos) << shown;

  const std::pair<const char*, const char*> items[] = {
      {"_diffrn_measurement_device_type", "'Oxford Diffraction point detector'"},
      {"_diffrn_measurement_method", "'\\q/2\\q'"},
      {"_diffrn_reflns_number", "2345"},
      {"_diffrn_reflns_theta_min", "2.10"},
      {"_diffrn_reflns_theta_max", "27.50"},
      {"_diffrn_reflns_theta_full", "25.00"},
      {"_diffrn_measured_fraction_theta_full", "0.998"},
      {"_diffrn_reflns_av_R_equivalents", "0.0312"},
      {"_diffrn_reflns_av_sigmaI/netI", "0.0250"},
      {"_diffrn_reflns_limit_h_min", "-8"},
      {"_diffrn_reflns_limit_h_max", "8"},
      {"_diffrn_reflns_limit_l_max", "12"},
      {"_diffrn_standards_number", "2"},
      {"_diffrn_standards_decay_%", "1.5"},
      {"_reflns_number_total", "1234"},
      {"_reflns_number_gt", "987"},
      {"_reflns_threshold_expression", "'I>3\\s(I)'"},
      {"_refine_ls_structure_factor_coef", "Fsqd"},
      {"_refine_ls_R_factor_gt", "0.0345"},
      {"_refine_ls_wR_factor_ref", "0.0901"},
      {"_refine_ls_number_reflns", "1234"},
      {"_refine_ls_number_parameters", "87"},
      {"_refine_ls_goodness_of_fit_ref", "1.05"},
      {"_refine_ls_weighting_scheme", "calc"},
      {"_refine_ls_shift_over_su_max", "0.001"},
      {"_refine_diff_density_min", "-0.41"},
      {"_refine_ls_extinction_coef", "1.23(4)"},
  };
  for (auto [name, value] : items) EXPECT_NE(cif.find(item(name, value)), std::string::npos) << name << " " << value;
  for (const std::string& t : std::vector<std::string>{
           // the standards loop, its second row from the next summary line
           "\nloop_\n _diffrn_standard_refln_index_h\n",
           "\n   1   0   0\n   0   2   0\n",
           // the weight's text field copied to its ";"
           "\n_refine_ls_weighting_details\n;\nw=1/(\\s^2^(Fo^2^)+(0.0500P)^2^)\nwhere P=(Fo^2^+2Fc^2^)/3\n;\n",
           "\n_refine_ls_extinction_method\n 'B-C type 1 Lorentzian isotropic (Becker & Coppens, 1974)'\n",
           "\n# 10. MOLECULAR GEOMETRY\n",
           "\nFe1 O1 . 2_655 2.8235(12) yes\nC3 N2 . 3_565 1.393(2) yes\n",
           "\nO1 Fe1 N2 2_655 . 3_565 90.00(15) yes\n",
           " O1 Fe1 N2 C3 2_655 . . 3_565 -178.9(3) yes\n",
           "\n# 11. STRUCTURE-FACTOR LIST\n",
           // The squares of the .m83 values, with s.u.(Fo^2) = 2 Fo s.u.(Fo) = 2 12.34 0.21.
           " _refln_observed_status\n   1   0   0         152.28         143.52         5.1828 o\n"})
    EXPECT_NE(cif.find(t), std::string::npos) << t;
  EXPECT_EQ(cif.find("abc"), std::string::npos);  // the distance with a word for its value
  // The companion holds the same loop after its block line and an empty line.
  const std::string fofc = readbytes("s-FoFc.cif");
  const std::size_t loop = cif.find("loop_\n _refln_index_h");
  ASSERT_NE(loop, std::string::npos);
  EXPECT_EQ(fofc, "data_(I)\n\n" + cif.substr(loop, cif.find("\n#", loop) == std::string::npos
                                                          ? std::string::npos
                                                          : cif.find("\n#", loop) - loop + 1));
  golden("full_smr_09.cif", cif);
  golden("full_smr_09-FoFc.cif", fofc);
}

// An atom that the refinement disabled (occupancy 0, a runaway Uiso) is no site, also when it
// shares its site with an atom after it; two atoms on one site have no bond.
TEST_F(CifSectionsTest, DisabledAtomsAndCoincidentAtomsWriteNothing) {
  load("cif/structures/09.cif");
  units.ExistM(6) = 1;
  int o1 = 0, n2 = 0;
  for (int i = 1; i <= cm4.NAtInd; ++i) {
    if (usedpart(cm4.Atom(i)) == "O1") o1 = i;
    if (usedpart(cm4.Atom(i)) == "N2") n2 = i;
  }
  ASSERT_TRUE(o1 > 0 && n2 > o1);
  cm4.Ai(o1) = 0.f;
  cm4.Beta(1, o1) = 130.f;  // Uiso 1.65 A^2
  for (int k = 1; k <= 3; ++k) cm4.AtX(k, o1) = cm4.AtX(k, n2);
  writebytes("s.smr", std::string(Components) +
                          "dist\ndistance: N2 O1 0.0000 0.0000 . .\ndistance: C3 N2 1.3931 0.0021 . 3_565\nend\n");
  makefinalcif();
  const std::string cif = readbytes("s.cif");
  ASSERT_FALSE(cif.empty()) << messages();
  const std::size_t sites = cif.find(" _atom_site_disorder_group\n");
  ASSERT_NE(sites, std::string::npos);
  const std::string loop = cif.substr(sites, cif.find("#=", sites) - sites);
  EXPECT_EQ(loop.find(" O1 "), std::string::npos) << loop;
  EXPECT_NE(loop.find("\n N2 N 0.781401(2) 0.639004(3) 0.714873 Uiso 0.034 4 0.781 d . . .\n"), std::string::npos) << loop;
  EXPECT_NE(cif.find("\nC3 N2 . 3_565 1.393(2) yes\n"), std::string::npos) << cif;
  EXPECT_EQ(cif.find("N2 O1 . ."), std::string::npos) << cif;
}

TEST_F(CifSectionsTest, ExtinctionTextsAndCoefficients) {
  const std::string name = "\n_refine_ls_extinction_method\n";
  struct Case {
    int kind, type, distr;
    std::string method;
    const char* coef;
  };
  const Case cases[] = {
      {0, 1, 1, item("_refine_ls_extinction_method", "'none'"), "?"},
      {1, 1, 1, name + " 'B-C type 1 Gaussian isotropic (Becker & Coppens, 1974)'\n", "1.23(4)"},
      {1, 2, 1, name + " 'B-C type 2 (Becker & Coppens, 1974)'\n", "0.56(2)"},
      {1, 3, 2, name + " 'B-C mixed type (Becker & Coppens, 1974)'\n", "0.56(2) 1.23(4)"},
      {2, 1, 1, name + "?\n", "?"},
  };
  load("cif/structures/09.cif");
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  scal.ExtPar(7, 1) = 0.000123f;
  scals.sExtPar(7, 1) = 0.000004f;
  scal.ExtPar(1, 1) = 0.000056f;
  scals.sExtPar(1, 1) = 0.000002f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    ASSERT_EQ(unitopen(55, "part.cif", UnitForm::Formatted, "unknown"), UnitOk);
    cifout::CifRun r;
    r.extinction[0] = c.kind, r.extinction[1] = c.type, r.extinction[2] = c.distr;
    cifout::refinementdata(r);
    unitclose(55);
    const std::string text = readbytes("part.cif");
    EXPECT_NE(text.find(c.method), std::string::npos) << text;
    EXPECT_NE(text.find(item("_refine_ls_extinction_coef", c.coef)), std::string::npos) << text;
    // Without a summary every summary item is "?".
    EXPECT_NE(text.find(item("_refine_ls_R_factor_gt", "?")), std::string::npos);
  }
  scals.sExtPar.fill(0.f);
}

TEST_F(CifSectionsTest, PowderSections) {
  load("cif/structures/09.cif");
  baskeys.PowderData = 1;
  pwdc.ProfFun = 3;
  pwdc.BckgType = 2;
  pwdc.BckgNum = 12;
  keys.Key.fill(0);
  for (int k = 1; k <= 12; ++k) keys.Key(pwdparameterkey(pwdc.IBackgPwd, k, 1)) = 1;
  pwdc.PrefOr = 1;
  pwdc.NSkip = 2;
  pwdc.SkipLow(1) = 0.f, pwdc.SkipHigh(1) = 10.5f;
  pwdc.SkipLow(2) = 79.5f, pwdc.SkipHigh(2) = 90.f;
  // 3000 points from 5 degrees in steps of 0.02, with two manual background points.
  std::string m92, prf = "   1   0   0\n   2   0   0\n 999\n";
  for (int i = 0; i < 3000; ++i) {
    char b[96];
    std::snprintf(b, sizeof b, "%10.4f%12.1f%10.1f\n", 5.0 + 0.02 * i, 100.0 + i, 10.0);
    m92 += b;
    std::snprintf(b, sizeof b, "%10.4f%15.6e%15.6e%15.6e%10.4f\n", 5.0 + 0.02 * i, 100.0 + i, 99.5 + i, 10.0,
                  5.0 + 0.02 * i - 0.0123);
    prf += b;
  }
  prf += "  999.0000\n";
  writebytes("s.m92", m92 + "   999\n   20.0   30.0\n   60.0   40.0\n   999\n");
  writebytes("s.prf", prf);
  writebytes("s.smr", std::string("refine\nrfactorsp: 0.051 0.067 0.042 5 6 45 1.2\nabsorption: 3 1.234 0.712 0.843\n") +
                          "rfactors1: 0.04 0.05 0.06 0.07 100 200 45\nweight: sigma\nend\ndist\n x 1\nend\n");
  makefinalcif();
  const std::string cif = readbytes("s.cif");
  ASSERT_FALSE(cif.empty()) << messages();
  for (const std::string& t : std::vector<std::string>{
           item("_pd_meas_number_of_points", "3000"), item("_pd_meas_2theta_range_min", "5.000"),
           item("_pd_meas_2theta_range_max", "64.980"), item("_pd_meas_2theta_range_inc", "0.02"),
           item("_pd_proc_ls_profile_function", "'Pseudo-Voigt'"),
           "\n_pd_proc_ls_background_function\n'Manual background combined with 12 Chebyshev polynoms'\n",
           item("_pd_proc_ls_pref_orient_corr", "'March & Dollase'"),
           item("_pd_proc_ls_prof_R_factor", "0.051"),
           item("_refine_ls_number_parameters", "45"), item("_refine_ls_weighting_details", "?"),
           item("_pd_proc_2theta_range_min", "10.52"), item("_pd_proc_2theta_range_max", "64.98"),
           item("_pd_proc_2theta_range_inc", "0.02"), "\n 'from 0 to 10.500'\n 'from 79.5 to 90.000'\n",
           prfrow(1, 5.0 - 0.0123, 100.0, 99.5, 10.0), prfrow(3000, 5.0 + 0.02 * 2999 - 0.0123, 3099.0, 3098.5, 10.0),
           "\n# 11. POWDER PROFILE\n"})
    EXPECT_NE(cif.find(t), std::string::npos) << t;
  EXPECT_EQ(cif.find("\n      3001 "), std::string::npos);
  EXPECT_EQ(cif.find("_diffrn_measurement_method"), std::string::npos);
  // Section 6 of powder data: no crystal measurement items, the specimen items, no absorption
  // method or transmission factors (the summary's absorption key is not read), and no
  // data-reduction program.
  const std::string six = cif.substr(cif.find("\n_cell_formula_units_Z"), cif.find("\n# 7.") - cif.find("\n_cell_formula_units_Z"));
  for (const char* absent : {"_cell_measurement_reflns_used", "_cell_measurement_theta_min", "_cell_measurement_theta_max",
                             "_exptl_absorpt_correction_T_min          1", "_exptl_crystal_size"})
    EXPECT_EQ(six.find(absent), std::string::npos) << absent;
  for (const std::string& t : std::vector<std::string>{
           "\n_cell_measurement_temperature            ?\n_pd_spec_preparation\n; ?\n;\n_cell_special_details\n; ?\n;\n\n",
           "\n_exptl_crystal_F_000                     ?\n\n_pd_spec_mounting                        ?\n",
           "\n_pd_spec_size_equat\n; ?\n;\n_pd_spec_size_thick                      ?\n",
           "\n_pd_prep_temperature                     ?\n\n_exptl_absorpt_coefficient_mu ",
           item("_exptl_absorpt_correction_type", "?") + "_exptl_absorpt_process_details           ?\n"
           "_exptl_absorpt_correction_T_min          ?\n_exptl_absorpt_correction_T_max          ?\n#"})
    EXPECT_NE(six.find(t), std::string::npos) << t << six;
  EXPECT_EQ(cif.find("_pd_spec_preparation"), cif.rfind("_pd_spec_preparation"));  // once in the block
  EXPECT_EQ(cif.find("_computing_data_reduction"), std::string::npos);
  golden("powder_09.cif", cif);

  // One point out of line by 0.001 makes the step irregular.
  std::string shifted = m92;
  shifted.replace(m92.find("    5.0400"), 10, "    5.0410");
  writebytes("s.m92", shifted + "   999\n");
  writebytes("s.cif#new", "");
  std::remove("s.cif");
  makefinalcif();
  const std::string second = readbytes("s.cif");
  EXPECT_NE(second.find(item("_pd_meas_2theta_range_inc", "?")), std::string::npos);
  EXPECT_NE(second.find(item("_pd_proc_2theta_range_inc", "?")), std::string::npos);
  // Without the manual points the text is short enough for the name's line.
  EXPECT_NE(second.find(item("_pd_proc_ls_background_function", "'12 Chebyshev polynoms'")), std::string::npos);
  baskeys.PowderData = 0;
}

TEST_F(CifSectionsTest, BackgroundTexts) {
  load("cif/structures/09.cif");
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  baskeys.PowderData = 1;
  struct Case {
    int refined, manual;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "?"},
      {0, 2, "'Manual background'"},
      {3, 0, "'3 Legendre polynoms'"},
  };
  for (const Case& c : cases) {
    keys.Key.fill(0);
    pwdc.BckgType = 1;
    pwdc.BckgNum = 5;
    if (c.refined > 0) keys.Key(pwdparameterkey(pwdc.IBackgPwd, c.refined, 1)) = 1;
    pwdc.NManBckg = c.manual;
    ASSERT_EQ(unitopen(55, "part.cif", UnitForm::Formatted, "unknown"), UnitOk);
    cifout::CifRun r;
    cifout::refinementdata(r);
    unitclose(55);
    EXPECT_NE(readbytes("part.cif").find(item("_pd_proc_ls_background_function", c.text)), std::string::npos) << c.text;
  }
  baskeys.PowderData = 0;
}

TEST_F(CifSectionsTest, ModulatedFullCifAndReadBack) {
  load("cif/modulated_cossin.cif");
  ASSERT_EQ(modul.NDim, 4);
  // O2: a harmonic occupation wave in slot 1, the crenel in slot 2.
  int o2 = 0;
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (usedpart(cm4.Atom(i)) == "O2") o2 = i;
  ASSERT_GT(o2, 0);
  ASSERT_EQ(cm4.ModFun(o2, 1), 1);
  cm4.OccSin(2, o2) = cm4.OccSin(1, o2);
  cm4.OccCos(1, o2) = -0.0312f;
  cm4.OccSin(1, o2) = 0.0456f;
  csm4.sOccCos(1, o2) = 0.0011f;
  cm4.NWave(o2, 1) = 2;
  writebytes("s.smr", Components);
  writebytes("s.m83", "   1   0   0   1    5.20    5.10    0.30\n");
  makefinalcif();
  const std::string cif = readbytes("s.cif");
  ASSERT_FALSE(cif.empty()) << messages();
  // Four index columns and no status column.
  EXPECT_NE(cif.find(" _refln_index_l\n _refln_index_m_1\n _refln_F_squared_meas\n"), std::string::npos);
  EXPECT_EQ(cif.find("_refln_observed_status"), std::string::npos);
  // w = 3 + 4: occupation n from column 7, cosine from 12, sine from 32; positions: axis and n
  // from 7, cosine from 15, sine from 32; ADP: component and n from 7, cosine from 17.
  for (const std::string& t :
       {std::string("\n 1   0.00000   0.00000   0.30000\n 2   0.00000   0.00000   0.60000\n"),
        fixedrow({{2, "O1"}, {7, "  1"}, {12, " 0.1"}, {32, " 0.05"}}),
        fixedrow({{2, "O2"}, {7, "  1"}, {12, "-0.0312(11)"}, {32, " 0.0456"}}), std::string("\n O2  0.25  0.5\n"),
        fixedrow({{2, "Fe1"}, {7, "x  1"}, {15, " 0.01"}, {32, " 0.02"}}),
        fixedrow({{2, "Fe1"}, {7, "z  2"}, {15, "-0.005"}, {32, " 0.003"}}),
        std::string("\n O3  0.01  0 -0.02  0.5  1\n"),
        fixedrow({{2, "Fe1"}, {7, "U11  1"}, {17, " 0.002"}, {32, " 0.001"}})})
    EXPECT_NE(cif.find(t), std::string::npos) << t;
  const std::string mod = cif.substr(cif.find("_atom_site_Fourier_wave_vector_seq_id") - 7);
  golden("full_mod.cif", cif);
  // Occupation: one row for O1 and one for O2 (its second slot is the crenel).
  EXPECT_EQ(mod.find("\n O2     1"), mod.rfind("\n O2     1"));
  EXPECT_NE(mod.find("loop_\n _atom_site_occ_special_func_atom_site_label"), std::string::npos);
  // The written CIF read back gives the waves to their written digits.
  const float fe = cm4.PosCos(1, 1, 1), fez = cm4.PosCos(3, 2, 1), u11 = cm4.AdpCos(1, 1, 1);
  writebytes("s2.cif", cif);
  std::filesystem::rename("s2.cif", "s.cif");
  for (const char* ext : {".m40", ".m50"}) std::remove(("s" + std::string(ext)).c_str());
  readcif(0);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  EXPECT_NEAR(cm4.PosCos(1, 1, 1), fe, 1e-6f);
  EXPECT_NEAR(cm4.PosCos(3, 2, 1), fez, 1e-6f);
  EXPECT_NEAR(cm4.AdpCos(1, 1, 1), u11, 1e-4f * std::abs(u11) + 1e-9f);
  int back = 0;
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (usedpart(cm4.Atom(i)) == "O2") back = i;
  ASSERT_GT(back, 0);
  EXPECT_EQ(cm4.NWave(back, 1), 2);
  EXPECT_NEAR(cm4.OccCos(1, back), -0.0312f, 1e-6f);
  EXPECT_NEAR(cm4.OccSin(2, back), 0.25f, 1e-6f);
}

TEST_F(CifSectionsTest, ModulationLoopEdgeCases) {
  load("cif/modulated_cossin.cif");
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  // Two modulation vectors; wave 1 = q1 + q2.
  modul.NDim = 5;
  modul.NDimI = 2;
  const int kp = metrics.KPhase;
  for (int x = 1; x <= 3; ++x) modul.QVec(x, 1, 1, kp) = modul.QVec(x, 2, 1, kp) = 0.f;
  modul.QVec(1, 1, 1, kp) = 0.1f;
  modul.QVec(2, 2, 1, kp) = 0.2f;
  waves.KWave(1, 1, kp) = 1;
  waves.KWave(2, 1, kp) = 1;
  waves.KWave(3, 1, kp) = 0;
  // One positional wave on atom 1 only, no other waves; a negative cosine amplitude.
  for (int i = 1; i <= cm4.NAtInd; ++i)
    for (int kind = 1; kind <= 3; ++kind) cm4.NWave(i, kind) = cm4.ModFun(i, kind) = 0;
  cm4.NWave(1, 2) = 1;
  cm4.PosCos(1, 1, 1) = 0.0123f;
  cm4.PosCos(2, 1, 1) = -0.0123f;
  for (int x = 1; x <= 3; ++x) cm4.PosSin(x, 1, 1) = 0.f;
  cm4.PosCos(3, 1, 1) = 0.f;
  for (int x = 1; x <= 3; ++x) csm4.sPosCos(x, 1, 1) = csm4.sPosSin(x, 1, 1) = 0.f;
  ASSERT_EQ(unitopen(55, "part.cif", UnitForm::Formatted, "unknown"), UnitOk);
  cifout::CifRun r;
  r.used.assign(static_cast<std::size_t>(cm4.NAtInd + 1), true);
  r.used[0] = false;
  r.namewidth = 7;
  cifout::modulationdata(r);
  unitclose(55);
  const std::string text = readbytes("part.cif");
  EXPECT_NE(text.find("\n 1   0.10000   0.20000   0.00000\n\n\nloop_\n _atom_site_displace_Fourier"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("\n 2 "), std::string::npos);
  // Columns from w = 7: axis and wave at 7, cosine from 15; the negative one starts a column left.
  const std::string rows = fixedrow({{2, "Fe1"}, {7, "x  1"}, {15, " 0.0123"}, {32, " 0"}}) +
                           fixedrow({{2, "Fe1"}, {7, "y  1"}, {15, "-0.0123"}, {32, " 0"}}).substr(1) +
                           fixedrow({{2, "Fe1"}, {7, "z  1"}, {15, " 0"}, {32, " 0"}}).substr(1);
  EXPECT_NE(text.find(rows), std::string::npos) << text;
  for (const char* absent : {"occ_Fourier", "special_func", "U_Fourier"}) EXPECT_EQ(text.find(absent), std::string::npos);
}

class CifUpkeepTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    // A private installation: the list is rewritten there.
    std::filesystem::create_directories("inst/source/data");
    writebytes("inst/source/data/cif.dat",
               "### Version : 08/11/2007 ###\n    1    1  _cell_angle_alpha\n    2    1  _cell_angle_beta\n"
               "    3    1  _cell_length_a\n    1    2  _symmetry_cell_setting\n    1    3  _atom_site_label\n"
               "    2    3  _atom_site_fract_x\n");
    worksp.InstallDir = tofield((std::filesystem::current_path() / "inst").string() + "/", 256);
  }
  std::vector<std::string> loaded() {
    nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
    std::vector<std::string> names;
    for (int j = 1; j <= CifKeyClasses; ++j)
      for (int i = 1; i <= CifKeyItems; ++i)
        if (!usedpart(cifkeys.key(i, j)).empty())
          names.push_back(std::to_string(i) + " " + std::to_string(j) + " " + std::string(usedpart(cifkeys.key(i, j))));
    return names;
  }
};

TEST_F(CifUpkeepTest, NewNamesJoinTheirClassOrANewOne) {
  writebytes("d.dic",
             "data_cell_length_\n    _name                      '_CELL_LENGTH_A'\n"
             "    _category                  cell\n"
             "data_cell_measurement_\n    loop_ _name                '_cell_measurement_theta_max'\n"
             "                               '_cell_measurement_theta_min'\n"
             "                               '_atom_site_fract_y'\n"
             "    _category                  cell\n"
             "data_atom_site_aniso_[]\n    loop_ _name                '_atom_site_aniso_B_[1][1]'\n"
             "                               '_atom_site_aniso_B_[2][2]'\n"
             "    _category                  atom_site\n"
             "data_abc\n    _name                      '_abc_def_ghi'\n");
  const std::vector<std::string> before = loaded();
  updateciffilefrom("d.dic");
  const std::string shown = messages();
  EXPECT_NE(shown.find("NEW CLASS"), std::string::npos) << shown;
  EXPECT_NE(shown.find("NEW KEYWORD"), std::string::npos) << shown;
  // The default answer Yes moved the new list over the installation's.
  EXPECT_FALSE(importtest::exists("cif_new.dat"));
  const std::string list = readbytes("inst/source/data/cif.dat");
  EXPECT_EQ(list.rfind("### Version : 08/11/2007 ###\n", 0), 0u) << list;
  EXPECT_NE(list.find("\n    4    1  _cell_measurement_theta_max\n    5    1  _cell_measurement_theta_min\n"),
            std::string::npos)
      << list;
  std::vector<std::string> want = before;
  want.insert(want.begin() + 3, {"4 1 _cell_measurement_theta_max", "5 1 _cell_measurement_theta_min"});
  want.insert(want.begin() + 8, "3 3 _atom_site_fract_y");
  want.push_back("1 4 _abc_def_ghi");
  EXPECT_EQ(loaded(), want);
  EXPECT_EQ(list.find("aniso"), std::string::npos);  // the template list is passed over

  // Known names only (in any case): no new item and no file.
  writebytes("known.dic", "    _name   '_Cell_Angle_Beta'\n    loop_ _name '_atom_site_label'\n '_ABC_DEF_GHI'\n");
  const std::string kept = readbytes("inst/source/data/cif.dat");
  updateciffilefrom("known.dic");
  EXPECT_NE(messages().find("There is no new item"), std::string::npos);
  EXPECT_FALSE(importtest::exists("cif_new.dat"));
  EXPECT_EQ(readbytes("inst/source/data/cif.dat"), kept);
}

// The basic CIF of Mode 1 reads the atoms from the structure-parameter file that the caller
// keeps open on M40Unit: five lines before the first atom, anharmonic records passed over,
// no s.u., the loops ending with the file (the model has four atoms, the file three).
TEST_F(CifSectionsTest, BasicCifAtomsFromTheOpenParameterFile) {
  load("cif/structures/09.cif");
  ASSERT_EQ(cm4.NAtInd, 4);
  std::string file = "title\n2\n3\n4\n5\n";
  file += "C7        3  1     1.000000 0.100000 0.200000 0.300000\n 1.500000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
  file += "Fe8       4  3     0.500000 0.250000 0.150000 0.350000\n 0.010000 0.012000 0.014000 0.001000 0.000000 0.000000\n";
  file += " 0.000100 0.000100 0.000100 0.000100 0.000100 0.000100\n 0.000100 0.000100 0.000100 0.000100\n";
  file += "O9        1  1     0.500000 0.000000 0.000000 0.000000\n 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
  writebytes("tmp.m40", file);
  ASSERT_EQ(unitopen(units.M40Unit, "tmp.m40", UnitForm::Formatted, "old"), UnitOk);
  ASSERT_EQ(unitopen(55, "basic.cif", UnitForm::Formatted, "unknown"), UnitOk);
  makebasiccif(1);
  unitclose(units.M40Unit);
  const std::string cif = readbytes("basic.cif");
  // U = B / (8 pi^2): 1.5 gives 0.019, 1.0 gives 0.0127; the general multiplicity of P2_1/c is 4,
  // the origin an inversion centre (multiplicity 2, occupancy 2 x 0.5).
  const std::string sites = cif.substr(cif.find(" _atom_site_disorder_group\n"));
  EXPECT_NE(sites.find("\n C7 C 0.1 0.2 0.3 Uiso 0.019 4 1 d . . .\n"), std::string::npos) << sites;
  EXPECT_NE(sites.find("\n Fe8 Fe 0.25 0.15 0.35 Uani "), std::string::npos) << sites;
  EXPECT_NE(sites.find(" 4 0.5 d . . .\n O9 O 0 0 0 Uiso 0.0127 2 1 d . . .\n\nloop_\n _atom_site_aniso_label"),
            std::string::npos)
      << sites;
  EXPECT_EQ(sites.find('('), std::string::npos);  // no s.u.
  const std::string aniso = sites.substr(sites.find("_atom_site_aniso_U_23\n"));
  EXPECT_EQ(aniso.find("\n Fe8 Fe "), aniso.find('\n'));
  EXPECT_EQ(aniso.find("C7"), std::string::npos);
}

namespace {

// Runs one section on unit 55 with s.smr (when given) open as the summary; returns its text.
std::string section(void (*run)(cifout::CifRun&), const char* summary) {
  cifout::CifRun r;
  if (summary != nullptr) {
    writebytes("s.smr", summary);
    EXPECT_EQ(unitopen(89, "s.smr", UnitForm::Formatted, "old"), UnitOk);
    r.summary = true;
  }
  EXPECT_EQ(unitopen(55, "part.cif", UnitForm::Formatted, "unknown"), UnitOk);
  run(r);
  unitclose(55);
  if (summary != nullptr) unitclose(89);
  return readbytes("part.cif");
}

}  // namespace

TEST_F(CifSectionsTest, ExperimentalSectionVariants) {
  load("cif/modulated_cossin.cif");
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  // (3+1)D: eight words of "limits90:" fill h, k, l and m in the order min, max.
  m94info.difcode = 5;
  std::string text = section(cifout::experimentaldata, "limits90: -1 2 -3 4 -5 6 -7 8\n");
  std::string order;
  for (const char* name : {"_diffrn_reflns_limit_h_min", "_diffrn_reflns_limit_h_max", "_diffrn_reflns_limit_k_min",
                           "_diffrn_reflns_limit_k_max", "_diffrn_reflns_limit_l_min", "_diffrn_reflns_limit_l_max",
                           "_diffrn_reflns_limit_index_m_1_min", "_diffrn_reflns_limit_index_m_1_max"})
    order += item(name, "").substr(1, 41) + "\n";
  std::string got;
  for (std::size_t p = text.find("\n_diffrn_reflns_limit_h_min"); p != std::string::npos && got.size() < order.size();) {
    const std::size_t e = text.find('\n', p + 1);
    const std::string line = text.substr(p + 1, e - p - 1);
    got += line.substr(0, 41) + "\n";
    p = e;
  }
  EXPECT_EQ(got, order);
  EXPECT_NE(text.find(item("_diffrn_reflns_limit_h_min", "-1")), std::string::npos);
  EXPECT_NE(text.find(item("_diffrn_reflns_limit_index_m_1_max", "8")), std::string::npos);
  // A diffractometer without an entry: "?" for the device and the method.
  EXPECT_NE(text.find(item("_diffrn_measurement_device_type", "?")), std::string::npos);
  EXPECT_NE(text.find(item("_diffrn_measurement_method", "?")), std::string::npos);
  // No summary: every value "?" and no loop of standard reflections.
  text = section(cifout::experimentaldata, nullptr);
  EXPECT_NE(text.find(item("_diffrn_reflns_number", "?")), std::string::npos);
  EXPECT_NE(text.find(item("_diffrn_standards_number", "?")), std::string::npos);
  EXPECT_EQ(text.find("loop_"), std::string::npos);
  // Time-of-flight powder data: no wavelength.
  baskeys.PowderData = 1;
  baskeys.TimeOfFlight = 1;
  text = section(cifout::experimentaldata, nullptr);
  EXPECT_EQ(text.find("_diffrn_radiation_wavelength"), std::string::npos);
  EXPECT_NE(text.find(item("_pd_meas_2theta_fixed", "?")), std::string::npos);
  baskeys.PowderData = 0;
  baskeys.TimeOfFlight = 0;
}

TEST_F(CifSectionsTest, GeometryOfModulatedAndPlainStructures) {
  load("cif/modulated_cossin.cif");
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  // Modulated: three value pairs (average, maximum, minimum), no torsion loop.
  std::string text = section(cifout::moleculargeometry,
                             "distance: Fe1 O1 2.1000 0.0010 2.1500 0.0010 2.0500 0.0010 . 2_555\n"
                             "torsion: Fe1 O1 O2 O3 12.5 0.2\n. . . .\n");
  EXPECT_NE(text.find(" _geom_bond_site_symmetry_2\n _geom_bond_distance_av\n _geom_bond_distance_max\n"
                      " _geom_bond_distance_min\n _geom_bond_publ_flag\nFe1 O1 . 2_555 2.1000(10) 2.1500(10) 2.0500(10) yes\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("torsion"), std::string::npos);
  // Plain: no distance, so no section header; the angle loop after two empty lines; a summary
  // that ends right after a torsion line writes no torsion.
  modul.NDim = 3;
  modul.NDimI = 0;
  text = section(cifout::moleculargeometry, "angle: O1 Fe1 O2 95.123 0.045 . . 2_555\ntorsion: Fe1 O1 O2 O3 12.5 0.2\n");
  EXPECT_EQ(text.find("# 10."), std::string::npos);
  EXPECT_EQ(text.rfind("\n\nloop_\n _geom_angle_atom_site_label_1\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nO1 Fe1 O2 . . 2_555 95.12(5) yes\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("_geom_torsion"), std::string::npos);
}

TEST_F(CifSectionsTest, MissingStructureFactorsLeaveTheCifWhole) {
  load("cif/structures/09.cif");
  writebytes("s.smr", Components);
  makefinalcif();
  const std::string cif = readbytes("s.cif");
  const std::string shown = messages();
  EXPECT_NE(shown.find("The reflection cif could not be created"), std::string::npos) << shown;
  EXPECT_LT(shown.find("could not be created"), shown.find("successfully created"));
  EXPECT_FALSE(importtest::exists("s-FoFc.cif"));
  EXPECT_EQ(cif.find("# 11."), std::string::npos);
  // The CIF ends with the separator line of section 11.
  EXPECT_EQ(cif.substr(cif.size() - 73), "#" + std::string(71, '=') + "\n");
}
