/*
 * Builds the surroundings of a run once per process and puts them back before each input, so that
 * inputs start from the same state. fuzzstart moves the process into a new directory, and the
 * relative names given to writebytes and existfile are found there. A target then calls fuzzreset,
 * writes its files and, where the readers look at ExistM, calls structurefiles.
 */
#include "fuzz/fuzzscratch.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/const.h"
#include "crystal/model/keys.h"
#include "crystal/molec.h"
#include "crystal/model/ortho.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "datred/installdatred.h"
#include "editm40/editm40.h"
#include "editm50/editm50.h"
#include "exchange/exchange.h"
#include "files/m40/label.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "files/reflfiles/prfr.h"
#include "files/reset/resetstructureblocks.h"
#include "platform/blocks/baskeys.h"
#include "platform/memory/blockimage.h"
#include "platform/kit/clock.h"
#include "platform/messages/console.h"
#include "platform/blocks/infow.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/existfile.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/installpowder.h"
#include "refine/run/refinerun.h"

using namespace vorn;

namespace fuzz {

void fuzzstart() {
  static bool started = false;
  if (started) return;
  started = true;
  const char* top = getenv("VORN_FUZZ_SCRATCH");
  std::string tmpl = std::string(top != nullptr ? top : "/tmp") + "/vornfuzzXXXXXX";
  // mkdtemp replaces the six X in place, so the string must be writable and holds the real path
  // afterwards.
  if (mkdtemp(tmpl.data()) == nullptr) abort();
  std::filesystem::current_path(tmpl);
  installem50services();
  installem40services();
  installrefine();
  installpowder();
  installdatred();
  installexchange();
  clocktest(true, 0);
  consolesetinput("");
  consolecapturestart();
}

// Needs fuzzstart before it: without the change of directory, the loop below would delete the
// files of whatever directory the process was started in.
void fuzzreset() {
  consolecapturestop();
  consolecapturestart();
  unitcloseall();
  // The files of the last input go: an import asks before it overwrites a structure, and no
  // reader may fall back on a file an earlier input left.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path()))
    std::filesystem::remove_all(e.path());
  // The model's blocks take some 60 MB; the quick reset costs what the last input wrote.
  quickresetstructureblocks();
  // The image is taken on the first call only, right after resetpwdp; later calls restore it
  // instead of running that reset again.
  static const BlockImage pattern = [] {
    resetpwdp();
    BlockImage b;
    b.take(pwdp);
    return b;
  }();
  pattern.restore();
  resetm94info();
  resetm95refl();
  resetprfr();
  resetinfow();
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  worksp.TmpDir = tofield(std::filesystem::current_path().string() + "/", 256);
  file.StructureName = tofield("s", 80);
  // Must match the name "s" set above, which has one character.
  file.StructureNameLen = 1;
  baskeys.GraphicsOn = 0;
  consolesetinput("");
}

void structurefiles() {
  for (int i = 1; i <= 9; ++i) units.ExistM(i) = existfile("s" + std::string(usedpart(units.ExtM(i)))) ? 1 : 0;
}

void writebytes(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// Writes exactly size bytes, so zero bytes within the input are kept, and a size of 0 still leaves
// an empty file.
void writebytes(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string seed(const std::string& name) {
  std::ifstream f(std::string(VORN_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
