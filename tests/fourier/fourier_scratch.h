// A scratch directory for the Fourier tests: the model and the Fourier blocks reset,
// messages captured, and the structure "s" made from a fixture of tests/data/fourier.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/cm4.h"
#include "crystal/const.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/model/ortho.h"
#include "files/m50/iom50.h"
#include "files/commands/keywordtables.h"
#include "files/m40/label.h"
#include "files/m50/m50calls.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "files/m50_scratch.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcoef.h"
#include "fourier/fouriersum.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/blocks/control.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/tmpfiles.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "scratchfolder.h"

namespace fourtest {

// Binary mode keeps every byte, so offsets into a map file hold. A file that doesn't exist gives
// an empty string, not an error.
inline std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
// The stream is a temporary, so the file is closed and complete when the statement ends and can be
// read at once.
inline void writebytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}
// The data path has to be absolute, since SetUp changes the current directory before fixtures are
// read.
inline std::string datafile(const std::string& name) { return std::string(VORN_TEST_DATA) + "/fourier/" + name; }

// Numbers of a text file, one or more per line.
inline std::vector<double> numbers(const std::string& path) {
  // Reading stops at the first word that isn't a number, and a missing file gives no numbers;
  // callers should check the size.
  std::istringstream in(readbytes(path));
  std::vector<double> v;
  double x = 0;
  while (in >> x) v.push_back(x);
  return v;
}

// These blocks are global and outlive a test, so a value left in one of them would reach the next
// test in the same process.
inline void resetall() {
  using namespace vorn;
  m50test::resetmodel();
  resetnactic();
  resetcontrol();
  resettmpfiles();
  resetcmdfour();
  resetklicef();
  resetlabelf();
  resettrig();
  resetlimits();
  resetmezefou();
  resetpoints();
  vorn::fourcoefs.clear();
  vorn::fourinput = vorn::FourInput();
}

// Basic data of P-1 in three and in (3+1) dimensions, and a structure file without atoms.
inline const std::string basic3 =
    "title t\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 6 7 90 90 90\n"
    "spgroup P-1 2 1\nlattice P\nsymmetry x y z\nsymmetry -x -y -z\nunitsnumb 2\nend\n";
inline const std::string basic4 =
    "title t\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 5 6 7 90 90 90\n"
    "ndim 4 ncomp 1\nqi 0.3 0 0\nqr 0 0 0\nspgroup P-1(abg)0 2 1\nlattice P\n"
    "symmetry x1 x2 x3 x4\nsymmetry -x1 -x2 -x3 -x4\nunitsnumb 2\nend\n";
inline const std::string m40 =
    "    0    0    0    0\n 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n"
    " 0.000000\n 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
    " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";

// Runs each test in its own folder as current directory, which is why tests can use bare names
// such as "s.m81". Tests with several cases call TearDown and SetUp between them, always as a
// pair.
class FourierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.make("vornfour").string();
    ASSERT_FALSE(dir_.empty());
    // Kept before the change of directory, as TearDown needs the way back.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    vorn::unitcloseall();
    resetall();
    vorn::m50calls.setcoreval = nullptr;
    vorn::m50calls.realfromatomfile = nullptr;
    vorn::m50calls.stringfromatomfile = nullptr;
    vorn::consolesetinput("");
    // Capture starts last, so messages() holds nothing from the resetting above.
    vorn::consolecapturestart();
  }
  void TearDown() override {
    vorn::consolecapturestop();
    vorn::consoleclearinput();
    // Files are closed and the folder is left before it is removed; some systems refuse to delete
    // an open file or the current directory.
    vorn::unitcloseall();
    vorn::resetm50calls();
    std::filesystem::current_path(old_);
    scratch_.remove();
  }
  // The structure "s": .m50 with the "fourier" block (lines after the title), .m40 and .m80.
  void use(const std::string& m50, const std::string& m40, const std::string& m80,
           const std::string& block) {
    std::string text = m50;
    // An empty block leaves out the whole section. Otherwise the text must start with the title
    // line and end with a newline, because "end" is joined straight to it.
    if (!block.empty()) text += std::string(79, '*') + "\nfourier\n" + block + "end\n";
    writebytes("s.m50", text);
    writebytes("s.m40", m40);
    // Empty text means no .m80 at all, which is how usefixture() makes a structure without one.
    if (!m80.empty()) writebytes("s.m80", m80);
    // The name is filled with blanks to 80 characters, and its used length is kept separately.
    vorn::file.StructureName = "s" + std::string(79, ' ');
    vorn::file.StructureNameLen = 1;
    vorn::units.ExistM(1) = 1;
    vorn::units.ExistM(3) = 1;
    vorn::units.ErrFlag = 0;
    // As the main program does on opening: the basic data, and the command blocks into .l51.
    vorn::iom50(0, 0);
  }
  // Unlike use(), this adds the title line itself, so the block holds commands only.
  void usefixture(const std::string& name, const std::string& block, bool withm80 = true) {
    use(readbytes(datafile(name + "/s.m50")), readbytes(datafile(name + "/s.m40")),
        withm80 ? readbytes(datafile(name + "/s.m80")) : "", "title\n" + block);
  }
  // Returns the text since the last call and starts afresh. Tests also call it just to drop
  // earlier output before the run they look at.
  std::string messages() {
    std::string m = vorn::consolecapturestop();
    vorn::consolecapturestart();
    return m;
  }
  std::string dir_;
  scratchtest::ScratchFolder scratch_;
  std::filesystem::path old_;
};

// A map file read word by word, apart from the program's own reader.
struct RawMap {
  std::vector<std::int32_t> head;  // words 1..36
  std::vector<float> values;       // all sections in file order
  float greatest = 0, least = 0;
  // Set last: false means the file is missing, too short for a header, or of a length that
  // disagrees with its header.
  bool ok = false;
};
inline std::int32_t word(const std::string& b, std::size_t at) {
  std::uint32_t w = 0;
  // The lowest byte comes first. The step through unsigned char matters: a byte of 140 in a signed
  // char would be -116 and its sign would fill the higher bytes.
  for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<std::int32_t>(w);
}
inline float realword(const std::string& b, std::size_t at) {
  std::int32_t w = word(b, at);
  float f;
  // Copies the bits unchanged; a cast would convert the integer's value instead.
  std::memcpy(&f, &w, 4);
  return f;
}
inline RawMap readraw(const std::string& name) {
  RawMap m;
  const std::string b = readbytes(name);
  if (b.size() < 36 * 4) return m;
  for (int i = 0; i < 36; ++i) m.head.push_back(word(b, 4 * i));
  const int points = m.head[6], sections = m.head[7];
  // A record holds one section but never less than the 36 header words. With 140 points it has 560
  // bytes, with 20 points 144, the rest being filler.
  const std::size_t rec = 4 * static_cast<std::size_t>(std::max(points, 36));
  // One record for the header and one for the extremes come on top of the sections: 12 sections of
  // 140 points make 14 * 560 = 7840 bytes.
  if (b.size() != rec * (sections + 2)) return m;
  for (int s = 0; s < sections; ++s)
    for (int i = 0; i < points; ++i) m.values.push_back(realword(b, rec * (s + 1) + 4 * i));
  m.greatest = realword(b, rec * (sections + 1));
  m.least = realword(b, rec * (sections + 1) + 4);
  m.ok = true;
  return m;
}

}  // namespace fourtest
