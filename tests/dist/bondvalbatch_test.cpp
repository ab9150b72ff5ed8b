// The batch bond-valence tool: the records of its listing from hand-made neighbour records, and
// whole runs over a CIF written by gemmi (tools/ref/bondvalbatch_gemmi.py) with the file chosen
// and the progress window cancelled by scripted events.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/scattering/bondval.h"
#include "crystal/model/cifsites.h"
#include "crystal/model/cm4.h"
#include "dist/bondvalbatch.h"
#include "dist/dist.h"
#include "dist/distrecords.h"
#include "editm50/editm50.h"
#include "exchange/readcif.h"
#include "main/componentslots.h"
#include "platform/messages/console.h"
#include "platform/dll/dllmessages.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/sbw.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "runprogram.h"
#include "toolkit/dialogs_scratch.h"
#include "scratchstructure.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

// The file is read in binary, so its bytes come through unchanged. A file that can't be opened
// gives an empty string and no error, so a test that must tell a missing file from an empty one
// also has to ask fs::exists.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A final newline adds no empty last element and an empty text gives an empty vector, but blank
// lines inside the text are kept. Line counts in the tests therefore equal the number of records
// written.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

// Runs of blanks count as one separator, so a blank column leaves no empty word and every later
// index moves down by one. An atom record has nine words with a Wyckoff letter and eight without
// it.
std::vector<std::string> words(const std::string& text) {
  std::istringstream s(text);
  std::vector<std::string> w;
  for (std::string x; s >> x;) w.push_back(x);
  return w;
}

// A dot directly after a dot is replaced as well: in "x...y" the second becomes an underscore and
// the third, now following the underscore, stays, which gives "x._.y". By the same rule "../evil"
// keeps its first dot and loses the second dot and the slash.
TEST(BondValBaseName, OnlySafeCharactersStay) {
  struct Case {
    const char* block;
    int length;
    const char* want;
  } cases[] = {
      {"NaCl", 60, "NaCl"},
      {"ICSD-1234_a.b", 60, "ICSD-1234_a.b"},
      {"../evil", 60, ".__evil"},
      {"/evil", 60, "_evil"},
      {"a b\\c:d", 60, "a_b_c_d"},
      {"x...y", 60, "x._.y"},
      {"", 60, "block7"},
      {"abcdefghij", 4, "abcd"},
  };
  // The 7 shows up only where the block name is empty, as in "block7"; the third argument limits
  // the length, so "abcdefghij" with 4 gives "abcd".
  for (const Case& c : cases) EXPECT_EQ(bondvalbasename(c.block, 7, c.length), c.want) << c.block;
}

class Scratch : public scratchtest::ScratchDir<> {};

// Hand-made neighbour records of a structure with the types Fe3+, O2-, Na (no valence) and
// Cl1-; parameters only for Fe-O (r0 1.759, b 0.37).
class BondValWalk : public Scratch {
 protected:
  void SetUp() override {
    Scratch::SetUp();
    resetbondval();
    const int kp = metrics.KPhase;
    atomy.NAtFormula = 4;
    // Types count from 1, and the tests pass these numbers to central() and neighbour(): 1 is
    // Fe3+, 2 is O2-, 3 is Na and 4 is Cl1-. The order must agree with the valences below and with
    // the atom names further down.
    const char* types[4] = {"Fe3+", "O2-", "Na", "Cl1-"};
    const int valences[4] = {3, -2, 0, -1};
    for (int t = 1; t <= 4; ++t) {
      atomy.AtTypeFull(t, kp) = tofield(types[t - 1], 7);
      atomy.AtValence(t, kp) = static_cast<float>(valences[t - 1]);
    }
    // Both index orders are filled, so the pair has its parameters whether Fe or O is the central
    // atom. The other pairs are left without r0, which the tests of the "!!!" flag depend on.
    bondval.BondValR0(1, 2) = bondval.BondValR0(2, 1) = 1.759f;
    const char* names[4] = {"Fe1", "O1", "Na1", "Cl1"};
    cm4.NAtInd = cm4.NAtAll = 4;
    for (int i = 1; i <= 4; ++i) {
      cm4.Atom(i) = tofield(names[i - 1], 8);
      cm4.AtType(i) = i;
      // Coordinates differ for each atom and axis: atom 1 gets 0.2, 0.3 and 0.4, the numbers
      // expected in the "0050 Fe1" record. With letter 'a' and multiplicity 2 for the same atom, a
      // mix-up of atoms would change the line.
      for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = 0.1f * static_cast<float>(i + k);
      cifsites.AtWyckoff(i) = std::string(1, static_cast<char>('a' + i - 1));
      cifsites.AtSiteMult(i) = 2 * i;
    }
    file.StructureName = tofield("w", 80);
    file.StructureNameLen = 1;
    // The unit stays open while a test writes its records; walk() closes it before the sums are
    // made. The file name is the structure name "w" set above plus the extension, and the two have
    // to agree.
    ASSERT_EQ(unitopen(DistL61Unit, "w.l61", UnitForm::Unformatted, "replace"), UnitOk);
  }
  // Writes the "#1" record that opens the group of one central atom; neighbour records belong to
  // the last one written. The occupancy goes into R[0]. A failing ASSERT leaves this helper only,
  // and the test itself runs on.
  void central(const char* name, int type, float occ = 1.f) {
    DistRecord r;
    r.Tag = "#1";
    r.Name = tofield(name, 8);
    r.NInt = 2;
    r.I1 = type;
    r.I2 = 1;
    r.R = {occ, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    r.Text = tofield("x,y,z#", 80);
    r.Code = tofield(".", 7);
    ASSERT_TRUE(writedistrecord(DistL61Unit, r));
  }
  // R holds occupancy, distance and its s.u. in that order. The listing shows the part of the code
  // before "#", so the default "-x,y,z#2" appears as "-x,y,z". Passing two blanks as the tag makes
  // the record one of a modulated structure's t points.
  void neighbour(const char* name, int type, float d, float sd = 0.f, const char* code = "-x,y,z#2", float occ = 1.f,
                 const char* tag = "#2") {
    DistRecord r;
    r.Tag = tag;
    r.Name = tofield(name, 8);
    r.NInt = 2;
    r.I1 = type;
    r.I2 = 1;
    r.R = {occ, d, sd, 0.f, 0.f, 0.f, 0.f};
    r.Text = tofield(code, 80);
    r.Code = tofield("2_555", 7);
    ASSERT_TRUE(writedistrecord(DistL61Unit, r));
  }
  // Ends the writing phase: the record file is closed before the tool reads it, and the listing is
  // closed before it is read back. ErrFlag is cleared in between, so its value afterwards comes
  // from the tool. Call it once, after the last record.
  std::vector<std::string> walk() {
    unitclose(DistL61Unit);
    EXPECT_EQ(unitopen(61, "out.lst", UnitForm::Formatted, "replace"), UnitOk);
    units.ErrFlag = 0;
    bondvalbatchsums(61);
    unitclose(61);
    return lines(slurp("out.lst"));
  }
};

// A bond record in the listing's columns, trailing blanks left off as the file has them.
std::string bond(const char* name, const char* code, const char* ox, double occ, double d, double sd, double v,
                 double sv, const char* flag) {
  char b[200];
  // The widths add up to fixed columns: 5 + 8 + 2 + 30 + 3 + 2 = 50 characters before the
  // occupancy, which takes columns 51 to 58, and the distance 59 to 66. The valence follows at 75
  // to 82.
  std::snprintf(b, sizeof b, "0060 %-8s  %-30s   %2s%8.4f%8.4f%8.4f%8.4f%8.4f  %3s", name, code, ox, occ, d, sd, v,
                sv, flag);
  // An empty flag leaves five blanks at the end, two from the format and three from the field, and
  // they go here; without this no unflagged record would compare equal.
  std::string l = b;
  return l.substr(0, l.find_last_not_of(' ') + 1);
}

// The 69 blanks after the five characters of the record number bring the sum to column 75, right
// below the bond valences, which start after 50 + 3 * 8 = 74 characters.
std::string sumline(double v, double sv, const char* flag) {
  char b[200];
  std::snprintf(b, sizeof b, "0061 %69s%8.4f%8.4f  %3s", "", v, sv, flag);
  std::string l = b;
  return l.substr(0, l.find_last_not_of(' ') + 1);
}

// Brown & Altermatt: s = o exp((r0 - d)/b), sigma(s) = sigma(d) s / b, r0 1.759, b 0.37.
double fe(double d, double o = 1.) { return o * std::exp((1.759 - d) / 0.37); }

// The records are written out of order, and the listing is expected from the nearest to the
// farthest: 1.9501 comes before 2.0996. Fe1 at 0.0004 is no bond at all; it is named in the "0051"
// record as an atom on the same place.
TEST_F(BondValWalk, RecordsOfOneCentralAtom) {
  central("Fe1", 1);
  neighbour("O1", 2, 2.0996f, 0.002f, "-x+1/2,y,z#2");
  neighbour("Fe1", 1, 0.0004f, 0.f, "x,y,z#1");
  neighbour("O1", 2, 1.9501f, 0.001f, "x,y,z+1#1c", 0.5f);
  neighbour("Cl1", 4, 2.5f);  // cation-anion without parameters
  neighbour("Fe1", 1, 2.9f);  // cation-cation without parameters: no flag
  neighbour("Na1", 3, 3.1f, 0.f, "x");  // no valence, no "#" in the text
  const std::vector<std::string> out = walk();
  EXPECT_EQ(units.ErrFlag, 0);
  // The valences come from the full distances even though the listing shows cut ones. For O1 at
  // 2.0996 that is exp(-0.3406 / 0.37) = 0.3983, while the printed 2.0990 would give 0.3989. The
  // half-occupied O1 at 1.9501 counts half, 0.2983, and the sum is 0.6966.
  const double s1 = fe(1.9501, .5), s2 = fe(2.0996);
  // A missing parameter set is flagged where the two types have charges of opposite sign, here
  // Fe3+ with Cl1-. Such a bond adds 0 to the sum, and the sum line repeats the flag. The s.u. of
  // the sum is the root of the summed squares of the bonds' s.u.s, hence hypot.
  const std::vector<std::string> want = {
      "0050 Fe1         2 a   0.2000  0.3000  0.4000   +3  1.0000",
      "0051 Fe1",
      bond("O1", "x,y,z+1", "-2", .5, 1.95, .001, s1, .001 * s1 / .37, ""),
      bond("O1", "-x+1/2,y,z", "-2", 1., 2.099, .002, s2, .002 * s2 / .37, ""),  // cut, not rounded
      bond("Cl1", "-x,y,z", "-1", 1., 2.5, 0., 0., 0., "!!!"),
      bond("Fe1", "-x,y,z", "+3", 1., 2.9, 0., 0., 0., ""),
      bond("Na1", "", "+0", 1., 3.1, 0., 0., 0., ""),
      sumline(s1 + s2, std::hypot(.001 * s1 / .37, .002 * s2 / .37), "!!!"),
  };
  EXPECT_EQ(out, want);
}

// Each atom gives four lines: "0050", "0051" with the partner's name, one "0060" and the "0061"
// sum, eight in total. The pair at 0.0009 appears under both atoms and adds nothing to either sum,
// which a valence at nearly zero distance would swamp.
TEST_F(BondValWalk, CoincidingPairIsListedForBothAtoms) {
  central("Fe1", 1);
  neighbour("O1", 2, 0.0009f);
  neighbour("O1", 2, 2.f);
  central("O1", 2);
  neighbour("Fe1", 1, 0.0009f);
  neighbour("Fe1", 1, 2.f);
  const std::vector<std::string> out = walk();
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[1], "0051 O1");
  // Seen from O1 further down, the same distance gives the same valence, fe(2.), because r0 was
  // stored for both orders of the types.
  EXPECT_EQ(out[2], bond("O1", "-x,y,z", "-2", 1., 2., 0., fe(2.), 0., ""));
  EXPECT_EQ(out[3], sumline(fe(2.), 0., ""));
  EXPECT_EQ(out[4].substr(0, 13), "0050 O1      ");
  EXPECT_EQ(out[5], "0051 Fe1");
  EXPECT_EQ(out[6], bond("Fe1", "-x,y,z", "+3", 1., 2., 0., fe(2.), 0., ""));
}

TEST_F(BondValWalk, SixtyNeighboursKeepTheFiftyNearest) {
  central("Fe1", 1);
  // Search order from far to near: the nearest come last.
  std::vector<double> d;
  // Distances run from 4.00 down to 3.41, so the fifty nearest are 3.41 to 3.90. A tool that kept
  // the first fifty it met would list 4.00 to 3.51 and fail below.
  for (int k = 0; k < 60; ++k) {
    d.push_back(4.0 - 0.01 * k);
    neighbour("O1", 2, static_cast<float>(d.back()));
  }
  const std::vector<std::string> out = walk();
  // Too many neighbours raises the error flag, yet the listing is still completed: 53 lines are
  // the atom, the "0051" record, fifty bonds and the sum.
  EXPECT_EQ(units.ErrFlag, 1);
  ASSERT_EQ(out.size(), 53u);
  double sum = 0.;
  std::sort(d.begin(), d.end());
  for (int k = 0; k < 50; ++k) {
    const std::vector<std::string> w = words(out[static_cast<std::size_t>(k + 2)]);
    // With an empty flag a bond has nine words: record number, name, code, valence, occupancy,
    // distance, s.u., bond valence and its s.u. The distance is therefore w[5].
    ASSERT_EQ(w.size(), 9u) << out[static_cast<std::size_t>(k + 2)];
    // The listing cuts the distance after the third decimal, which can take off almost 0.001; the
    // tolerance has to be wider than that.
    EXPECT_NEAR(std::stod(w[5]), d[static_cast<std::size_t>(k)], 1.5e-3) << k;
    // The cast repeats the rounding to float that the distance went through in the record, so the
    // sum agrees to the last printed digit.
    sum += fe(static_cast<float>(d[static_cast<std::size_t>(k)]));
  }
  EXPECT_EQ(out[52], sumline(sum, 0., ""));
}

// Three things must leave no trace: a central atom with no neighbours, one with occupancy 0
// together with its neighbour, and the blank-tagged t record at 2.2. The first two also mustn't
// end the walk, so Fe1 is put after them.
TEST_F(BondValWalk, WalkGoesOnAfterACentralAtomWithoutNeighbours) {
  central("Na1", 3);
  central("Cl1", 4, 0.f);  // not above 0: skipped with its neighbours
  neighbour("Fe1", 1, 2.f);
  central("Fe1", 1);
  neighbour("O1", 2, 2.f);
  neighbour("O1", 2, 2.2f, 0.f, "x,y,z#1", 1.f, "  ");  // a t record of a modulated structure
  neighbour("O1", 2, 2.1f);
  const std::vector<std::string> out = walk();
  const std::vector<std::string> want = {
      "0050 Fe1         2 a   0.2000  0.3000  0.4000   +3  1.0000",
      "0051",
      bond("O1", "-x,y,z", "-2", 1., 2., 0., fe(2.), 0., ""),
      bond("O1", "-x,y,z", "-2", 1., 2.1, 0., fe(2.1), 0., ""),
      sumline(fe(2.) + fe(2.1), 0., ""),
  };
  EXPECT_EQ(out, want);
}

// Whole runs on the off-screen canvas: the file typed into the file manager, the current
// structure "cur" with files that must stay as they are.
class BondValRun : public dialogtest::DialogTest {
 protected:
  BondValRun() : DialogTest(2400) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vornbvrun");
    ASSERT_FALSE(dir_.empty());
    // The current directory belongs to the whole process, so it is kept here and put back in
    // TearDown() for the tests that follow.
    old_ = fs::current_path();
    fs::current_path(dir_);
    unitcloseall();
    installem50services();
    componentslots.readcif = readcif;
    const fs::path data = fs::path(VORN_SOURCE_DIR) / "source" / "data";
    fs::create_directories("inst/source/data");
    // Data files are linked one at a time and bvparm.cif is left out, because it gets a copy of
    // its own just below. A test can then exchange that table without touching the source tree.
    for (const auto& f : fs::directory_iterator(data))
      if (f.path().filename() != "bvparm.cif") fs::create_symlink(f.path(), "inst/source/data" / f.path().filename());
    fs::copy_file(fixture("bvparm.cif"), "inst/source/data/bvparm.cif");
    fs::create_directories("tmp");
    // Both directories are global and are restored in TearDown(). The new values end in a slash.
    installdir_ = worksp.InstallDir;
    tmpdir_ = worksp.TmpDir;
    worksp.InstallDir = tofield((dir_ / "inst").string() + "/", 256);
    worksp.TmpDir = tofield((dir_ / "tmp").string() + "/", 256);
    // Marker files of the current structure; run() compares their contents after each run, so a
    // tool that wrote over the user's structure would be caught.
    std::ofstream("cur.m40") << "the user's m40\n";
    std::ofstream("cur.m50") << "the user's m50\n";
    file.StructureName = tofield("cur", 80);
    file.StructureNameLen = 3;
    // The two flags are given different values on purpose of the check in run(): after the tool
    // has ended, IgnoreErrors must again be false and IgnoreWarnings true.
    units.IgnoreErrors = false;
    units.IgnoreWarnings = true;
    units.ErrFlag = 0;
  }
  void TearDown() override {
    unitcloseall();
    resetcomponentslots();
    worksp.InstallDir = installdir_;
    worksp.TmpDir = tmpdir_;
    units.IgnoreWarnings = false;
    // The old directory comes back before the scratch folder is removed, since the folder would
    // otherwise be deleted while it is the current directory.
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  static fs::path fixture(const char* name) { return fs::path(VORN_TEST_DATA) / "dist" / "bvbatch" / name; }
  // Double click on the first line of the file window (blocks.cif, the only CIF), then Ok.
  static void choose() {
    const int g = sbw.SbwFr + 1;
    const float x = (sbw.SbwXMin(g) + sbw.SbwXMax(g)) / 2;
    // Aims at the middle of the first row. With the list unscrolled SbwFirst is 1 and the point
    // lies half a row height below the top edge; if the list is scrolled, the difference moves it
    // accordingly.
    const float y = sbw.SbwYMax(g) - (static_cast<float>(1 - sbw.SbwFirst(g)) + .5f) * sbw.SbwRowYd(g);
    for (int i = 0; i < 2; ++i) {
      dllscriptpress(x, y);
      dllscriptrelease(x, y);
    }
    dialogtest::key(KeyEnter);
    if (cancelling) {
      dialogtest::key(KeyEsc);  // the progress window's Cancel
      dialogtest::key(KeyTab);  // Yes to the question, No being preselected
      dialogtest::key(KeyEnter);
    }
  }
  // choose() is handed over as a callback without arguments, so the wish to cancel reaches it
  // through this static. run() sets it before the tool starts and clears it afterwards.
  static inline bool cancelling = false;
  // Runs the tool on TEXT as blocks.cif; the listing's lines.
  std::vector<std::string> run(const std::string& text, bool cancel = false) {
    // The stream is a temporary and is closed at the end of this statement, so the whole text is
    // on disk before the tool opens the file.
    std::ofstream("blocks.cif", std::ios::binary) << text;
    cancelling = cancel;
    // The clicks are given as a function and not as fixed events, because their position is worked
    // out from the file window's frame.
    dllscriptcall(choose);
    bondvalbatch();
    dllscriptreset();
    cancelling = false;
    EXPECT_EQ(std::string(usedpart(file.StructureName)), "cur");
    EXPECT_EQ(file.StructureNameLen, 3);
    EXPECT_FALSE(units.IgnoreErrors);
    EXPECT_TRUE(units.IgnoreWarnings);
    EXPECT_EQ(slurp("cur.m40"), "the user's m40\n");
    EXPECT_EQ(slurp("cur.m50"), "the user's m50\n");
    return lines(slurp("ICSD.lst"));
  }
  // The lines of each block, by its name in the header.
  static std::map<std::string, std::vector<std::string>> blocks(const std::vector<std::string>& out) {
    std::map<std::string, std::vector<std::string>> b;
    std::string current;
    for (const std::string& l : out) {
      // The heading text is 17 characters long, so the rest of the line is the block name. A block
      // gets its entry with its first line after the heading; one with a heading alone is missing
      // from the map, and lines before any heading would be filed under an empty name.
      if (l.rfind("0000 Summary for ", 0) == 0) current = l.substr(17);
      else if (!l.empty()) b[current].push_back(l);
    }
    return b;
  }
  fs::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
  std::string installdir_, tmpdir_;
};

// The second of the three blocks can't be imported. It must leave one error line, and the run must
// go on to MgO, whose sums are compared like those of NaCl.
TEST_F(BondValRun, SumsOfTheGemmiBlocks) {
  const std::vector<std::string> out = run(slurp(fixture("blocks.cif")));
  std::vector<std::string> headers;
  for (const std::string& l : out)
    if (l.rfind("0000", 0) == 0) headers.push_back(l);
  EXPECT_EQ(headers, (std::vector<std::string>{"0000 Summary for NaCl", "0000 Summary for broken", "0000 Summary for MgO"}));
  auto b = blocks(out);
  EXPECT_EQ(b["broken"], std::vector<std::string>{"### Error during creation of CIF file"});
  int atoms = 0;
  for (const std::string& l : lines(slurp(fs::path(VORN_TEST_DATA) / "ref" / "bvbatch_gemmi.txt"))) {
    if (l.empty() || l[0] == '#') continue;
    const std::vector<std::string> ref = words(l);  // block label wyckoff multiplicity neighbours sum
    SCOPED_TRACE(l);
    const std::vector<std::string>& got = b[ref[0]];
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].substr(0, 5), "0010 ");  // the record file of the import
    EXPECT_NE(std::find(got.begin(), got.end(), "0045 4"), got.end());
    // The blank after the label is part of the search text, otherwise a label could match a longer
    // one that begins with it.
    auto at = std::find_if(got.begin(), got.end(), [&](const std::string& x) {
      return x.rfind("0050 " + ref[1] + " ", 0) == 0;
    });
    ASSERT_NE(at, got.end());
    const std::vector<std::string> atom = words(*at);
    ASSERT_EQ(atom.size(), 9u) << *at;
    EXPECT_EQ(atom[2], ref[3]);  // multiplicity
    EXPECT_EQ(atom[3], ref[2]);  // Wyckoff letter
    EXPECT_EQ(atom[7], "+0");    // the types of the file carry no charge
    ++at;
    ASSERT_NE(at, got.end());
    EXPECT_EQ(*at, "0051");
    int bonds = 0;
    while (++at != got.end() && at->rfind("0060", 0) == 0) ++bonds;
    // The loop stops at the first line that isn't a bond, so the iterator now stands where this
    // atom's "0061" record has to be.
    EXPECT_EQ(bonds, std::stoi(ref[4]));
    ASSERT_NE(at, got.end());
    const std::vector<std::string> sum = words(*at);
    ASSERT_EQ(sum[0], "0061");
    EXPECT_NEAR(std::stod(sum[1]), std::stod(ref[5]), 1e-3);
    ++atoms;
  }
  // Guards against an empty comparison: an unreadable reference file gives no lines, and the loop
  // above would pass without looking at anything.
  EXPECT_EQ(atoms, 4);
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(1))), "Bond valence calculation for MgO");
  // The text is the one shown during the last block: with MgO being worked on, two of three are
  // finished, one of them with an error.
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(2))), "2 items of 3 already finished with 1 errors");
  // Only the failed block's input is left in the temporary directory.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator("tmp")) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"broken.cif"});
}

// Types with their charges take the shipped table's parameters of their oxidation states:
// rock salt, magnetite with Fe3+ and Fe2+ sites, forsterite (tools/ref/bvbatch_charged_gemmi.py).
TEST_F(BondValRun, TypedChargesChooseTheShippedParameters) {
  // copy_file refuses an existing target, so the fixture's table has to go first.
  fs::remove("inst/source/data/bvparm.cif");
  fs::copy_file(fs::path(VORN_SOURCE_DIR) / "source" / "data" / "bvparm.cif", "inst/source/data/bvparm.cif");
  auto b = blocks(run(slurp(fixture("charged.cif"))));
  int atoms = 0;
  for (const std::string& l : lines(slurp(fs::path(VORN_TEST_DATA) / "ref" / "bvbatch_charged.txt"))) {
    if (l.empty() || l[0] == '#') continue;
    const std::vector<std::string> ref = words(l);  // block label valence sum
    SCOPED_TRACE(l);
    const std::vector<std::string>& got = b[ref[0]];
    auto at = std::find_if(got.begin(), got.end(), [&](const std::string& x) {
      return x.rfind("0050 " + ref[1] + " ", 0) == 0;
    });
    ASSERT_NE(at, got.end());
    // No Wyckoff letter in the file: name, multiplicity, x, y, z, valence, occupancy.
    const std::vector<std::string> atom = words(*at);
    ASSERT_EQ(atom.size(), 8u) << *at;
    EXPECT_EQ(std::stoi(atom[6]), std::stoi(ref[2]));
    // The search starts at the atom's own record, so it finds the sum of this atom and not that of
    // an earlier one.
    at = std::find_if(at, got.end(), [](const std::string& x) { return x.rfind("0061", 0) == 0; });
    ASSERT_NE(at, got.end());
    const std::vector<std::string> sum = words(*at);
    EXPECT_NEAR(std::stod(sum[1]), std::stod(ref[3]), 2e-3);
    // A sum line without a flag has three words: record number, sum and s.u. A fourth would be
    // "!!!".
    EXPECT_EQ(sum.size(), 3u) << "a pair without parameters: " << *at;
    ++atoms;
  }
  EXPECT_EQ(atoms, 11);
}

TEST_F(BondValRun, BlockNamesMakeNoFileOutsideTheTemporaryDirectory) {
  std::string nacl = slurp(fixture("blocks.cif"));
  // Keeps what lies between the first line and the heading of the next block, so the same contents
  // can be put under any heading.
  nacl = nacl.substr(nacl.find('\n') + 1, nacl.find("data_broken") - nacl.find('\n') - 1);
  const std::string name46(50, 'n');
  const std::vector<std::string> out =
      run("# lines before the first block\n_cell_length_a 1\ndata_../evil\n" + nacl + "DATA_/evil\n" + nacl +
          "data_cur\n" + nacl + "data_" + name46 + "\n" + nacl);
  auto b = blocks(out);
  for (const std::string& name : {std::string("../evil"), std::string("/evil"), std::string("cur"), name46}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(b.count(name), 1u);
    EXPECT_EQ(std::count_if(b[name].begin(), b[name].end(), [](const std::string& l) { return l.rfind("0061", 0) == 0; }), 2);
  }
  EXPECT_EQ(b.size(), 4u);  // nothing before the first block
  // Taken from dir_ the name "../evil" would end up in the parent directory, taken from its "tmp"
  // in dir_ itself; both places are looked at.
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "evil.cif"));
  EXPECT_FALSE(fs::exists(dir_ / "evil.cif"));
  EXPECT_FALSE(fs::exists("/evil.cif"));
  EXPECT_FALSE(fs::exists("/evil.m40"));
  EXPECT_FALSE(fs::exists("cur.cif"));
  // The input of a finished block is removed, so nothing is left here, in contrast to the failed
  // block of the first run.
  EXPECT_TRUE(fs::is_empty("tmp"));
  // The window shows at most 46 characters of the name.
  EXPECT_EQ(std::string(usedpart(infow.TextInfo(1))), "Bond valence calculation for " + name46.substr(0, 46));
}

TEST_F(BondValRun, AtomsSharingASiteAreListedAsCoinciding) {
  std::string nacl = slurp(fixture("blocks.cif"));
  nacl = nacl.substr(0, nacl.find("data_broken"));
  const std::string site = "Na1 Na a 4 0 0 0 1 0.01\n";
  // Stops with a plain failure if the fixture's line has changed; replace() with npos as its
  // position would throw.
  ASSERT_NE(nacl.find(site), std::string::npos);
  // The full Na1 becomes half Na1 and half K1 at the same coordinates, so each has to be named as
  // coinciding with the other.
  nacl.replace(nacl.find(site), site.size(), "Na1 Na a 4 0 0 0 0.5 0.01\nK1 K a 4 0 0 0 0.5 0.01\n");
  auto b = blocks(run(nacl));
  const std::vector<std::string>& got = b["NaCl"];
  auto after = [&](const std::string& atom) {
    auto at = std::find_if(got.begin(), got.end(), [&](const std::string& l) { return l.rfind("0050 " + atom + " ", 0) == 0; });
    return at == got.end() || at + 1 == got.end() ? std::string() : *(at + 1);
  };
  EXPECT_EQ(after("Na1"), "0051 K1");
  EXPECT_EQ(after("K1"), "0051 Na1");
  // No bond of zero length: the distance field is columns 59 to 66.
  for (const std::string& l : got)
    if (l.rfind("0060", 0) == 0) { EXPECT_NE(l.substr(58, 8), "  0.0000") << l; }
}

TEST_F(BondValRun, FileWithoutBlocksGivesAnEmptyListing) {
  // The old listing has to be there beforehand: an empty result then proves that the tool replaced
  // the file even though it found no block.
  std::ofstream("ICSD.lst") << "an old listing\n";
  const std::vector<std::string> out = run("# no block\n_cell_length_a 5\n");
  EXPECT_TRUE(out.empty());
  // run() returns no lines for a missing file as well, so existence is checked separately.
  EXPECT_TRUE(fs::exists("ICSD.lst"));
}

TEST_F(BondValRun, CancelEndsAtTheBlockItWasPressedAt) {
  const std::vector<std::string> out = run(slurp(fixture("blocks.cif")), true);
  ASSERT_FALSE(out.empty());
  // The heading is written before the block is worked on, so it is the last line when Cancel comes
  // during the first block.
  EXPECT_EQ(out.back(), "0000 Summary for NaCl");
  EXPECT_EQ(units.ErrFlag, 1);
}

TEST_F(BondValRun, EscInTheFileManagerWritesNothing) {
  // run() isn't used here because it would choose a file; the single Esc closes the file manager,
  // and no listing may be created.
  dllscriptcall([] { dialogtest::key(KeyEsc); });
  bondvalbatch();
  dllscriptreset();
  EXPECT_FALSE(fs::exists("ICSD.lst"));
  EXPECT_EQ(std::string(usedpart(file.StructureName)), "cur");
}

}  // namespace

namespace {

// The developer's menu of a batch run reaches the tool; Esc in its file dialog writes nothing.
TEST(BondValBatchMenu, EscInBatchLeavesEverything) {
  testrun::Scratch s("vorn_bvbatch_", {"cif.dat", "spgroup.dat", "atoms.dat"});
  std::ofstream(s.inst / "Vorn2000.ini") << "vorn2000.DelejKontroly: 1\n";
  const fs::path from = fs::path(VORN_TEST_DATA) / "dist" / "p21c";
  fs::copy_file(from / "p21c.m40", s.work / "p21c.m40");
  fs::copy_file(from / "p21c.m50", s.work / "p21c.m50");
  std::ofstream(s.work / "x.cif") << slurp(fs::path(VORN_TEST_DATA) / "dist" / "bvbatch" / "blocks.cif");
  // The first line follows the menu path by its item texts and the second answers the file dialog
  // it opens.
  std::ofstream(s.work / "cmds.txt") << "Tools->O%ur specialities->C%IF tool\nEsc\n";
  const int status = testrun::runprogram(s.work, s.inst, {"@cmds.txt", "p21c"}, s.top / "out.txt");
  const std::string out = slurp(s.top / "out.txt");
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
  // The dialog's title in the output shows that the menu did reach the tool; without it a command
  // that did nothing would also leave the directory unchanged.
  EXPECT_NE(out.find("Select input CIF file"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(s.work / "ICSD.lst"));
  EXPECT_EQ(slurp(s.work / "p21c.m40"), slurp(from / "p21c.m40"));
  EXPECT_EQ(slurp(s.work / "p21c.m50"), slurp(from / "p21c.m50"));
}

}  // namespace

// The COD LaMnO3 CIF as published (types La3+, Mn3+, O2- in the _atom_type loop beside a
// formula of bare symbols): the charged types choose the table's records. Reference sums by brute
// force (tools/ref/bvs_lamno3.py): the tool's own sum over every neighbour within 4.3 A with a
// record, and the cation-anion sum of the six Mn-O bonds (3.0 A cut-off).
TEST_F(BondValRun, AtomTypeLoopChargesWinOverTheFormula) {
  fs::remove("inst/source/data/bvparm.cif");
  fs::copy_file(fs::path(VORN_SOURCE_DIR) / "source" / "data" / "bvparm.cif", "inst/source/data/bvparm.cif");
  const std::vector<std::string> out = run(slurp(fixture("LaMnO3.cif")));
  const auto b = blocks(out);
  ASSERT_EQ(b.size(), 1u) << out.size();
  const std::vector<std::string>& got = b.begin()->second;
  std::map<std::string, double> tool, cut3;
  std::string section;
  for (const std::string& l : lines(slurp(fs::path(VORN_TEST_DATA) / "ref" / "bvs_lamno3.txt"))) {
    const std::vector<std::string> w = words(l);
    if (w.empty() || w[0][0] == '#') continue;
    // A "cutoff" line opens a section named by its second word and an "all" line opens the section
    // of the tool's own sums. Rows of other cut-offs match neither branch and are passed over. The
    // sum is the third word in one section and the fifth in the other.
    if (w[0] == "cutoff" || w[0] == "all") section = w[0] == "all" ? "all" : w[1];
    else if (section == "all") tool[w[0]] = std::stod(w[2]);
    else if (section == "3.0") cut3[w[0]] = std::stod(w[4]);
  }
  ASSERT_EQ(tool.size(), 4u);
  const std::map<std::string, std::string> valence = {{"La1", "+3"}, {"Mn1", "+3"}, {"O1", "-2"}, {"O2", "-2"}};
  for (const auto& [name, sum] : tool) {
    SCOPED_TRACE(name);
    auto at = std::find_if(got.begin(), got.end(), [&](const std::string& x) { return x.rfind("0050 " + name + " ", 0) == 0; });
    ASSERT_NE(at, got.end());
    EXPECT_EQ(words(*at)[7], valence.at(name));
    double shortbonds = 0.;
    // Adds up the bonds of this atom alone and stops at its "0061" record, which is then compared
    // with the full reference sum.
    for (++at; at != got.end() && at->rfind("0061", 0) != 0; ++at) {
      const std::vector<std::string> bond = words(*at);
      if (bond[0] == "0060" && std::stod(bond[5]) < 3.0) shortbonds += std::stod(bond[7]);
    }
    ASSERT_NE(at, got.end());
    EXPECT_NEAR(std::stod(words(*at)[1]), sum, 2e-3);
    if (name == "Mn1") {
      EXPECT_NEAR(shortbonds, cut3.at(name), 2e-3);
    }
  }
}
