// The README's way from one's own SHELX files to a refined CIF, run as it stands there: the
// command file examples/own/own.cmd, which the README quotes whole, on examples/own. The bond
// lengths come back to those of the true model (tools/ref/owndata_gemmi.py), and the CIF reads
// back through the program's own CIF import.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "runprogram.h"

namespace fs = std::filesystem;

using testrun::slurp;

namespace {

const fs::path Own = fs::path(VORN_SOURCE_DIR) / "examples/own";

// The four fractional coordinates after the type numbers of atom NAME's first record in .m40.
std::string atomrecord(const std::string& m40, const std::string& name) {
  for (const std::string& l : testrun::lines(m40))
    if (l.size() == 54 && l.compare(0, name.size() + 1, name + " ") == 0) return l.substr(18);
  return {};
}

TEST(OwnData, TheReadmeCommandFileFromShelxToACif) {
  // The README shows the command file as it is, each line indented as code.
  const std::string commands = slurp(Own / "own.cmd");
  ASSERT_FALSE(commands.empty());
  std::string quoted;
  for (const std::string& l : testrun::lines(commands)) quoted += "    " + l + "\n";
  EXPECT_NE(slurp(fs::path(VORN_SOURCE_DIR) / "README.md").find("\n\n" + quoted + "\n"), std::string::npos);
  EXPECT_NE(slurp(fs::path(VORN_SOURCE_DIR) / "README.md").find("\n    vorn2000 @own.cmd own\n"), std::string::npos);

  testrun::Scratch s("vorn_owndata_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat",
                                       "absor.dat"});
  for (const char* f : {"own.ins", "own.hkl", "own.cmd"}) fs::copy_file(Own / f, s.work / f);
  const fs::path log = s.top / "out.txt";
  ASSERT_EQ(testrun::runprogram(s.work, s.inst, {"@own.cmd", "own"}, log), 0) << slurp(log);
  const std::string out = slurp(log);
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  for (const char* end : {"Regular end of RODIVA program", "Regular end of FOURIER program", "Regular end of DIST program"})
    EXPECT_NE(out.find(end), std::string::npos) << end;
  EXPECT_NE(slurp(s.work / "own.m50").find("\nfofc 1 fsquare 1 unstab 1\n"), std::string::npos);
  EXPECT_NE(slurp(s.work / "own.fou").find("Type of map : F(obs)-F(cal) - difference Fourier"), std::string::npos);

  // The bonds of S1 in the listing: within 0.003 A of the model the data were made from.
  std::map<std::string, double> model;
  std::istringstream ref(slurp(fs::path(VORN_TEST_DATA) / "ref/owndata_gemmi.txt"));
  for (std::string pair; ref >> pair;) {
    double d = 0;
    if (pair.rfind("S1-", 0) == 0 && ref >> d) model[pair.substr(3)] = d;
  }
  ASSERT_EQ(model.size(), 4u);
  const std::string dis = slurp(s.work / "own.dis");
  const std::size_t s1 = dis.find("* atom S1 ");
  ASSERT_NE(s1, std::string::npos) << dis;
  for (const auto& [atom, d] : model) {
    const std::size_t at = dis.find("\n" + atom + "...", s1);
    ASSERT_NE(at, std::string::npos) << atom;
    const double listed = std::stod(dis.substr(dis.find_first_not_of('.', at + 1 + atom.size()), 6));
    EXPECT_NEAR(listed, d, 0.003) << atom;
  }

  // The CIF imported again as another structure gives the refined model.
  const std::string cif = slurp(s.work / "own-refined.cif");
  ASSERT_NE(cif.find("_refine_ls_R_factor_gt"), std::string::npos);
  std::ofstream(s.work / "back.cmd") << "File->Import structure from->CIF\nSelect input CIF file = own-refined.cif\n";
  ASSERT_EQ(testrun::runprogram(s.work, s.inst, {"@back.cmd", "back"}, log), 0) << slurp(log);
  const std::string refined = slurp(s.work / "own.m40"), back = slurp(s.work / "back.m40");
  for (const char* atom : {"S1", "O1", "O2", "N1", "C1"}) {
    SCOPED_TRACE(atom);
    const std::string a = atomrecord(refined, atom), b = atomrecord(back, atom);
    ASSERT_EQ(a.size(), 36u) << refined;
    ASSERT_EQ(b.size(), 36u) << back;
    for (int k = 1; k < 4; ++k)
      EXPECT_NEAR(std::stod(a.substr(9 * k, 9)), std::stod(b.substr(9 * k, 9)), 1e-4) << a << "\n" << b;
  }
}

// A CIF of one's own with its reflections from an HKLF 4 file, as the README says.
TEST(OwnData, ACifWithItsReflectionsFromAnHklf4File) {
  testrun::Scratch s("vorn_owncif_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat"});
  fs::copy_file(Own / "own.cif", s.work / "mine.cif");
  fs::copy_file(Own / "own.hkl", s.work / "data.hkl");
  std::ofstream(s.work / "run.cmd") << "File->Import structure from->CIF\nSelect input CIF file = mine.cif\n"
                                       "File->Reflection file->Import file(s) from various sources\n"
                                       "Single crystal data = on\nOk\nSHELX on I = on\nReflection file = data.hkl\n"
                                       "Ok\nRun->Refine\n";
  const fs::path log = s.top / "out.txt";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@run.cmd", "s"}, log), 0) << slurp(log);
  const std::string out = slurp(log);
  EXPECT_NE(out.find("Regular end of RODIVA program"), std::string::npos) << out;
  EXPECT_NE(slurp(s.work / "s.ref").find("Robs"), std::string::npos);
  // The data were made from this model moved by up to 0.006: it refines to the noise level.
  const std::size_t last = out.rfind(" R(obs) =");
  ASSERT_NE(last, std::string::npos);
  EXPECT_LT(std::stod(out.substr(last + 9, 6)), 2.0) << out.substr(last);
}

}  // namespace

namespace {

// The README's first batch example, taken from the README, on a copy of examples/nacl.
TEST(OwnData, TheReadmeBatchExampleOnTheNaclExample) {
  const std::string readme = slurp(fs::path(VORN_SOURCE_DIR) / "README.md");
  const std::size_t at = readme.find("For example:\n\n");
  ASSERT_NE(at, std::string::npos);
  std::string commands;
  std::istringstream in(readme.substr(at + 14));
  for (std::string l; std::getline(in, l) && l.rfind("    ", 0) == 0;) commands += l.substr(4) + "\n";
  ASSERT_NE(commands.find("Run->Refine\n"), std::string::npos) << commands;
  testrun::Scratch s("vorn_readmenacl_", {"cif.dat", "cif_alias.dat", "atoms.dat", "spgroup.dat", "cif_references.dat"});
  fs::copy(fs::path(VORN_SOURCE_DIR) / "examples/nacl", s.work, fs::copy_options::recursive);
  std::ofstream(s.work / "commands") << commands;
  const fs::path log = s.top / "out.txt";
  EXPECT_EQ(testrun::runprogram(s.work, s.inst, {"@commands", "nacl"}, log), 0) << slurp(log);
  EXPECT_NE(slurp(log).find("Regular end of RODIVA program"), std::string::npos) << slurp(log);
  EXPECT_NE(slurp(s.work / "nacl.cif").find("_refine_ls_R_factor_gt"), std::string::npos) << slurp(log);
}

}  // namespace
