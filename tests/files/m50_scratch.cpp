#include "m50_scratch.h"

#include <cstdlib>

#include "crystal/model/keys.h"
#include "crystal/model/ortho.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/records.h"

using namespace vorn;

namespace m50test {

void readtable(float* ff, int nff) {
  const int first = nff == -9 ? 2 : 1;
  const int last = nff == -9 ? 10 : std::abs(nff);
  if (nff < 0) ff[0] = 0.f;
  std::string line;
  int k = 0;
  for (int i = first; i <= last; ++i) {
    std::string word;
    for (;;) {
      if (k < static_cast<int>(line.size())) {
        kus(line, k, word);
        if (idel(word) > 0) break;
      }
      if (unitreadrecord(50, line) != UnitOk) {
        units.ErrFlag = 1;
        return;
      }
      line.resize(80, ' ');
      k = 0;
    }
    float v = 0.f;
    const std::string w(word.substr(0, static_cast<std::size_t>(idel(word))));
    if (w.size() > 15 || recread("(f15.0)", std::string(15 - w.size(), ' ') + w, {v}) != RecOk) {
      units.ErrFlag = 1;
      return;
    }
    ff[i - 1] = v;
    if (nff == -9 && i % 2 == 0) ff[0] += v;
  }
}

void resetmodel() {
  resetstructureblocks();
}

void M50Test::SetUp() {
  dir_ = scratch_.make("vornm50").string();
  ASSERT_FALSE(dir_.empty());
  old_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  unitcloseall();
  resetmodel();
  m50calls.readfffromm50 = readtable;
  // No installation data here: the atom file and the wave functions are not looked up.
  m50calls.setcoreval = nullptr;
  m50calls.realfromatomfile = nullptr;
  m50calls.stringfromatomfile = nullptr;
  m50calls.realafromatomfile = nullptr;
  m50calls.intafromatomfile = nullptr;
  consolesetinput("");
  consolecapturestart();
}

void M50Test::TearDown() {
  consolecapturestop();
  consoleclearinput();
  unitcloseall();
  resetm50calls();
  std::filesystem::current_path(old_);
  scratch_.remove();
}

void M50Test::use(const std::string& text) {
  writebytes("s.m50", text);
  file.StructureName = "s" + std::string(79, ' ');
  file.StructureNameLen = 1;
  units.ExistM(3) = 1;
}

std::string M50Test::read() {
  messages();
  units.ErrFlag = 0;
  iom50(0, 0);
  return messages();
}

std::string M50Test::write() {
  units.ErrFlag = 0;
  iom50(1, 0);
  return readbytes("s.m50");
}

}  // namespace m50test
