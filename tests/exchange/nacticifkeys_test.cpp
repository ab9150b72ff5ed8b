// The CIF item list: the loader's cases, and the installed list's names.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "exchange/nacticifkeys.h"
#include "import_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/units.h"

using namespace vorn;
using importtest::writebytes;

// The tests write a small cif.dat, load it through nacticifkeys into the shared cifkeys table, and
// read names back by item and class, both counted from 1. The table outlives a single load, so the
// cases also check what a new load clears and what a failed one leaves alone. The last case loads
// the installed list instead and checks it against fixed positions and the dictionary names.
class CifKeysTest : public importtest::ImportTest {
 protected:
  // The table holds fixed-width fields, so usedpart cuts the padding and a blank slot compares
  // equal to "".
  std::string name(int i, int j) { return std::string(usedpart(cifkeys.key(i, j))); }
  // ErrFlag is cleared first, so a value of 1 afterwards comes from this load. The third argument
  // 1 selects the cif.dat written by the test; the installed list is read with 0.
  void load() {
    units.ErrFlag = 0;
    nacticifkeys(cifkeys.names(), cifkeys.flags(), 1, CifKeyLen);
  }
};

TEST_F(CifKeysTest, AnyOrderAndSpacingLaterLinesWin) {
  // 91 characters, more than a slot holds: the load keeps the first 80 and raises no error.
  const std::string longname = "_" + std::string(90, 'x');
  // The numbers are item, then class, so "3 2" fills key(3, 2) whether tabs or spaces part them.
  // Slot (1, 1) is given twice and the later line replaces "_first".
  writebytes("cif.dat", "### Version : 08/11/2007 ###\n  3\t2   _cell_length_c\n1 1 _first\n"
                        "    1    1  _second\n400 40 " + longname + "\n7 7\n");
  // A stale flag, so that the check of zeros below proves the load resets the flags and does not
  // merely find them clear.
  cifkeys.flags()[5] = 3;
  load();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(name(3, 2), "_cell_length_c");
  EXPECT_EQ(name(1, 1), "_second");
  EXPECT_EQ(name(400, 40), longname.substr(0, 80));
  EXPECT_EQ(name(7, 7), "");  // two words: a blank name
  EXPECT_EQ(name(2, 2), "");
  for (int f : cifkeys.CifKeyFlag) ASSERT_EQ(f, 0);
  // A second, different list leaves nothing of the first.
  writebytes("cif.dat", "5 5 _only\n");
  // The new list names only (5, 5), so (3, 2) and (1, 1) can be blank only if the load empties the
  // table before filling it.
  load();
  EXPECT_EQ(name(5, 5), "_only");
  EXPECT_EQ(name(3, 2), "");
  EXPECT_EQ(name(1, 1), "");
}

// The first line is passed over as a heading only when it starts with a hash; otherwise its item
// must not be lost.
TEST_F(CifKeysTest, FirstLineWithoutHashIsAnItem) {
  writebytes("cif.dat", "2 3 _atom_type_x\n");
  load();
  EXPECT_EQ(name(2, 3), "_atom_type_x");
}

TEST_F(CifKeysTest, BadLinesAreWarnedAndSkipped) {
  writebytes("cif.dat", "# list\n0 1 _zero\n401 1 _far\nx y _words\n\n2 2 _kept\n");
  // The result is dropped here so that the text taken after the load belongs to that load.
  messages();
  load();
  const std::string shown = messages();
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(name(2, 2), "_kept");
  // The numbers in the warnings count from the top of the file, heading included.
  for (int line : {2, 3, 4, 5})
    EXPECT_NE(shown.find("the line " + std::to_string(line) + " of the dictionary file \"cif.dat\" is skipped"),
              std::string::npos)
        << shown;
}

TEST_F(CifKeysTest, MissingOrEmptyListIsAnError) {
  // The null pointer stands for no file at all and "" for a file of no bytes; both must give the
  // same message and error.
  for (const char* bytes : {static_cast<const char*>(nullptr), ""}) {
    std::remove("cif.dat");
    if (bytes != nullptr) writebytes("cif.dat", bytes);
    // Filled before the load, since a failed load has to leave the names already in the table as
    // they were.
    cifkeys.key(9, 9) = tofield("_kept", CifKeyLen);
    messages();
    load();
    EXPECT_EQ(units.ErrFlag, 1);
    const std::string shown = messages();
    EXPECT_NE(shown.find("the dictionary file \"cif.dat\" does not exist"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The action cannot be performed"), std::string::npos);
    EXPECT_EQ(name(9, 9), "_kept");
  }
}

TEST_F(CifKeysTest, InstalledListHoldsTheImportNamesOnceEach) {
  units.ErrFlag = 0;
  // Called directly because load() always passes 1; hence ErrFlag is also cleared by hand above.
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  ASSERT_EQ(units.ErrFlag, 0);
  const struct {
    int i, j;
    const char* name;
  } fixed[] = {
      {5, 5, "_cell_length_a"}, {6, 5, "_cell_length_b"}, {7, 5, "_cell_length_c"},
      {1, 5, "_cell_angle_alpha"}, {2, 5, "_cell_angle_beta"}, {3, 5, "_cell_angle_gamma"},
      {21, 5, "_cell_modulation_dimension"}, {146, 5, "_cell_subsystems_number"},
      {147, 5, "_cell_wave_vector_x"}, {148, 5, "_cell_wave_vector_y"}, {149, 5, "_cell_wave_vector_z"},
      {150, 5, "_cell_wave_vector_seq_id"}, {51, 10, "_diffrn_radiation_wavelength"},
      {48, 10, "_diffrn_radiation_type"}, {4, 5, "_cell_formula_units_Z"}, {21, 3, "_atom_type_symbol"},
      {3, 3, "_atom_type_number_in_cell"}, {17, 3, "_atom_type_scat_dispersion_real"},
      {16, 3, "_atom_type_scat_dispersion_imag"}, {7, 3, "_atom_type_scat_Cromer_Mann_a1"},
      {10, 3, "_atom_type_scat_Cromer_Mann_a4"}, {11, 3, "_atom_type_scat_Cromer_Mann_b1"},
      {15, 3, "_atom_type_scat_Cromer_Mann_c"}, {18, 3, "_atom_type_scat_length_neutron"},
      {33, 1, "_atom_site_label"}, {30, 1, "_atom_site_fract_x"}, {31, 1, "_atom_site_fract_y"},
      {32, 1, "_atom_site_fract_z"}, {41, 1, "_atom_site_occupancy"}, {49, 1, "_atom_site_Wyckoff_symbol"},
      {44, 1, "_atom_site_symmetry_multiplicity"}, {46, 1, "_atom_site_type_symbol"},
      {21, 1, "_atom_site_calc_flag"}, {48, 1, "_atom_site_U_iso_or_equiv"}, {19, 1, "_atom_site_B_iso_or_equiv"},
      {8, 1, "_atom_site_aniso_label"}, {11, 1, "_atom_site_aniso_U_11"}, {2, 1, "_atom_site_aniso_B_11"},
      {64, 1, "_atom_site_Fourier_wave_vector_seq_id"}, {65, 1, "_atom_site_Fourier_wave_vector_x"},
      {67, 1, "_atom_site_Fourier_wave_vector_z"}, {54, 1, "_atom_site_displace_Fourier_atom_site_label"},
      {55, 1, "_atom_site_displace_Fourier_axis"}, {57, 1, "_atom_site_displace_Fourier_wave_vector_seq_id"},
      {58, 1, "_atom_site_displace_Fourier_param_cos"}, {60, 1, "_atom_site_displace_Fourier_param_modulus"},
      {61, 1, "_atom_site_displace_Fourier_param_phase"}, {62, 1, "_atom_site_displace_Fourier_param_sin"},
      {68, 1, "_atom_site_occ_Fourier_atom_site_label"}, {70, 1, "_atom_site_occ_Fourier_wave_vector_seq_id"},
      {71, 1, "_atom_site_occ_Fourier_param_cos"}, {73, 1, "_atom_site_occ_Fourier_param_modulus"},
      {74, 1, "_atom_site_occ_Fourier_param_phase"}, {75, 1, "_atom_site_occ_Fourier_param_sin"},
      {88, 1, "_atom_site_U_Fourier_atom_site_label"}, {90, 1, "_atom_site_U_Fourier_tens_elem"},
      {91, 1, "_atom_site_U_Fourier_wave_vector_seq_id"}, {92, 1, "_atom_site_U_Fourier_param_cos"},
      {94, 1, "_atom_site_U_Fourier_param_modulus"}, {95, 1, "_atom_site_U_Fourier_param_phase"},
      {96, 1, "_atom_site_U_Fourier_param_sin"}, {97, 1, "_atom_site_displace_special_func_atom_site_label"},
      {98, 1, "_atom_site_displace_special_func_sawtooth_ax"}, {101, 1, "_atom_site_displace_special_func_sawtooth_c"},
      {102, 1, "_atom_site_displace_special_func_sawtooth_w"}, {103, 1, "_atom_site_occ_special_func_atom_site_label"},
      {104, 1, "_atom_site_occ_special_func_crenel_c"}, {105, 1, "_atom_site_occ_special_func_crenel_w"},
  };
  // Import code depends on these positions, so moving a name to another slot of the list fails
  // here even if the name itself is still valid.
  for (const auto& f : fixed) EXPECT_EQ(name(f.i, f.j), f.name) << f.i << "," << f.j;
  // Every name once, each defined or aliased in the dictionaries (the list of their DDL1
  // names: tools/ref/cif_dictionary_names.py).
  std::set<std::string> dic, seen;
  std::ifstream in(std::string(VORN_TEST_DATA) + "/cif/dictionary_names.txt");
  for (std::string l; std::getline(in, l);) dic.insert(l);
  // Stops the test if the names file is absent or cut short; otherwise every name would be
  // reported as unknown.
  ASSERT_GT(dic.size(), 2000u);
  int count = 0;
  for (int j = 1; j <= CifKeyClasses; ++j)
    for (int i = 1; i <= CifKeyItems; ++i) {
      std::string n = name(i, j);
      // Unused slots are skipped, or the second blank one would count as a duplicate.
      if (n.empty()) continue;
      ++count;
      // Names are compared in lower case, so two spellings that differ only in case count as one:
      // "_cell_formula_units_Z" is looked up as "_cell_formula_units_z". The cast keeps tolower
      // defined for bytes above 127.
      for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_TRUE(seen.insert(n).second) << n << " twice";
      EXPECT_TRUE(dic.count(n)) << n << " at " << i << "," << j;
    }
  // Without a lower bound a nearly empty list would pass the loop above.
  EXPECT_GT(count, 300);
  std::ifstream list(std::string(VORN_SOURCE_DIR) + "/source/data/cif.dat");
  std::string first;
  std::getline(list, first);
  // Only the 28 characters of the heading are compared, so anything after them on the line is
  // ignored.
  EXPECT_EQ(first.substr(0, 28), "### Version : 08/11/2007 ###");
}
