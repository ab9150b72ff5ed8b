// The approximant of a modulated structure: the expansion against a numpy evaluation of the
// waves, the drops of close positions against the pairwise rule, the names and the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "exchange/graphicoutput.h"
#include "import_scratch.h"
#include "main/componentslots.h"
#include "platform/messages/batchrecords.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
using importtest::ImportTest;
using importtest::readbytes;
using importtest::writebytes;

namespace {

const std::string Data = std::string(VORN_TEST_DATA) + "/approximant/";

struct Atom {
  std::string name;
  int type = 0, order = 0;
  float occ = 0.f, x[3] = {}, b[6] = {};
};

// The atoms of a structure-parameter file of the approximant's layout (five header lines).
std::vector<Atom> atomsof(const std::string& text, int skip) {
  std::istringstream in(text);
  std::string l1, l2;
  for (int k = 0; k < skip; ++k) std::getline(in, l1);
  std::vector<Atom> atoms;
  while (std::getline(in, l1) && std::getline(in, l2)) {
    Atom a;
    a.name = l1.substr(0, 8);
    a.name.erase(a.name.find_last_not_of(' ') + 1);
    a.type = std::stoi(l1.substr(8, 3));
    a.order = std::stoi(l1.substr(11, 3));
    a.occ = std::stof(l1.substr(18, 9));
    for (int j = 0; j < 3; ++j) a.x[j] = std::stof(l1.substr(27 + 9 * j, 9));
    for (int j = 0; j < 6; ++j) a.b[j] = std::stof(l2.substr(9 * j, 9));
    atoms.push_back(a);
  }
  return atoms;
}

// The source name of an approximant name of mode 0: the letters and digits before the suffix.
std::string sourceof(const std::string& name) {
  std::size_t k = 0;
  while (k < name.size() && std::isalpha(static_cast<unsigned char>(name[k])) && std::isupper(static_cast<unsigned char>(name[k]))) ++k;
  while (k < name.size() && std::islower(static_cast<unsigned char>(name[k])) && k < 2) ++k;
  while (k < name.size() && std::isdigit(static_cast<unsigned char>(name[k]))) ++k;
  return name.substr(0, k);
}

// The name without its trailing count: the image.
std::string imageof(const std::string& name) {
  std::size_t k = name.size();
  while (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1]))) --k;
  return name.substr(0, k);
}

class Approximant : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    worksp.TmpDir = tofield(dir_.string() + "/", 256);
    exchange::approximantlimits() = exchange::ApproximantLimits{};
    resetbatchrecords();
  }
  void TearDown() override {
    resetbatchrecords();
    ImportTest::TearDown();
  }
  void structure(const std::string& m50, const std::string& m40) {
    writebytes("s.m50", m50);
    writebytes("s.m40", m40);
    readback();
  }
  void batch(std::initializer_list<const char*> lines) {
    batchcommandstart("File->Export structure to->HRTEM");
    for (const char* l : lines) batchaddrecord(l);
  }
  // The approximant copied as the structure "apx" (format 6), its atoms.
  std::vector<Atom> approximant(int namemode = 0) {
    int ich = 1;
    exchange::graphicoutput(-6, "apx", namemode, ich);
    EXPECT_EQ(ich, 0) << messages();
    return atomsof(readbytes("apx.m40"), 5);
  }
};

TEST_F(Approximant, ModulatedAtomsEqualTheNumpyEvaluation) {
  const std::string m50 = readbytes(Data + "mod.m50"), m40 = readbytes(Data + "mod.m40");
  structure(m50, m40);
  batch({"xlim 0 3", "ocutoff 0.5", "end", "File->Exit"});
  const std::vector<Atom> atoms = approximant();
  // The line that is not one of the block's stays for the next reader.
  std::string next;
  ASSERT_TRUE(batchnextrecord(next));
  EXPECT_EQ(next, "File->Exit");
  // The structure's files are not touched; the model is its own again.
  EXPECT_EQ(readbytes("s.m50"), m50);
  EXPECT_EQ(readbytes("s.m40"), m40);
  EXPECT_EQ(modul.NDim, 4);
  EXPECT_EQ(cm4.NAtInd, 4);
  // The copy is the P1 cell of the box.
  const std::string apx50 = readbytes("apx.m50");
  const std::size_t at = apx50.find("\ncell ");
  ASSERT_NE(at, std::string::npos) << apx50;
  std::istringstream cell(apx50.substr(at + 6));
  float c[6] = {};
  for (float& v : c) cell >> v;
  const float want[6] = {15.3f, 6.2f, 7.3f, 90.f, 90.f, 100.f};
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(c[j], want[j], 1e-4f) << j;
  EXPECT_NE(apx50.find("\nspgroup P1 1 1\n"), std::string::npos) << apx50;
  EXPECT_EQ(apx50.find("ndim 4"), std::string::npos) << apx50;

  std::ifstream ref(Data + "mod_numpy.txt");
  std::vector<Atom> expected;
  for (std::string line; std::getline(ref, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    Atom a;
    in >> a.name >> a.x[0] >> a.x[1] >> a.x[2] >> a.occ;
    for (float& v : a.b) in >> v;
    expected.push_back(a);
  }
  ASSERT_EQ(atoms.size(), expected.size());
  std::map<std::string, int> counts;
  for (const Atom& e : expected) ++counts[e.name];
  // Two images of three cells each: the occupancy cut-off and the crenel leave some out.
  EXPECT_GT(counts["O1"], 0);
  EXPECT_LT(counts["O1"], 6);
  EXPECT_LT(counts["Fe1"], 6);
  EXPECT_GT(counts["Cl1"], 0);
  EXPECT_LE(counts["Na1"], 4);  // one image on the centre of symmetry
  for (const Atom& a : atoms) {
    SCOPED_TRACE(a.name);
    const Atom* match = nullptr;
    for (const Atom& e : expected) {
      if (e.name != sourceof(a.name)) continue;
      float d = 0.f;
      for (int j = 0; j < 3; ++j) d = std::max(d, std::fabs(e.x[j] - a.x[j]));
      if (d < 2e-6f) match = &e;
    }
    ASSERT_NE(match, nullptr);
    EXPECT_NEAR(a.occ, match->occ, 2e-6f);
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(a.b[j], match->b[j], 2e-6f) << j;
    EXPECT_EQ(a.order, a.name.rfind("O1", 0) == 0 ? 2 : 1);
  }
  // Names: source, image suffix, count in the box.
  EXPECT_EQ(atoms.front().name, "O1a1");
}

TEST_F(Approximant, CorrespondenceLinesAndNames) {
  structure(readbytes(Data + "mod.m50"), readbytes(Data + "mod.m40"));
  exchange::ApproximantLimits& lim = exchange::approximantlimits();
  lim.To[0] = 2.f;
  struct Case {
    int mode;
    bool keep;
    const char* first;
    const char* golden;
  };
  for (const Case c : {Case{0, true, "O1a1", "mod.atc"}, Case{1, true, "O1", nullptr}, Case{1, false, "O1", nullptr}}) {
    exchange::ApproximantRun run;
    run.NameMode = c.mode;
    run.KeepNames = c.keep;
    run.TZero[0] = 0.1f;
    run.WorkUnit = 20;
    run.AtcUnit = 21;
    openfile(20, "work", "formatted", "unknown");
    openfile(21, "out.atc", "formatted", "unknown");
    exchange::approximantexpand(run);
    unitclose(20);
    unitclose(21);
    const std::vector<Atom> atoms = atomsof(readbytes("work"), 0);
    ASSERT_EQ(static_cast<int>(atoms.size()), run.Generated);
    EXPECT_EQ(atoms.front().name, c.first);
    if (c.golden != nullptr) {
      EXPECT_EQ(readbytes("out.atc"), readbytes(Data + c.golden));
    }
    if (c.mode == 1 && !c.keep) {
      // Element and a running count per type.
      int fe = 0;
      for (const Atom& a : atoms) {
        if (a.type == 2) {
          EXPECT_EQ(a.name, "Fe" + std::to_string(++fe));
        }
      }
      EXPECT_GT(fe, 1);
    }
  }
}

TEST_F(Approximant, ShortDistancesDroppedAsThePairwiseRule) {
  // A small cell and strong waves bring positions of one image within 1 A of each other.
  std::string m50 = readbytes(Data + "mod.m50");
  m50.replace(m50.find("cell 5.1 6.2 7.3"), 16, "cell 2.1 2.3 2.2");
  std::string m40 = readbytes(Data + "mod.m40");
  const std::string wave = " 0.010000 0.020000 0.030000 0.004000 0.000000 0.006000";
  m40.replace(m40.find(wave), wave.size(), " 0.210000 0.180000 0.230000 0.150000 0.000000 0.160000");
  structure(m50, m40);
  exchange::ApproximantLimits& lim = exchange::approximantlimits();
  for (int j = 0; j < 3; ++j) lim.To[j] = 4.f;
  lim.Cutoff = 0.f;
  auto expand = [&](bool check) {
    lim.CheckShort = check;
    exchange::ApproximantRun run;
    run.TZero[0] = 0.1f;
    run.WorkUnit = 20;
    openfile(20, "work", "formatted", "unknown");
    exchange::approximantexpand(run);
    unitclose(20);
    return std::make_pair(atomsof(readbytes("work"), 0), run.Dropped.size());
  };
  const auto all = expand(false).first;
  const auto [kept, pending] = expand(true);
  // The pairwise rule: each position against the kept ones of its image, periodic in the box.
  const float d = 4.f;
  std::vector<std::string> expected;
  std::vector<const Atom*> stored;
  for (const Atom& a : all) {
    bool near = false;
    for (const Atom* s : stored) {
      if (imageof(s->name) != imageof(a.name)) continue;
      float v[3];
      for (int j = 0; j < 3; ++j) {
        float dd = s->x[j] - a.x[j];
        dd -= std::ceil(dd - 0.5f);
        v[j] = dd * d;
      }
      float s2 = 0.f;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s2 += v[i] * metrics.MetricDir(i + 1, j + 1, 1, 1) * v[j];
      near = near || s2 < 1.f;
    }
    if (near) continue;
    stored.push_back(&a);
    expected.push_back(a.name);
  }
  std::vector<std::string> names;
  for (const Atom& a : kept) names.push_back(a.name);
  EXPECT_EQ(names, expected);
  EXPECT_LT(names.size(), all.size());
  EXPECT_GT(names.size(), all.size() / 4);
  // Every drop is listed, the full blocks of 15 shown, the rest left for the caller.
  const std::size_t dropped = all.size() - names.size();
  EXPECT_EQ(pending, dropped % 15);
  EXPECT_EQ(messages().find("The following positions discarded to avoid short distances:") != std::string::npos,
            dropped >= 15);
}

TEST_F(Approximant, ImageSuffixGoesOnWithTwoLetters) {
  // A general position of Fm-3m: 192 images, one position of each in the cell.
  const std::string m50 = readbytes(std::string(VORN_TEST_DATA) + "/dist/fm3m/fm3m.m50");
  const std::string m40 =
      "    1    0    1    0\n 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n 0.000000\n"
      " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
      " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
      "Cl1       2  1     1.000000 0.110000 0.220000 0.330000\n"
      " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n";
  structure(m50, m40);
  batch({"end"});
  const std::vector<Atom> atoms = approximant();
  ASSERT_EQ(atoms.size(), 192u);
  EXPECT_EQ(atoms[0].name, "Cl1a1");
  EXPECT_EQ(atoms[25].name, "Cl1z1");
  EXPECT_EQ(atoms[26].name, "Cl1aa1");
  EXPECT_EQ(atoms[27].name, "Cl1ab1");
  EXPECT_EQ(atoms[191].name, "Cl1gj1");
}

TEST_F(Approximant, BatchBoxWithoutVolumeIsAnError) {
  const std::string m50 = readbytes(Data + "p21c.m50"), m40 = readbytes(Data + "p21c.m40");
  structure(m50, m40);
  batch({"ylim 2 1", "end"});
  int ich = 0;
  exchange::graphicoutput(-8, "out", 0, ich);
  EXPECT_NE(ich, 0);
  EXPECT_NE(messages().find("\"ylim 2 1\""), std::string::npos);
  EXPECT_FALSE(importtest::exists("out.cel"));
  EXPECT_EQ(readbytes("s.m40"), m40);
  // Nothing of the work is left in the temporary folder.
  for (const auto& f : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(f.path().extension() == ".tmp", false) << f.path();
}

TEST_F(Approximant, ReachedThroughMainsSlot) {
  structure(readbytes(Data + "p21c.m50"), readbytes(Data + "p21c.m40"));
  batch({"end"});
  componentslots.graphicoutput = exchange::graphicoutput;
  int ich = 1;
  graphicoutput(-8, "viaslot", 0, ich);
  componentslots.graphicoutput = nullptr;
  EXPECT_EQ(ich, 0);
  const std::string cel = readbytes("viaslot.cel");
  EXPECT_EQ(cel.rfind("1x1x1 supercell ", 0), 0u) << cel;
  // Four images of the general position O1, the cell unchanged.
  EXPECT_EQ(std::count(cel.begin(), cel.end(), '\n'), 6) << cel;
}

}  // namespace

namespace {

// The graphic viewer's call: the CIF of the P1 approximant read from the temporary structure,
// the source names kept.
TEST_F(Approximant, ViewerCifOfTheApproximant) {
  const std::string m40 = readbytes(Data + "mod.m40");
  structure(readbytes(Data + "mod.m50"), m40);
  batch({"xlim 0 3", "end"});
  int ich = 1;
  exchange::graphicoutput(-7, "v", 1, ich);
  EXPECT_EQ(ich, 0) << messages();
  const std::string cif = readbytes("v.cif");
  int expected = 0;
  std::istringstream ref(readbytes(Data + "mod_numpy.txt"));
  for (std::string l; std::getline(ref, l);) expected += !l.empty() && l[0] != '#';
  int rows = 0;
  std::istringstream in(cif);
  for (std::string l; std::getline(in, l);)
    for (const char* n : {" O1 ", " Fe1 ", " Cl1 ", " Na1 "})
      if (l.rfind(n, 0) == 0 && (l.find(" Uiso ") != std::string::npos || l.find(" Uani ") != std::string::npos)) ++rows;
  EXPECT_EQ(rows, expected) << cif;
  EXPECT_NE(cif.find("P 1"), std::string::npos) << cif;
  EXPECT_EQ(readbytes("s.m40"), m40);
  EXPECT_EQ(modul.NDim, 4);
}

}  // namespace

namespace {

TEST_F(Approximant, HrtemTitleFollowsTheStructureTitle) {
  structure(readbytes(Data + "mod.m50"), readbytes(Data + "mod.m40"));
  batch({"xlim 0 3", "zlim 0 0.5", "end"});
  int ich = 1;
  exchange::graphicoutput(-8, "t", 0, ich);
  EXPECT_EQ(ich, 0) << messages();
  const std::string cel = readbytes("t.cel");
  EXPECT_EQ(cel.rfind("modulated fixture : 3x1x0.5 supercell ", 0), 0u) << cel;
}

// One atom of P1 in 2001 x 10 x 10 cells: the expansion stops at the limit with a warning and
// the approximant keeps the atoms made so far, counted in an i6 field.
TEST_F(Approximant, LimitOfAtomsStopsTheExpansion) {
  structure(
      "title limit\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 6 7 90 90 90\n"
      "ndim 4 ncomp 1\nqi 0.21 0.13 0.3127\nqr 0 0 0\nspgroup P1(abg)0 1 1\nlattice P\nsymmetry x1 x2 x3 x4\n"
      "atom O\natweight 15.9994 atradius 0.66 color Red\nunitsnumb 1\ntzero 0.1\nend\n",
      "    1    0    1    0\n 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n 0.000000\n"
      " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
      " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
      "O1        1  1     1.000000 0.100000 0.200000 0.300000      000  0  1  0\n"
      " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n"
      " 0.010000 0.020000 0.030000 0.004000 0.000000 0.006000      000000\n"
      " 0.000000                                                   0\n");
  batch({"xlim 0 2001", "ylim 0 10", "zlim 0 10", "end"});
  int ich = 1;
  exchange::graphicoutput(-6, "apx", 0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_NE(messages().find("the number of generated atoms exceeded the limit of 200000 atoms"), std::string::npos);
  const std::string m40 = readbytes("apx.m40");
  EXPECT_EQ(m40.substr(0, m40.find('\n')), "200000    0    1    1");
  EXPECT_EQ(std::count(m40.begin(), m40.end(), '\n'), 5 + 2 * 200000);
}

}  // namespace
