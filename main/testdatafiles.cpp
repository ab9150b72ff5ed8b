/*
 * Checks the installed data files one after another for presence and a version stamp on the first
 * line, and measures how record lengths relate to file sizes. The outcome goes to the caller
 * through ich and to framestate and file for the record units. Consent to stamping holds for the
 * rest of the run through the list, so later files are rewritten without being tested.
 */
#include "main/testdatafiles.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "main/framestate.h"
#include "main/question.h"
#include "platform/files/createtmpfile.h"
#include "platform/files/existfile.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {

// Entries with tested false stay in the table but are skipped by the check.
struct DataFile {
  const char* name;
  bool tested;
};

const DataFile DataFiles[12] = {
    {"lstnewpg.ps", true}, {"lstprolo.ps", true}, {"bvparm.cif", true},   {"cif.dat", true},
    {"absor.dat", true},   {"anom.dat", true},    {"atoms.dat", true},    {"eleccoef.dat", false},
    {"electab.dat", false}, {"wavef.dat", true},  {"wavefc.dat", true},   {"spgroup.dat", true}};

std::string stamp() { return datafilestamp(); }

bool readfirstline(const std::string& path, std::string& line) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::getline(in, line);
  // Drops the carriage return of files with CR LF line ends, which would otherwise count as part
  // of the line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Writes the stamped copy beside the data file and renames it over the file.
bool stampfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string copy = path + ".tmp";
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << stamp() << " - forced out by user !!!\n";
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a first line that begins with "###" is replaced by the new stamp; any other first line
    // is kept and moves down to second place.
    if (first && line.compare(0, 3, "###") == 0) {
      first = false;
      continue;
    }
    first = false;
    out << usedpart(line) << '\n';
  }
  // Closing comes before the test because buffered text may fail to reach the disk only at this
  // point. Both files are closed before the rename, which some systems refuse on open files.
  out.close();
  in.close();
  if (!out || std::rename(copy.c_str(), path.c_str()) != 0) {
    std::remove(copy.c_str());
    return false;
  }
  return true;
}

void measurerecordunits() {
  // The value 4 stays in force when the trial file cannot be opened or has no size.
  framestate.RecUnitFormatted = framestate.RecUnitUnformatted = 4;
  std::string name = tofield("vtst", 256);
  int len = 0;
  createtmpfile(name, len, 0);
  const std::string path(usedpart(name));
  fetmpfilesadd(path);
  // Our direct-access records count bytes: one record of 16 bytes is 16 bytes long.
  const int unit = 98;
  if (unitopen(unit, path, UnitForm::Formatted, "replace", UnitAccess::Direct, 16) == UnitOk) {
    const char rec[17] = "0123456789abcdef";
    unitwritedirect(unit, 1, rec, 16);
    unitclose(unit);
    const int size = fefilesize(path);
    // Rounded division of 64 by the size found: 16 bytes give (64 + 8) / 16 = 4, and 64 bytes give
    // (64 + 32) / 64 = 1.
    if (size > 0) framestate.RecUnitFormatted = (4 * 16 + size / 2) / size;
  }
  if (unitopen(unit, path, UnitForm::Unformatted, "replace", UnitAccess::Direct, 16) == UnitOk) {
    const int words[4] = {1, 2, 3, 4};
    unitwritedirect(unit, 1, words, sizeof words);
    unitclose(unit);
    const int size = fefilesize(path);
    if (size > 0) framestate.RecUnitUnformatted = (4 * 16 + size / 2) / size;
  }
  // One path serves both trials, so it is removed only after the second and then taken off the
  // list of temporary files.
  std::remove(path.c_str());
  fetmpfilesclear(path);
  file.UnformattedRecUnit = framestate.RecUnitUnformatted;
}

}  // namespace

std::string datafilestamp() {
  // The first 15 characters of VersionText are skipped; the text must be at least that long, or
  // substr throws.
  return "### " + std::string(usedpart(framestate.VersionText.substr(15))) + " ###";
}

bool datafilestamped(std::string_view line) {
  // Without the closing "###" the line cannot carry the stamp, whatever it begins with.
  size_t hash = line.size() > 3 ? line.find('#', 3) : std::string_view::npos;
  if (hash == std::string_view::npos) return false;
  // Counts the columns through the closing "###": in "### ab ###" the hash is at 7, so 10 columns
  // are compared. Text after them is ignored, which lets the remark added by stampfile pass.
  const size_t cols = hash + 3;
  std::string head(line.substr(0, std::min(cols, line.size())));
  return tofield(head, static_cast<int>(cols)) == tofield(stamp(), static_cast<int>(cols));
}

void testdatafiles(int& ich) {
  ich = 0;
  bool stamping = false;
  const std::string dir = std::string(usedpart(worksp.InstallDir)) + "source/data/";
  for (int e = 1; e <= 12; ++e) {
    if (!DataFiles[e - 1].tested) continue;
    const std::string name = DataFiles[e - 1].name;
    const std::string path = dir + name;
    for (;;) {
      if (!existfile(path)) {
        fechybne(-1.f, -1.f, "the data file \"" + name + "\" does not exist", "looked for in " + dir, 0, 1);
        return;
      }
      std::string line;
      readfirstline(path, line);
      if (!stamping) {
        if (datafilestamped(line)) break;
        if (!askyesno({"The data file \"" + name + "\" does not have", "proper version string."},
                      "Do you want to continue anyhow?", false)) {
          ich = 1;
          return;
        }
        // With DeveloperLevel 0, agreeing to continue ends the check here, and the files further
        // down the list are not looked at.
        if (framestate.DeveloperLevel == 0) {
          measurerecordunits();
          return;
        }
        stamping = askyesno({}, "Do you want to skip this warning from now on?", false);
        if (!stamping) {
          measurerecordunits();
          return;
        }
        // Goes round again for the same file, which now takes the stamping branch.
        continue;
      }
      if (!stampfile(path)) {
        fechybne(-1.f, -1.f, "the data file \"" + name + "\" cannot be stamped", "", 0, 2);
        ich = 1;
        return;
      }
      break;
    }
  }
  measurerecordunits();
}

}  // namespace vorn
