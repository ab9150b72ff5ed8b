// The TLS tensors of the molecular positions in both bases and both units, with the dialog
// run by scripted events, against tools/ref/transtls_numpy.py.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editm50/editm50.h"
#include "exchange/transtls.h"
#include "files/m50_scratch.h"
#include "import_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/cross.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"
#include "scratchfolder.h"

using namespace vorn;
using namespace dialogtest;
namespace fs = std::filesystem;
using importtest::readbytes;
using importtest::writebytes;

namespace {

const std::string TlsData = std::string(VORN_TEST_DATA) + "/tls/";

// Gives each test a fresh folder as the current one, because the structure s and its listing are
// opened by relative names, and a reset model, so that nothing carries over from an earlier test.
class Tls : public DialogTest {
 protected:
  Tls() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    dir_ = scratch_.make("vorntls");
    ASSERT_FALSE(dir_.empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    unitcloseall();
    // The model reset, the graphics kept on.
    const bool graphics = baskeys.GraphicsOn;
    m50test::resetmodel();
    baskeys.GraphicsOn = graphics;
    installem50services();
    worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
    file.StructureName = tofield("s", 80);
    // The length is held apart from the 80-character field and has to match the name put there.
    file.StructureNameLen = 1;
    consolesetinput("");
    units.ErrFlag = 0;
  }
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    // Files are closed and the current folder is left before the scratch folder is removed, since
    // some platforms refuse to delete a folder that is still in use.
    unitcloseall();
    consoleclearinput();
    fs::current_path(old_);
    scratch_.remove();
    DialogTest::TearDown();
  }
  // Both cells share one tls.m40, so only the m50 file differs between them. The files are written
  // directly, hence the flags in ExistM are set by hand.
  void structure(const std::string& cell) {
    writebytes("s.m50", readbytes(TlsData + cell + ".m50"));
    writebytes("s.m40", readbytes(TlsData + "tls.m40"));
    units.ExistM(1) = units.ExistM(3) = 1;
  }
  fs::path dir_, old_;
  scratchtest::ScratchFolder scratch_;
};

// Ticks the radio boxes of these labels and ends the dialog with Enter; the lines of the
// dialog are noted.
int lines = 0;
std::vector<std::string> ticks;
// The script takes no arguments, so it gets its labels from ticks and reports through lines, which
// becomes 0 when no dialog is open. A label that is not found is skipped, and the preselection
// then stays.
void answer() {
  lines = quest.QuestLast > 0 ? quest.QuestLines(2, quest.QuestLast) : 0;
  for (const std::string& t : ticks) {
    const int b = findbox(t);
    if (b > 0) click(cross.CrwXMin(b), cross.CrwXMax(b), cross.CrwYMin(b), cross.CrwYMax(b));
  }
  key(KeyEnter);
}

// The numbers of the listing block by block: T, sT, L, sL, S(6), sS(6), S(3), sS(3) rows.
std::vector<std::vector<double>> blocks(const std::string& text, std::vector<std::string>& titles) {
  std::vector<std::vector<double>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(std::string(16, ' ') + "Molecule", 0) == 0) {
      titles.push_back(line.substr(16));
      out.emplace_back();
      continue;
    }
    // Headings have to be skipped before the numbers are cut out: texts such as "e.s.d.'s" contain
    // a point too, and std::stod throws on a field without a number.
    if (out.empty() || line.find('.') == std::string::npos || line.find("Tensor") != std::string::npos) continue;
    // The fields are cut by width, not at blanks, so numbers that touch are still separated. A row
    // of 27 characters gives three values, and a whole block 42.
    for (std::size_t k = 0; k + 9 <= line.size(); k += 9) out.back().push_back(std::stod(line.substr(k, 9)));
  }
  return out;
}

// The reference values in the order of the listing.
std::vector<double> reference(const std::string& key) {
  std::ifstream in(TlsData + "tls_ref.txt");
  std::string line;
  while (std::getline(in, line)) {
    // The blank after the key keeps position 1 from matching a longer number such as 10.
    if (line.rfind(key + " ", 0) != 0) continue;
    std::istringstream s(line.substr(key.size()));
    std::vector<double> v;
    double x;
    while (s >> x) v.push_back(x);
    // The file gives all nine S values (v[24] to v[32]) and then their nine s.u., while the
    // listing prints six S, six s.u., three S and three s.u. So v[33] moves to r[30] and v[30] to
    // r[36]. The line must hold at least 42 numbers.
    std::vector<double> r(v.begin(), v.begin() + 24);           // T, sT, L, sL
    r.insert(r.end(), v.begin() + 24, v.begin() + 30);          // S11..S23
    r.insert(r.end(), v.begin() + 33, v.begin() + 39);          // their s.u.
    r.insert(r.end(), v.begin() + 30, v.begin() + 33);          // S31..S33
    r.insert(r.end(), v.begin() + 39, v.begin() + 42);
    return r;
  }
  ADD_FAILURE() << "no reference " << key;
  return {};
}

TEST_F(Tls, BothBasesAndUnitsAgainstTheReference) {
  struct Case {
    const char* cell;
    const char* base;  // the radio box ticked, "" for the default
    const char* unit;
    const char* key;
    int lines;
  };
  // The last case ticks no base yet is compared with the normal base: unit vectors along axes at
  // right angles are already orthonormal, so both bases give the same tensors.
  const Case cases[] = {
      {"mono", "", "", "mono orthonormal radians", 6},
      {"mono", "%Normal base", "", "mono normal radians", 6},
      {"mono", "", "%Degs", "mono orthonormal degrees", 6},
      {"mono", "%Normal base", "%Degs", "mono normal degrees", 6},
      {"ortho", "", "", "ortho orthonormal radians", 3},
      {"ortho", "", "%Degs", "ortho normal degrees", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    structure(c.cell);
    ticks.clear();
    if (*c.base) ticks.push_back(c.base);
    if (*c.unit) ticks.push_back(c.unit);
    // Cleared for each case, so that a dialog that never opens cannot pass with the count of the
    // case before.
    lines = 0;
    // The script is handed over before the call, because transtls runs the dialog itself and
    // returns only after it has ended.
    dllscriptcall(answer);
    exchange::transtls();
    EXPECT_EQ(units.ErrFlag, 0) << console();
    EXPECT_EQ(lines, c.lines);
    const std::string text = readbytes("s.tls");
    std::vector<std::string> titles;
    const auto got = blocks(text, titles);
    ASSERT_EQ(got.size(), 2u) << text;
    EXPECT_EQ(titles[0], "Molecule : \"Benzene\" position #1");
    EXPECT_EQ(titles[1], "Molecule : \"Benzene\" position #2");
    const bool degrees = std::string(c.key).find("degrees") != std::string::npos;
    EXPECT_NE(text.find(degrees ? "e.s.d.'s in deg**2" : "e.s.d.'s in rad**2"), std::string::npos);
    EXPECT_NE(text.find(degrees ? "e.s.d.'s in deg*A" : "e.s.d.'s in rad*A"), std::string::npos);
    for (int p = 0; p < 2; ++p) {
      const auto ref = reference(std::string(c.key) + " " + std::to_string(p + 1));
      // A missing reference comes back empty and stops the test here, before the values are
      // indexed.
      ASSERT_EQ(got[p].size(), ref.size());
      // Values 12 to 23 are L and its s.u., which carry one decimal less in degrees. An L of 4
      // deg**2 is thus allowed 1e-5 + 4e-5 = 5e-5.
      for (std::size_t k = 0; k < ref.size(); ++k) {
        // Six decimals, five for L in degrees, and the float arithmetic of the program.
        const double tol = (degrees && k >= 12 && k < 24 ? 1e-5 : 1e-6) + 1e-5 * std::fabs(ref[k]);
        EXPECT_NEAR(got[p][k], ref[k], tol) << "position " << p + 1 << " value " << k;
      }
    }
    const std::string shown = console();
    EXPECT_NE(shown.find("The results are saved in the file : s.tls"), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists("s.tls.tmp"));
  }
}

TEST_F(Tls, EscKeepsTheEarlierListing) {
  structure("mono");
  // With a listing already there, the test also notices a cancelled dialog that empties or
  // replaces the file.
  writebytes("s.tls", "earlier\n");
  dllscriptcall([] { key(KeyEsc); });
  exchange::transtls();
  EXPECT_EQ(readbytes("s.tls"), "earlier\n");
  EXPECT_EQ(console().find("The results are saved"), std::string::npos);
}

TEST_F(Tls, WithoutTlsTheListingIsEmpty) {
  structure("ortho");
  // The model atom of the first molecule isotropic: no molecule has TLS parameters.
  std::string m40 = readbytes("s.m40");
  const std::string from = "C1        1  0 ";
  // The replacement is as long as the original, so the fixed columns after it do not move.
  m40.replace(m40.find(from), from.size(), "C1        1  1 ");
  std::size_t at = m40.find("pos#1     1  0");
  // The TLS lines of both positions go with the switch.
  for (int p = 0; p < 2; ++p) {
    // Steps over the pos line and the line after it, then the inner loop takes in the next four
    // lines: with pos#1 on line n, lines n+2 to n+5 are erased.
    at = m40.find('\n', m40.find('\n', at) + 1) + 1;
    std::size_t end = at;
    for (int l = 0; l < 4; ++l) end = m40.find('\n', end) + 1;
    m40.erase(at, end - at);
    // Searched again after the erasure, which has shifted every later offset.
    at = m40.find("pos#2     1  0");
    if (at == std::string::npos) break;
  }
  writebytes("s.m40", m40);
  dllscriptcall([] { key(KeyEnter); });
  exchange::transtls();
  EXPECT_EQ(units.ErrFlag, 0) << console();
  EXPECT_TRUE(fs::exists("s.tls"));
  // Having no TLS parameters is no error: the file is still made, with no text in it, and the
  // closing message still appears.
  EXPECT_EQ(readbytes("s.tls"), "");
  EXPECT_NE(console().find("The results are saved in the file : s.tls"), std::string::npos);
}

TEST_F(Tls, DamagedStructureWritesNothing) {
  structure("mono");
  // The first line is followed by text that cannot be read as a model. The error flag must be
  // raised, and neither the listing nor its temporary file may be left behind.
  writebytes("s.m40", "    1    2\n garbage\n");
  dllscriptcall([] { key(KeyEnter); });
  exchange::transtls();
  EXPECT_NE(units.ErrFlag, 0);
  EXPECT_FALSE(fs::exists("s.tls"));
  EXPECT_FALSE(fs::exists("s.tls.tmp"));
}

}  // namespace
