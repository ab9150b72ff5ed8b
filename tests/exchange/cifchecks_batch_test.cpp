// What the CIF import and export say about the parts of a file they cannot take: disorder
// groups that are no whole number, a damaged disorder-part table beside the structure, and the
// multiplicity convention of a SHELXL-written CIF (the journal's cu3182 supplement as iotbx
// ships it), each run by the program from a batch command file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

const fs::path Data = fs::path(VORN_TEST_DATA) / "cif";

// The Warnings of a run's output, each as its first line (after "Warning - ").
std::vector<std::string> warnings(const std::string& output) {
  std::vector<std::string> w;
  for (const std::string& l : testrun::lines(output))
    if (l.rfind(" Warning - ", 0) == 0) w.push_back(l.substr(11));
  return w;
}

}  // namespace

TEST(CifChecksBatch, DisorderGroupsThatAreNoWholeNumberAreNamed) {
  testrun::Scratch s("vorn_cifdisorder_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat"});
  fs::copy_file(Data / "disorder_groups.cif", s.work / "s.cif");
  std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n";
  const fs::path log = s.top / "out.txt";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log), 0) << slurp(log);
  const std::vector<std::string> w = warnings(slurp(log));
  // The site rows are lines 18 to 24 of the file; "." is the CIF's "no group".
  struct Case {
    const char* text;
  } const cases[] = {{"s.cif, line 18: disorder group \"A\" of C1 not read"},
                     {"s.cif, line 19: disorder group \"B\" of C2a not read"},
                     {"s.cif, line 20: disorder group \"99999999999\" of C2b not read"},
                     {"s.cif, line 22: disorder group \"?\" of C4 not read"}};
  for (const Case& c : cases) EXPECT_NE(std::find(w.begin(), w.end(), c.text), w.end()) << c.text << "\n" << slurp(log);
  int disorder = 0;
  for (const std::string& l : w) disorder += l.find("disorder group") != std::string::npos ? 1 : 0;
  EXPECT_EQ(disorder, 4) << slurp(log);
  EXPECT_EQ(slurp(s.work / "s.prt"), "C3 2\nC6 -1\n");
}

TEST(CifChecksBatch, DamagedPartTableIsNamedRecordByRecord) {
  testrun::Scratch s("vorn_cifprt_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat"});
  for (const char* f : {"s.m40", "s.m50", "s.prt"})
    fs::copy_file(fs::path(VORN_TEST_DATA) / "fuzz/silent-prt-damaged-cif-export" / f, s.work / f);
  std::ofstream(s.work / "export.cmd") << "File->Export structure to->CIF\ncontinue anyhow = Yes\n";
  const fs::path log = s.top / "out.txt";
  testrun::runprogram(s.work, s.inst, {"@export.cmd", "s"}, log);
  const std::string out = slurp(log);
  const std::vector<std::string> w = warnings(out);
  // Records 2 (bytes that are no number), 4 (past an int), 5 (past the part range), 6 ("1e9").
  for (int record : {2, 4, 5, 6}) {
    const std::string text = "record " + std::to_string(record) + " of s.prt does not read";
    EXPECT_NE(std::find(w.begin(), w.end(), text), w.end()) << text << "\n" << out;
  }
  EXPECT_NE(std::find(w.begin(), w.end(), "s.prt names atoms the structure lacks"), w.end()) << out;
  EXPECT_NE(out.find("records 3 (XXXXXXXXXXXX), 7 ("), std::string::npos) << out;
  // Only the records that read go into the CIF: Cl3 1 and O1 3.
  const std::string cif = slurp(s.work / "s.cif");
  ASSERT_NE(cif.find("_atom_site_disorder_group"), std::string::npos) << out;
  for (const std::string& l : testrun::lines(cif)) {
    const std::string last = l.substr(l.find_last_of(' ') + 1);
    if (l.rfind("S1 ", 0) == 0 || l.rfind("C4 ", 0) == 0 || l.rfind("Br3 ", 0) == 0) {
      EXPECT_EQ(last, ".") << l;
    }
    if (l.rfind("Cl3 ", 0) == 0) {
      EXPECT_EQ(last, "1") << l;
    }
    if (l.rfind("O1 ", 0) == 0) {
      EXPECT_EQ(last, "3") << l;
    }
  }
}

// SHELXL writes multiplicity 1 for every atom in a general position: no Warning about it.
TEST(CifChecksBatch, ShelxlMultiplicitiesGiveNoWarning) {
  testrun::Scratch s("vorn_cifshelxl_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat"});
  fs::copy_file(Data / "cu3182" / "cu3182sup1.cif", s.work / "s.cif");
  std::ofstream(s.work / "import.cmd") << "File->Import structure from->CIF\n";
  const fs::path log = s.top / "out.txt";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@import.cmd", "s"}, log), 0) << slurp(log);
  EXPECT_EQ(warnings(slurp(log)), std::vector<std::string>{}) << slurp(log);
  EXPECT_NE(slurp(log).find("92 atoms imported from s.cif"), std::string::npos) << slurp(log);
}
