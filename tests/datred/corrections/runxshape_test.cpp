// The X-Shape run with a stand-in script in place of the program: the crystal file (symmetry
// against gemmi, tools/ref/xshape_symm_gemmi.py), X-Shape's settings file, the faces read back
// and the clean-up.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "crystal/model/cabs.h"
#include "crystal/scattering/formula.h"
#include "datred/corrections/runxshape.h"
#include "datred/datred_scratch.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/zakladd.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) { return datredtest::readbytes(p.string()); }

// A component of an operator (such as "1/2-x" or "-y+1/2") into its row and translation.
bool component(const std::string& t, float* row, float& tr) {
  row[0] = row[1] = row[2] = 0.f;
  tr = 0.f;
  std::size_t k = 0;
  while (k < t.size()) {
    float sign = 1.f;
    if (t[k] == '+' || t[k] == '-') sign = t[k++] == '-' ? -1.f : 1.f;
    if (k < t.size() && t[k] >= 'x' && t[k] <= 'z') {
      row[t[k++] - 'x'] += sign;
      continue;
    }
    std::size_t end = k;
    while (end < t.size() && (std::isdigit(static_cast<unsigned char>(t[end])) || t[end] == '/')) end++;
    if (end == k) return false;
    const std::string num = t.substr(k, end - k);
    const std::size_t slash = num.find('/');
    tr += sign * (slash == std::string::npos ? std::stof(num)
                                             : std::stof(num.substr(0, slash)) / std::stof(num.substr(slash + 1)));
    k = end;
  }
  return true;
}

// "SYMM a,b,c" as twelve numbers (rotation by rows, translation).
std::vector<float> seitz(const std::string& line) {
  std::vector<float> m(12, 99.f);
  if (line.rfind("SYMM ", 0) != 0) return m;
  std::stringstream s(line.substr(5));
  std::string part;
  for (int i = 0; i < 3 && std::getline(s, part, ','); i++)
    if (!component(part, &m[3 * i], m[9 + i])) return std::vector<float>(12, 99.f);
  return m;
}

class XShape : public datredtest::DatredTest {
 protected:
  void SetUp() override {
    DatredTest::SetUp();
    resetplochy();
    resetzakladd();
    resetbatchrecords();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    dir_ = fs::current_path().string();
    fs::create_directory("windows");
    setenv("WINDIR", (dir_ + "/windows").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("WINDIR");
    worksp.XShapeCommand = std::string(80, ' ');
    resetplochy();
    resetzakladd();
    resetbatchrecords();
    file.StructureName = std::string(80, ' ');
    file.StructureNameLen = 0;
    DatredTest::TearDown();
  }
  // P2_1/c with the formula C6, Z 4, six faces of a box, and .m94 and .m95 of them.
  void structure() {
    readm50(datredtest::P21cM50);
    const float cell[6] = {7.1f, 9.3f, 11.2f, 90.f, 104.5f, 90.f};
    for (int i = 1; i <= 6; i++) zakladd.cell1(i) = cell[i - 1];
    cabs.Formula = tofield("C6", 80);
    cabs.NUnits = 4;
    int ich = 0;
    pitfor(ich);
    const float f[6][4] = {{1, 0, 0, 0.1f}, {-1, 0, 0, 0.1f}, {0, 1, 0, 0.15f},
                           {0, -1, 0, 0.15f}, {0, 0, 1, 0.2f}, {0, 0, -1, 0.2f}};
    plochy.NFaces = 6;
    for (int i = 1; i <= 6; i++)
      for (int c = 1; c <= 4; c++) plochy.FaceRec(c, i) = f[i - 1][c - 1];
    for (int i = 0; i < 3; i++) m94info.trmat(4 * i + 1) = 1.f;
    std::ofstream("s.m95") << datredtest::fixture("datred/shelxexp3.m95");
    m94info.nref95 = 15;
    units.ExistM(7) = 1;
    iom94(1);
    ASSERT_EQ(units.ErrFlag, 0);
  }
  // The stand-in: finds the crystal file through the settings file as X-Shape does, keeps
  // copies of what it was given, and runs the sed program on the crystal file.
  void standin(const std::string& sed) {
    const std::string path = dir_ + "/xshape.sh";
    std::ofstream(path) << "#!/bin/sh\n"
                           "crs=$(sed -n 's/^LastFile=//p' \"$WINDIR/stoe.ini\" | tr -d '\\r')\n"
                           "cp \"$crs\" crs.seen\n"
                           "cp \"${crs%.crs}.eqv\" eqv.seen\n"
                           "sed -i '"
                        << sed << "' \"$crs\"\n";
    chmod(path.c_str(), 0755);
    worksp.XShapeCommand = tofield(path, 80);
  }
  std::string console() {
    std::string s = consolecapturestop();
    consolecapturestart();
    return s;
  }
  std::string dir_;
};

TEST_F(XShape, CrystalFileLines) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/datred/xshape_symm_gemmi.txt");
  std::map<std::string, std::vector<std::vector<float>>> gemmi;
  std::string word, name;
  while (in >> word) {
    int n = 0;
    in >> name >> n;
    for (int i = 0; i < n; i++) {
      std::string triplet;
      std::vector<float> m(12);
      in >> triplet;
      for (float& x : m) in >> x;
      gemmi[name].push_back(m);
    }
  }
  ASSERT_EQ(gemmi.size(), 2u);
  struct Case {
    const char* m50;
    const char* group;
    const char* latt;
  };
  for (const Case& c : {Case{datredtest::P21cM50, "P121/c1", "LATT 1"}, Case{datredtest::P212121M50, "P212121", "LATT -1"}}) {
    SCOPED_TRACE(c.group);
    structure();
    readm50(c.m50);
    cabs.Formula = tofield("C6", 80);
    cabs.NUnits = 4;
    int ich = 0;
    pitfor(ich);
    std::vector<std::string> lines;
    ASSERT_TRUE(xshapecrslines(lines));
    std::vector<std::vector<float>> symm;
    for (const std::string& l : lines)
      if (l.rfind("SYMM", 0) == 0) {
        symm.push_back(seitz(l));
        EXPECT_EQ(l.find(' ', 5), std::string::npos) << l;
      }
    // The operators in the order of the basic data, the same set as gemmi's.
    std::vector<std::vector<float>> expected = gemmi[c.group];
    std::sort(symm.begin(), symm.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(symm, expected);
    EXPECT_EQ(lines[3], "SYMM x,y,z");
    EXPECT_EQ(lines[2], c.latt);
    EXPECT_EQ(lines[0], "TITL *** file transported from datred ***");
    EXPECT_EQ(lines[1], "CELL 0.71073 7.1 9.3 11.2 90 104.5 90");
  }
}

TEST_F(XShape, RunWithTheStandIn) {
  structure();
  std::ofstream("windows/stoe.ini") << "[GENERAL]\r\nLanguage=en\r\n[X-SHAPE]\r\nLastFile=old.crs\r\nZoom=2\r\n";
  // X-Shape moves the first face out to 0.12 mm.
  standin("s/^FACE 1 0 0 0.1$/FACE 1 0 0 0.12/");
  batchcommandstart("test");
  batchaddrecord("Yes");
  runxshape();
  EXPECT_EQ(units.ErrFlag, 0) << console();
  // V = a b c sin(beta) = 715.98 A^3; mu = Z n sigma / V = 4 6 11.4892 / 715.98 = 0.385.
  EXPECT_EQ(slurp("crs.seen"),
            "TITL *** file transported from datred ***\nCELL 0.71073 7.1 9.3 11.2 90 104.5 90\nLATT 1\n"
            "SYMM x,y,z\nSYMM -x,1/2+y,1/2-z\nSFAC  C\nUNIT 24\nABSC 0.5 0.39\nFACE 1 0 0 0.1\nFACE -1 0 0 0.1\n"
            "FACE 0 1 0 0.15\nFACE 0 -1 0 0.15\nFACE 0 0 1 0.2\nFACE 0 0 -1 0.2\nEND\n");
  EXPECT_TRUE(fs::exists("eqv.seen"));
  // The settings file: the key line replaced, every other line as it was.
  EXPECT_EQ(slurp("windows/stoe.ini"),
            "[GENERAL]\r\nLanguage=en\r\n[X-SHAPE]\r\nLastFile=" + dir_ + "/s.crs\r\nZoom=2\r\n");
  EXPECT_NEAR(plochy.FaceRec(4, 1), 0.12f, 1e-6f);
  EXPECT_EQ(plochy.NFaces, 6);
  EXPECT_NE(slurp("s.m94").find("0.12"), std::string::npos);
  for (const char* ext : {".crs", ".eqv", ".crb"}) EXPECT_FALSE(fs::exists(std::string("s") + ext)) << ext;
}

TEST_F(XShape, ShapeKeptAndFilesLeftAlone) {
  structure();
  // A psi-scan data file of the exchange file's name survives when this run did not write it.
  std::ofstream("s.psi") << "psi data\n";
  const std::string m94 = slurp("s.m94");
  struct Case {
    const char* sed;  // what the stand-in does to the crystal file
    bool asked;
  };
  for (const Case& c : {Case{"s/^FACE 1 0 0 0.1$/FACE 1.3 0 0 0.10005/", false}, Case{"/^FACE 0 0 -1/d", true},
                        Case{"s/^END$/FACE 1 1 1 0.3\\nEND/", true}, Case{"s/^FACE 0 0 1 0.2$/FACE 0 0 1 x/", true},
                        // Other ways of writing the same faces.
                        Case{"s/^FACE/face/;s/$/\\r/", false},
                        Case{"s/^FACE 0 1 0 0.15$/FACE   0.000 1.00 0 .15/", false}}) {
    SCOPED_TRACE(c.sed);
    standin(c.sed);
    runxshape();  // "No" is the question's default
    const std::string out = console();
    EXPECT_EQ(out.find("Do you want to use faces from X-shape?") != std::string::npos, c.asked) << out;
    EXPECT_EQ(out.find("The shape was not changed, using the old one") != std::string::npos, !c.asked) << out;
    EXPECT_EQ(plochy.NFaces, 6);
    EXPECT_EQ(slurp("s.m94"), m94);
    EXPECT_EQ(slurp("s.psi"), "psi data\n");
    EXPECT_FALSE(fs::exists("s.crs"));
    EXPECT_FALSE(fs::exists("s.eqv"));
  }
  // An emptied crystal file cannot be read back: reported, the faces stay.
  standin("d");
  runxshape();
  EXPECT_NE(console().find("s.crs"), std::string::npos);
  EXPECT_EQ(plochy.NFaces, 6);
  EXPECT_EQ(slurp("s.m94"), m94);
  EXPECT_FALSE(fs::exists("s.crs"));
  // No program: the crystal file read back is the one written.
  worksp.XShapeCommand = std::string(80, ' ');
  runxshape();
  EXPECT_NE(console().find("The shape was not changed, using the old one"), std::string::npos);
  // No settings file yet: it is made with the two lines.
  fs::remove("windows/stoe.ini");
  runxshape();
  EXPECT_EQ(slurp("windows/stoe.ini"), "[X-SHAPE]\nLastFile=" + dir_ + "/s.crs\n");
}

TEST_F(XShape, Refusals) {
  structure();
  standin("s/x/x/");
  // No formula types.
  cabs.Formula = tofield(" ", 80);
  iom94(1);
  runxshape();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(console().find("absorption coefficient can't be determined"), std::string::npos);
  EXPECT_FALSE(fs::exists("crs.seen"));
  cabs.Formula = tofield("C6", 80);
  iom94(1);
  // A blank WINDIR: no settings file, X-Shape not started, exchange files gone.
  setenv("WINDIR", "", 1);
  runxshape();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(console().find("WINDIR"), std::string::npos);
  EXPECT_FALSE(fs::exists("crs.seen"));
  EXPECT_FALSE(fs::exists("s.crs"));
  EXPECT_FALSE(fs::exists("s.eqv"));
  // A key line longer than 150 characters is refused, never cut.
  setenv("WINDIR", (dir_ + "/windows").c_str(), 1);
  const fs::path deep = fs::path(dir_) / std::string(120, 'd');
  fs::create_directory(deep);
  fs::copy_file("s.m94", deep / "s.m94");
  fs::copy_file("s.m95", deep / "s.m95");
  fs::current_path(deep);
  runxshape();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(console().find("too long"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "windows/stoe.ini"));
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "crs.seen"));
  EXPECT_FALSE(fs::exists("s.crs"));
  fs::current_path(dir_);
}

}  // namespace
