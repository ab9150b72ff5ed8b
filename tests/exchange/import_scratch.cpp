/*
 * Gives import tests a private folder and a freshly reset program state. SetUp enters the folder,
 * resets the model and reflection blocks and starts capturing the console; TearDown undoes this.
 * In between, tests write input files by relative name, run an import or readback, and collect the
 * console text through messages.
 */
#include "import_scratch.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/const.h"
#include "crystal/molec.h"
#include "editm50/editm50.h"
#include "exchange/zshelxe.h"
#include "files/m40/iom40.h"
#include "files/m50_scratch.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/meze.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/console.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace importtest {

// Builds an installation folder under the current one, so the scratch folder must be current
// already. Data files are linked, except spgroup.dat, which is written anew without the lines of
// the given group.
void installwithoutgroup(const std::string& symbol) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(VORN_SOURCE_DIR) / "source" / "data";
  fs::create_directories("inst/source/data");
  for (const auto& f : fs::directory_iterator(data))
    if (f.path().filename() != "spgroup.dat") fs::create_symlink(f.path(), "inst/source/data" / f.path().filename());
  std::string field = symbol;
  // Padding makes the comparison exact: "P21" becomes "P21" and five blanks, which does not match
  // "P21/c".
  field.resize(8, ' ');
  std::ifstream in(data / "spgroup.dat");
  std::ofstream out("inst/source/data/spgroup.dat");
  for (std::string l; std::getline(in, l);)
    if (l.substr(10, 8) != field) out << l << "\n";
  // Made absolute, so it holds even if the current folder changes. ImportTest::SetUp points
  // InstallDir back to the source tree.
  vorn::worksp.InstallDir = vorn::tofield((fs::current_path() / "inst").string() + "/", 256);
}

void writebytes(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readbytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The first line is skipped unread; rows end at the first one that does not parse.
std::vector<AnomRow> anomrows(const std::string& file) {
  std::istringstream in(readbytes(file));
  std::string comment;
  std::getline(in, comment);
  std::vector<AnomRow> rows;
  for (AnomRow r; in >> r.el >> r.lambda >> r.f1 >> r.f2;) rows.push_back(r);
  return rows;
}

bool exists(const std::string& name) { return std::filesystem::exists(name); }

void ImportTest::SetUp() {
  dir_ = scratch_.make("vornimport");
  ASSERT_FALSE(dir_.empty());
  // SetUp leaves TmpDir as it is, but derived fixtures redirect it, so it is saved here for
  // TearDown.
  tmpdir_ = worksp.TmpDir;
  old_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  unitcloseall();
  m50test::resetmodel();
  resetm94info();
  resetm95refl();
  installem50services();
  worksp.InstallDir = tofield(std::string(VORN_SOURCE_DIR) + "/", 256);
  file.StructureName = tofield("s", 80);
  file.StructureNameLen = 1;
  consolesetinput("");
  consolecapturestart();
}

void ImportTest::TearDown() {
  consolecapturestop();
  consoleclearinput();
  unitcloseall();
  std::filesystem::current_path(old_);
  scratch_.remove();
  worksp.TmpDir = tmpdir_;
}

// The capture is restarted at once, so that later output is still collected.
std::string ImportTest::messages() {
  std::string m = consolecapturestop();
  consolecapturestart();
  return m;
}

// A failed assertion leaves only this helper; the calling test goes on.
void ImportTest::importins(const std::string& ins) {
  writebytes("s.ins", ins);
  zshelxe(1);
  ASSERT_EQ(units.ErrFlag, 0) << messages();
}

std::string ImportTest::readback() {
  // Drops earlier console text, so that the returned string belongs to this read alone.
  messages();
  m50test::resetmodel();
  resetm94info();
  resetm95refl();
  file.StructureName = tofield("s", 80);
  file.StructureNameLen = 1;
  units.ExistM(1) = units.ExistM(3) = 1;
  units.ErrFlag = 0;
  iom50(0, 0);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(units.ErrFlag, 0);
  iom40(0, 0);
  EXPECT_EQ(units.ErrFlag, 0);
  return messages();
}

}  // namespace importtest
