/*
 * Imports a structure from a CIF into the current structure. One data block is copied with old
 * item names replaced by current ones, loaded into memory with its index, and then read for the
 * basic data and the atom sites. The item list must be loaded before any name is rewritten, since
 * the replacement comes from it. The old structure is set aside before the model is reset, and a
 * failed import brings it back. Code 0 lets the user choose the file and the block; code 2 also
 * writes bibliographic records and shows no summary.
 */
#include "exchange/readcif.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "dist/disorderparts.h"
#include "exchange/cifimport.h"
#include "refine/run/importscale.h"
#include "exchange/nacticifaliases.h"
#include "exchange/nacticifkeys.h"
#include "files/dialogs/selatoms.h"
#include "files/m50/setbasic.h"
#include "files/records/structurebackup.h"
#include "platform/files/createtmpfile.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

std::string CifImport::key(int i, int j) const {
  // The table holds names padded with blanks, so the padding is cut; a position without a name
  // gives an empty string.
  std::string k(usedpart(cifkeys.key(i, j)));
  mala(k);
  return k;
}

std::string CifImport::place(std::string_view record) const {
  // The first line holding the record (or the operator text cut from it).
  const std::string r(usedpart(record));
  if (!r.empty())
    for (std::size_t l = 0; l < block.lines.size(); ++l)
      if (block.lines[l].find(r) != std::string::npos)
        return file + ", line " + std::to_string(firstline + static_cast<int>(l) + 1);
  return file;
}

// Reports the two fatal states and returns true for them. Zero and positive states pass as false;
// a positive one is left to the caller, as in bibheader, which then reads the item as a loop.
bool CifImport::failed(int status, const std::string& missing) {
  if (status == -1) {
    error("the crutial information is missing in " + file, missing);
    return true;
  }
  if (status == -2) {
    error("CIF syntax problem in " + place(missing), missing);
    return true;
  }
  return false;
}

void CifImport::error(std::string_view text1, std::string_view text2) {
  fechybne(-1.f, -1.f, text1, text2, 0, 2);
  units.ErrFlag = 1;
}

namespace {

bool startsdata(const std::string& line) { return lowered(line.substr(0, 5)) == "data_"; }

// A record whose first word is another name of an item (an old or a dotted name of the
// alias list) gets the current name at that item's position; blanks in front and the rest
// of the record stay as they were.
std::string rewriteoldname(const CifAliases& aliases, const std::string& record) {
  const std::size_t at = record.find_first_not_of(" \t");
  if (at == std::string::npos || record[at] != '_') return record;
  // A name that ends the record has no blank behind it; the minimum turns npos into the record's
  // length, without which the last substr would throw.
  const std::size_t end = std::min(record.find_first_of(" \t", at), record.size());
  const auto [i, j] = aliases.find(std::string_view(record).substr(at, end - at));
  if (i == 0) return record;
  const std::string current(usedpart(cifkeys.key(i, j)));
  // An alias may point to a position without a current name; the record is then kept, as otherwise
  // its name would be lost.
  if (current.empty()) return record;
  return record.substr(0, at) + current + record.substr(end);
}

bool readlines(const std::string& name, std::vector<std::string>& lines) {
  const int unit = nextlogicnumber();
  openfile(unit, name, "formatted", "old");
  if (units.ErrFlag != 0) {
    closeifopened(unit);
    return false;
  }
  std::string rec;
  while (unitreadrecord(unit, rec) == UnitOk) lines.push_back(rec);
  unitclose(unit);
  return true;
}

// Caller code 0: the line behind the "data_" record of the chosen block; 0 for a file with
// no block; -1 when the user cancelled, -2 when no block holds a cell (under any of its names).
int chooseblock(const std::vector<std::string>& lines, const CifAliases& aliases) {
  std::vector<std::string> names;
  std::vector<int> starts;
  int blocks = 0;
  // open is true from a "data_" record to the first cell length behind it, so a block with several
  // "_cell_length" items is listed once and records before the first block are ignored.
  bool open = false;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (startsdata(lines[l])) {
      ++blocks;
      open = true;
      continue;
    }
    if (open && lowered(rewriteoldname(aliases, lines[l]).substr(0, 12)) == "_cell_length") {
      // Walking back must meet a "data_" record, because open is set by nothing else.
      int at = static_cast<int>(l);
      while (!startsdata(lines[static_cast<std::size_t>(at)])) --at;
      names.push_back(tofield(lines[static_cast<std::size_t>(at)].substr(5, 8), 8));
      // The start is the index behind the "data_" record: a record at index 10 gives 11.
      starts.push_back(at + 1);
      open = false;
    }
  }
  if (blocks == 0) return 0;
  if (names.empty()) return -2;
  // A single block with a cell is taken without asking, even when the file has other blocks.
  if (names.size() == 1) return starts[0];
  int chosen = 1, ich = 0;
  seloneatom("Select CIF part to be imported", names.data(), chosen, static_cast<int>(names.size()), ich);
  if (ich != 0 || chosen < 1 || chosen > static_cast<int>(names.size())) return -1;
  return starts[static_cast<std::size_t>(chosen - 1)];
}

void bibrecord(CifImport& c, std::string_view code, std::string_view text) {
  unitwriterecord(c.bibunit, std::string(usedpart(std::string(code) + std::string(text))));
}

// A text item, "?" when absent.
std::string textor(CifImport& c, int i, int j, const std::string& absent) {
  std::string v, missing;
  int st = 0;
  cifgetst(c.block, c.key(i, j), v, missing, st);
  // A positive state, which marks a looped item in bibheader, counts as absent here too.
  if (st < 0 || st > 0) return absent;
  return v;
}

void bibheader(CifImport& c) {
  std::string v, missing;
  int st = 0;
  cifgetst(c.block, c.key(31, 14), v, missing, st);
  if (st == 0) {
    bibrecord(c, "0010 ", v);
  } else if (st > 0) {
    CifColumns col;
    int n = 0;
    cifgetloop(c.block, "", col, c.key(31, 14), 0, n, missing, st);
    std::string authors;
    for (int r = 0; r < n && st == 0; ++r) {
      // The last name is joined by an ampersand and the others by commas: three authors become "A,
      // B & C", two become "A & B".
      if (r > 0) authors += r == n - 1 ? " & " : ", ";
      authors += std::string(usedpart(col.svalues[static_cast<std::size_t>(r)]));
    }
    if (n > 0) bibrecord(c, "0010 ", authors);
  }
  cifgetst(c.block, c.key(23, 13), v, missing, st);
  bibrecord(c, "0010 ", st == 0 ? v : std::string("Unknown journal"));
  std::string ref = textor(c, 36, 13, "?");
  cifgetst(c.block, c.key(37, 13), v, missing, st);
  if (st == 0) ref += " (" + v + ")";
  ref += " " + textor(c, 24, 13, "?") + "-" + textor(c, 25, 13, "?");
  bibrecord(c, "0010 ", ref);
  float r = 0.f, su = 0.f;
  cifgetreal(c.block, c.key(22, 15), r, su, missing, st);
  std::string rt = "?";
  if (st == 0 && missing != "?") {
    recwrite("(f8.3)", {r}, rt);
    zhusti(rt);
  }
  bibrecord(c, "0020 ", rt);
  bibrecord(c, "0021 ", textor(c, 7, 6, "?"));
  bibrecord(c, "0022 ", textor(c, 22, 6, "?"));
  bibrecord(c, "0023 ", textor(c, 23, 6, "?"));
  bibrecord(c, "0029 ", textor(c, 5, 6, "?"));
  bibrecord(c, "0030 ", textor(c, 1, 18, "?"));
  bibrecord(c, "0031 ", textor(c, 4, 18, "?"));
}

// The file and line of the first record of the block that begins with the label.
std::string rowplace(const CifImport& c, const std::string& label) {
  for (std::size_t l = 0; l < c.block.lines.size(); ++l) {
    std::istringstream words(c.block.lines[l]);
    std::string first;
    // The whole first word must equal the label, so the row of C11 is not taken for that of C1.
    if (words >> first && first == label) return c.file + ", line " + std::to_string(c.firstline + static_cast<int>(l) + 1);
  }
  return c.file;
}

// The atoms of a non-zero _atom_site_disorder_group, by their names in the model; a group that
// is no whole number in range is named in a Warning.
DisorderParts disordergroups(CifImport& c) {
  DisorderParts parts;
  CifColumns col;
  std::string missing;
  int n = 0, st = 0;
  cifgetloop(c.block, c.key(33, 1), col, c.key(29, 1), 0, n, missing, st);
  // When the item could not be read as a loop nothing is collected, and the empty result is still
  // handed on for writing.
  for (int r = 0; st == 0 && r < n && r < static_cast<int>(col.svalues.size()); ++r) {
    const std::string value(usedpart(col.svalues[static_cast<std::size_t>(r)]));
    const std::string label(usedpart(col.keys[static_cast<std::size_t>(r)]));
    int group = 0;
    // A dot or an empty value leaves the group at 0, which means no group and gives no message.
    if (value != "." && !value.empty() && !readdisorderpart(value, group)) {
      fechybne(-1.f, -1.f, rowplace(c, label) + ": disorder group \"" + value.substr(0, 12) + "\" of " + label + " not read",
               "a whole number within " + std::to_string(MaxDisorderPart) + " is expected; the site is in no group", 0, 3);
      continue;
    }
    if (group == 0) continue;
    for (int i = 1; i <= cm4.NAtInd; ++i)
      if (eqigcase(usedpart(cm4.Atom(i)), label.substr(0, 8))) {
        // The name is stored as the model spells it, found without regard to case. A label that
        // matches no atom of the model adds nothing.
        parts.emplace_back(std::string(usedpart(cm4.Atom(i))), group);
        break;
      }
  }
  return parts;
}

// What the import took: the sites and the wavelength, with where the wavelength came from.
void importsummary(const CifImport& c) {
  char lambda[32];
  std::snprintf(lambda, sizeof lambda, "%.5f", static_cast<double>(c.wavelength));
  infow.NInfo = 2;
  infow.TextInfo(1) = tofield(std::to_string(cm4.NAtInd) + " atoms imported from " + c.file, 75);
  // An empty wavelengthfrom stands for the wavelength item of the CIF itself; otherwise the text
  // names the other source.
  infow.TextInfo(2) = tofield("wavelength " + std::string(lambda) + " A" +
                                  (c.wavelengthfrom.empty() ? std::string(" (_diffrn_radiation_wavelength)")
                                                            : " (" + c.wavelengthfrom + ")"),
                              75);
  // The time limit is set for this message alone and put back to 0, so that it does not carry over
  // to later dialogs.
  grc.EventTimeOut = 10000;
  feinfoout(-1.f, -1.f, "INFORMATION");
  grc.EventTimeOut = 0;
}

}  // namespace

void readcif(int code) {
  const std::string stem = structurebase();
  const int errflag = units.ErrFlag;
  // Refusing to overwrite returns before anything has been changed.
  if (structureexists(stem) &&
      !feyesno(-1.f, -1.f, "The structure \"" + stem + "\" already exists, rewrite it?", 0))
    return;
  CifImport c;
  c.code = code;
  c.file = stem + ".cif";
  if (code == 0) {
    std::string chosen = tofield(c.file, 256);
    int ich = 0;
    fefilemanager("Select input CIF file", chosen, "*.cif", 0, 1, ich);
    if (ich != 0 || idel(chosen) == 0) return;
    c.file = std::string(usedpart(chosen));
  }
  // Clearing the flag lets the tests below see failures of this import alone. The earlier value is
  // put back when the user cancels the choice of block.
  units.ErrFlag = 0;
  std::vector<std::string> lines;
  if (!readlines(c.file, lines)) return;
  nacticifkeys(cifkeys.names(), cifkeys.flags(), 0, CifKeyLen);
  if (units.ErrFlag != 0) return;
  CifAliases aliases;
  nacticifaliases(aliases);
  if (units.ErrFlag != 0) return;
  // Zero stays in force for the other codes and for a file without any block: the copy then starts
  // at the first line.
  int start = 0;
  if (code == 0) {
    start = chooseblock(lines, aliases);
    if (start == -1) {
      units.ErrFlag = errflag;
      return;
    }
    if (start == -2) return c.error("no data block of " + c.file + " holds a cell", "\"_cell_length\" items are missing");
  }

  StructureBackup kept;
  // This has to come before the two resets, since what is kept here is what restore brings back.
  kept.keep(stem);
  setbasicm40(1);
  setbasicm50();

  // The scratch copy: the block's records, old names rewritten.
  std::string scratch = "cif";
  int len = 0;
  createtmpfile(scratch, len, 0);
  scratch = std::string(usedpart(scratch));
  fetmpfilesadd(scratch);
  const int su = nextlogicnumber();
  openfile(su, scratch, "formatted", "unknown");
  bool ok = units.ErrFlag == 0;
  if (ok) {
    // The readers work on the block's copy as written, held in memory with its index.
    std::vector<std::string> copy;
    // The copy ends before the next "data_" record or at the end of the file. Records are
    // rewritten one for one, which keeps line numbers computed from firstline in step with the
    // file.
    for (std::size_t l = static_cast<std::size_t>(start); l < lines.size() && !startsdata(lines[l]); ++l) {
      copy.push_back(std::string(usedpart(rewriteoldname(aliases, lines[l]))));
      unitwriterecord(su, copy.back());
    }
    unitclose(su);
    c.block.load(copy);
    c.firstline = start;
  }
  if (ok && code == 2) {
    c.bibunit = nextlogicnumber();
    openfile(c.bibunit, stem + ".bib", "formatted", "unknown");
    if (units.ErrFlag != 0) {
      closeifopened(c.bibunit);
      // Zero marks that no bibliography is open; the closing step after the import tests for it.
      c.bibunit = 0;
      ok = false;
    } else {
      bibheader(c);
    }
  }
  // The order matters: the sites are read after the basic data succeeded, and neither is tried
  // when the scratch copy or the bibliography could not be opened.
  ok = ok && cifbasicdata(c) && cifatomsites(c);
  if (c.bibunit != 0) closeifopened(c.bibunit);
  // After a good copy the unit is closed already; this call covers the path on which opening
  // failed.
  closeifopened(su);
  std::remove(scratch.c_str());
  fetmpfilesclear(scratch);
  if (!ok) {
    units.ErrFlag = 1;
    kept.restore();
    return;
  }
  // The disorder groups of the sites, or none: a table left by an earlier import goes.
  if (!writedisorderparts(stem, disordergroups(c)))
    fechybne(-1.f, -1.f, "the disorder parts of " + stem + " could not be written", "", 0, 3);
  units.ErrFlag = 0;
  if (code != 2) importsummary(c);
  if (units.ExistM(4) != 0 || units.ExistM(7) != 0) {
    infow.NInfo = 2;
    infow.TextInfo(1) = tofield("Please note possible inconsistency between", 75);
    infow.TextInfo(2) = tofield("imported structure and old reflection files.", 75);
    grc.EventTimeOut = 10000;
    feinfoout(-1.f, -1.f, "WARNING");
    grc.EventTimeOut = 0;
  }
  closeifopened(91);
  closeifopened(95);
  // The model starts on the scale of the reflections it comes to.
  if (code == 0 && units.ExistM(4) != 0) importstartscale();
  // Whatever the scale step left in the flag is cleared, so the caller sees a successful import.
  units.ErrFlag = 0;
}

}  // namespace vorn
