// Molecule records of the structure-parameter file: round trips, the point group with the
// site's own operators dropped, images, TLS, the earlier layout of a position, parameter
// numbers across phases, and damaged files.
#include <cmath>
#include <fstream>
#include <string>

#include "files/m40/iom40.h"
#include "files/m40_scratch.h"
#include "platform/strings/fieldtext.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

using m50test::m40fixture;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class IomolTest : public m50test::M40Test {
 protected:
  IomolTest() : M40Test(true) {}
};

struct Pair {
  const char* m50;
  const char* m40;
  bool canonical;
  int molecules;
};

TEST_F(IomolTest, ReadWriteReadWriteGivesTheSameBytes) {
  const Pair pairs[] = {
      {"modulated.m50", "molecule.m40", false, 1},
      {"twophases.m50", "twophase.m40", true, 3},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.m40);
    const std::string text = m40fixture(p.m40);
    load(p.m50, text);
    ASSERT_EQ(readm40(), 0) << messages();
    EXPECT_EQ(molecp.NMolec, p.molecules);
    const std::string first = writem40();
    ASSERT_EQ(readm40(), 0) << messages();
    const std::string second = writem40();
    EXPECT_EQ(first, second);
    if (p.canonical) {
      EXPECT_EQ(first, text);
    }
  }
}

// mm2 with its own local system on a site of 222: the twofold and the mirror it turns into
// the other are dropped, one mirror image of each model atom is made.
TEST_F(IomolTest, PointGroupImagesWithoutTheSiteOperators) {
  load("modulated.m50", m40fixture("molecule.m40"));
  ASSERT_EQ(readm40(), 0) << messages();
  EXPECT_EQ(usedpart(molecp.PointGroup(1)), "mm2");
  EXPECT_EQ(molecp.MolLocFlag(1), 1);
  EXPECT_EQ(usedpart(molecp.MolLocAxes(1)), "zx");
  EXPECT_EQ(molecc.MolPgN(1), 4);
  EXPECT_EQ(molecc.NPGKept(1), 2);
  EXPECT_EQ(molecp.MolNAtAll(1), 4);
  EXPECT_EQ(cm4.NAtMol, 4);
  std::ifstream ref(std::string(VORN_TEST_DATA) + "/ref/molecule_images.txt");
  for (int i = 503; i <= 504; ++i) {
    std::string name;
    ASSERT_TRUE(ref >> name);
    EXPECT_EQ(usedpart(cm4.Atom(i)), name);
    for (int l = 1; l <= 3; ++l) {
      double x = 0;
      ref >> x;
      EXPECT_NEAR(cm4.AtX(l, i), x, 1e-6) << name;
    }
    // Images carry the model atom's keys, all fixed, after the model atoms'.
    EXPECT_EQ(cm4.AtParFirst(i), cm4.AtParFirst(i - 1) + 10);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(keys.Key(cm4.AtParFirst(i) + k), 0);
    EXPECT_FLOAT_EQ(csm4.sAtX(1, i), 0.001f);
  }
  EXPECT_FLOAT_EQ(cm4.Ai(504), 0.5f);
  // Eight atoms of two positions follow the independent one.
  EXPECT_EQ(cm4.NAtAll, 1 + 2 * 4);
}

// TLS, waves and keys of the first position; S traceless with its ninth key 0 whatever the
// file held.
TEST_F(IomolTest, PositionKeysTlsAndWaves) {
  std::string text = m40fixture("molecule.m40");
  text = replaced(text, " 0.000000 0.000000 0.000000                                 000\n 0.900000",
                  " 0.000000 0.000000 0.000000                                 001\n 0.900000");
  load("modulated.m50", text);
  ASSERT_EQ(readm40(), 0) << messages();
  EXPECT_EQ(molecp.MolTls(1), 2);
  // 7, T L S 21, occupation 1 + 2, translation and rotation 12, TLS wave 42, phason 1.
  EXPECT_EQ(molecp.PosParFirst(1), 127040);
  EXPECT_EQ(molecp.PosParCount(1), 86);
  EXPECT_EQ(molecp.PosParFirst(2), 127126);
  EXPECT_EQ(molecp.PosParCount(2), 28);
  EXPECT_EQ(molecp.PosParFirst(3), 127154);
  EXPECT_EQ(molecp.PosParCount(3), 0);
  EXPECT_EQ(molecp.MolParLast, 127153);
  EXPECT_EQ(keys.Key(127040 + 7 + 12 + 8), 0);
  EXPECT_EQ(keys.Key(127040), 1);
  EXPECT_FLOAT_EQ(molecp.PosAi(1), 0.75f);
  EXPECT_FLOAT_EQ(molecp.PosAngles(2, 2), 90.f);
  EXPECT_EQ(molecp.PosSign(2), -1);
  EXPECT_FLOAT_EQ(molecp.PosA0(1), 0.9f);
  EXPECT_FLOAT_EQ(molecp.PosOccCos(1, 1), -0.02f);
  EXPECT_FLOAT_EQ(molecp.PosRotCos(3, 1, 1), -0.25f);
  EXPECT_FLOAT_EQ(molecp.PosPhason(1), 0.125f);
  EXPECT_EQ(modul.NoModWaves, 0);
  // Trace of O S O^T, with O = diag(a, b, c) of the orthorhombic cell.
  const float abc[3] = {5.f, 6.f, 7.f};
  for (const float* s : {&molecp.PosS(1, 1), &molecp.PosSwSin(1, 1, 1), &molecp.PosSwCos(1, 1, 1), &molecp.PosS(1, 2)}) {
    float trace = 0.f;
    for (int l = 0; l < 3; ++l) trace += abc[l] * abc[l] * s[4 * l];
    EXPECT_NEAR(trace, 0.f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(molecs.sPosAi(1), 0.01f);
  EXPECT_FLOAT_EQ(molecs.sPosSwCos(9, 1, 1), 0.00003f);
  EXPECT_FLOAT_EQ(molecs.sPosPhason(1), 0.002f);
  EXPECT_FLOAT_EQ(molecs.sPosS(9, 2), 0.0002f);
  // The ninth key goes back as 0.
  EXPECT_EQ(writem40().find("001\n 0.900000"), std::string::npos);
}

// The earlier layout: two local systems on one line, converted on writing.
TEST_F(IomolTest, EarlierLayoutOfAPositionIsConverted) {
  load("modulated.m50", m40fixture("molecule.m40"));
  ASSERT_EQ(readm40(), 0) << messages();
  EXPECT_EQ(molecp.MolRefType(1), 0);
  EXPECT_EQ(molecp.NPosLoc(2), 2);
  EXPECT_EQ(usedpart(molecp.PosLocAxes(1, 2)), "zx");
  EXPECT_EQ(usedpart(molecp.PosLocDef(1, 1, 2)), " C1 - C2");
  // The x direction of the first system is normal to C1 - C2 in the metric of the cell.
  const float v[3] = {0.1f, -0.05f, -0.05f}, g[3] = {25.f, 36.f, 49.f};
  float u[3] = {};
  ASSERT_EQ(recread("(3f9.5)", molecp.PosLocDef(2, 1, 2), {recarrin(u, 3)}), RecOk);
  EXPECT_NEAR(v[0] * g[0] * u[0] + v[1] * g[1] * u[1] + v[2] * g[2] * u[2], 0.f, 1e-4f);
  EXPECT_NEAR(std::max({std::fabs(u[0]), std::fabs(u[1]), std::fabs(u[2])}), 1.f, 1e-6f);
  const std::string written = writem40();
  EXPECT_NE(written.find("pos#2    -1  2     0.250000"), std::string::npos);
  EXPECT_NE(written.find("\n C1 - C2                    "), std::string::npos);
  EXPECT_EQ(written.find(" c1 c2"), std::string::npos);
}

// Crenel on a position of a (3+1) phase: the last occupation cosine is 0 after reading.
TEST_F(IomolTest, CrenelOfAPosition) {
  load("modulated.m50", replaced(m40fixture("molecule.m40"), "000  1  1  1", "100  1  1  1"));
  ASSERT_EQ(readm40(), 0) << messages();
  EXPECT_EQ(molecp.PosOccFun(1), 1);
  EXPECT_EQ(molecp.PosOccCos(1, 1), 0.f);
  EXPECT_FLOAT_EQ(molecp.PosOccSin(1, 1), 0.05f);
}

// Three molecules in the first phase, none in the second; then the third moved into the
// second phase: the position keys and the atom slots run on.
TEST_F(IomolTest, TwoPhasesCountersRunOn) {
  const std::string text = m40fixture("twophase.m40");
  load("twophases.m50", text);
  ASSERT_EQ(readm40(), 0) << messages();
  EXPECT_EQ(molecp.NMolecLenPhase(1), 3);
  EXPECT_EQ(molecp.NMolecLenPhase(2), 0);
  EXPECT_EQ(usedpart(molecp.MolRefAtom(2)), "C2");
  EXPECT_FLOAT_EQ(molecp.MolRefPoint(3, 2), 0.3f);
  EXPECT_EQ(usedpart(molecp.PosRefAtom(41)), "Si1");
  EXPECT_FLOAT_EQ(molecp.PosTrans(1, 41), -0.5f);
  EXPECT_EQ(molecp.NPosLoc(1), 1);
  EXPECT_EQ(molecp.PosLocAxes(2, 1), molecp.PosLocAxes(1, 1));

  std::string moved = replaced(text, "    1    3    0    0\n    1    1\n    1    1\n    1    1\n    0    0    0    0\n",
                               "    1    2    0    0\n    1    1\n    1    1\n    0    1    0    0\n    1    1\n");
  writebytes("s.m40", moved);
  ASSERT_EQ(readm40(), 0) << messages();
  EXPECT_EQ(molecp.MolPhase(3), 2);
  EXPECT_EQ(molecp.NMolecFrPhase(2), 2);
  const int first[3] = {127040, 127047, 127054};
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(molecp.PosParFirst(20 * (j - 1) + 1), first[j - 1]);
    EXPECT_EQ(molecp.PosParCount(20 * (j - 1) + 1), 7);
  }
  EXPECT_EQ(usedpart(cm4.Atom(503)), "C3");
  EXPECT_EQ(cm4.AtPhase(503), 2);
  EXPECT_EQ(writem40(), moved);
}

struct Damage {
  const char* from;
  const char* to;
  std::size_t cut;  // 0: not cut
  const char* message;
};

TEST_F(IomolTest, DamagedMoleculesAreRefusedAndKept) {
  static const std::string manywaves = "000  1  1 40" + std::string(800, '\n');
  const std::string text = m40fixture("molecule.m40");
  const Damage cases[] = {
      {"mm2*    ", "xyz*    ", 0, "unknown point group symbol : xyz"},
      {"mm2*    ", "xyz*    ", 0, "It happended for \"Mol1\""},
      {" c1 c2", " c1 c9", 0, "atom \"C9\" isn't of the file M40"},
      {" c1 c2", " c1 c9", 0, "It happended for \"Mol1#2\""},
      {"", "", text.find("pos#2") + 20, "READING ERROR"},
      {"    2    2\n", "  501    2\n", 0, "the number of atoms in molecules is larger than the limit = 500"},
      // A wave count beyond the wave tables, with lines enough for its waves (found by the
      // fuzz target of .m40).
      {"000  1  1  1", manywaves.c_str(), 0, "READING ERROR"},
      {"000  1  1  1", "000  1  1 -1", 0, "s.m40"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.message);
    std::string damaged = text;
    if (d.cut > 0)
      damaged.resize(d.cut);
    else
      damaged = replaced(damaged, d.from, d.to);
    load("modulated.m50", damaged);
    EXPECT_EQ(readm40(), 1);
    EXPECT_NE(messages().find(d.message), std::string::npos);
    EXPECT_EQ(readbytes("s.m40"), damaged);
  }
}

}  // namespace
