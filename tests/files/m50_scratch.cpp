/*
 * Gives each test a new directory as its working directory, with reset blocks and captured
 * messages, and returns to the old directory afterwards. A test calls use to put down s.m50 and
 * make "s" current; read and write then run iom50 on that file, with 0 as first argument to read
 * and 1 to write.
 */
#include "m50_scratch.h"

#include "crystal/model/keys.h"
#include "crystal/model/ortho.h"
#include "files/reset/resetstructureblocks.h"

using namespace vorn;

namespace m50test {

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
  // The directory is left before it is removed; otherwise the process would stand in a deleted one
  // and the next SetUp could not ask for its current path.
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
