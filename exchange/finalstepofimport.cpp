/*
 * Turns a SHELX-layout reflection file into .m95 records and a first .m91, and completes an import
 * by writing .m40, .m50 and .m94. shelxreflections chooses between converting the file, using the
 * structure's old .m91 or .m95, and going on without reflections, and hands that choice to
 * finalstepofimport as its mode. Reflections are written by importm95constants,
 * putimportedreflection and endimportedreflections, in that order, with units 91 and 95 open. The
 * backup kept and its flag haveKept are shared by the steps that save and restore the structure's
 * files. File errors travel in units.ErrFlag.
 */
#include "exchange/finalstepofimport.h"

#include <cmath>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/const.h"
#include "crystal/scattering/formula.h"
#include "crystal/scattering/reflindices.h"
#include "datred/reflfile/exportm91.h"
#include "dist/disorderparts.h"
#include "exchange/importlimits.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/meze.h"
#include "files/m50/setbasic.h"
#include "files/records/structurebackup.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/fetxout.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

void info(std::initializer_list<const char*> lines) {
  // The count restarts at 0, so these lines replace those of the previous message.
  infow.NInfo = 0;
  for (const char* l : lines) infow.TextInfo(++infow.NInfo) = tofield(l, 75);
}

// sigma below 0.1: from the intensity, at least 0.1.
void sigmafloor(float& ri, float& rs) {
  // An s.u. of 0.1 or more is left alone. An intensity of 400 with s.u. 0.05 gets 20, its square
  // root, and 0.0025 gets 0.1. An intensity of 0 or less is itself changed: both numbers become
  // 0.1.
  if (rs >= 0.1f) return;
  if (ri <= 0.f) {
    ri = rs = 0.1f;
  } else {
    rs = std::fmax(std::sqrt(ri), 0.1f);
  }
}

void closeunits() {
  for (int u : {90, 91, 95}) unitclose(u);
}

// SHELX file -> .m95 and the first .m91 (mode 0).
void converthkl(const std::string& name, const float* hklf, StrongReflections& strong) {
  units.ErrFlag = 0;
  openfile(90, name, "formatted", "old");
  // A reflection file that cannot be opened fails the import: no older .m95 stands in for it.
  if (units.ErrFlag != 0) {
    closeunits();
    units.ErrFlag = 1;
    return;
  }
  int ih[3];
  float ri = 0.f, rs = 0.f;
  // The file is read twice, because the import report at the head of .m95 holds the count and is
  // written before the first reflection. This pass runs without warnings, so a bad record is
  // reported once, by the second pass.
  int c = 0, line = 0;
  while (readshelxreflection(90, name, line, ih, ri, rs, false) && ih[0] <= 900) ++c;
  // The .m95 numbers its reflections in six digits: more fail the import before anything is written.
  if (c > MaxM95Reflections) {
    fechybne(-1.f, -1.f, "the reflection file " + name + " holds " + std::to_string(c) + " reflections,",
             "more than the " + std::to_string(MaxM95Reflections) + " the .m95 file can number: nothing is imported",
             0, 2);
    closeunits();
    units.ErrFlag = 1;
    return;
  }
  openfile(91, structurebase() + ".m91", "formatted", "unknown");
  if (units.ErrFlag == 0) openfile(95, structurebase() + ".m95", "formatted", "unknown");
  if (units.ErrFlag != 0) {
    closeunits();
    units.ErrFlag = 1;
    return;
  }
  unitwriterecord(95, "import_report_begin");
  unitwriterecord(95, name);
  unitwrite(95, "(5i5,l5,3i5,3f8.3,f10.5)", {3, 3, 1, 1, 0, false, 1, 1, 1, 0.01f, 0.01f, 0.01f, 10.f});
  for (int i = 0; i < 3; ++i) {
    // One row of the unit matrix for each i; only the first three elements are written.
    float row[6] = {0.f, 0.f, 0.f};
    row[i] = 1.f;
    unitwrite(95, "(6f10.6)", {recarr(row, 3)});
  }
  unitwriterecord(95, "(3i4,2f8.2,i4,6f8.5)");
  unitwrite(95, "(i10)", {c});
  unitwriterecord(95, "import_report_end");
  importm95constants();
  fetxout(-1.f, -1.f, importprogress(c));
  unitclose(90);
  // Opening the file again goes back to its first record, and line restarts with it so that an
  // error message names the right line.
  openfile(90, name, "formatted", "old");
  int n = 0;
  line = 0;
  while (units.ErrFlag == 0 && readshelxreflection(90, name, line, ih, ri, rs, true)) {
    int hp[3];
    indtr(ih, hklf, hp, 3);
    // The test is on the transformed index. A skipped reflection gets no number, so the numbers in
    // .m95 have no gaps.
    if (hp[0] > 900) continue;
    ++n;
    if (n % 50 == 0) fetxoutcont(importprogress(n));
    // Both are scaled by 10, which keeps their ratio. The floor comes after it, so its 0.1
    // corresponds to 0.01 in the input file, and before strong.add, so the statistics and the
    // written files see the same values.
    ri *= 10.f;
    rs *= 10.f;
    sigmafloor(ri, rs);
    strong.add(hp, ri, rs);
    putimportedreflection(n, hp, ri, rs);
  }
  endimportedreflections(n);
}

// The structure's old .m91 (mode 2): its strong reflections only.
void evaluatem91(StrongReflections& strong) {
  units.ErrFlag = 0;
  openfile(90, structurebase() + ".m91", "formatted", "old");
  if (units.ErrFlag != 0) {
    // An .m91 that cannot be opened is not an error here: the flag is cleared and the import goes
    // on without strong reflections.
    units.ErrFlag = 0;
    return;
  }
  std::string rec;
  int n = 0;
  while (unitreadrecord(90, rec) == UnitOk) {
    int ih[3];
    float ri = 0.f, rs = 0.f;
    if (recread(formc.FormatRefl, rec, {recarrin(ih, 3), ri, rs}) != RecOk) break;
    // Indices above 900 are no reflections; endimportedreflections closes an .m91 with a 999.
    if (ih[0] > 900) continue;
    ++n;
    sigmafloor(ri, rs);
    strong.add(ih, ri, rs);
  }
  meze.NoOfRef = n;
  unitclose(90);
}

// haveKept is true between keepimportfiles and the step that uses up the backup. It tells
// finalstepofimport that copies from before the first write exist; taking new ones then would save
// files the import has already overwritten.
StructureBackup kept;
bool haveKept = false;

}  // namespace

// Sets the items shared by the records of one import, so it runs once before the first
// putimportedreflection. Of these, Flag95(1) and TBar95 are set again for each reflection.
void importm95constants() {
  resetm95refl();
  m95refl.Flag95(1) = m95refl.Flag95(2) = 1;
  m95refl.CorrLp95 = m95refl.CorrAbs95 = 1.f;
  m95refl.TBar95 = 0.f;
}

void putimportedreflection(int n, const int* ih, float ri, float rs, int group, float extra) {
  // The extra datum is added to the .m91 record only when positive, while TBar95 below receives it
  // in either case.
  if (extra > 0.f) unitwrite(91, formc.FormatRefl, {recarr(ih, 3), ri, rs, group, 0, 1, extra});
  else unitwrite(91, formc.FormatRefl, {recarr(ih, 3), ri, rs, group, 0, 1});
  m95refl.Flag95(1) = group;
  m95refl.TBar95 = extra;
  m95refl.RefNo95 = n;
  for (int i = 1; i <= 3; ++i) m95refl.Ih95(i) = ih[i - 1];
  m95refl.Ri95 = ri;
  m95refl.Rs95 = rs;
  // The time is made up from the number, 0.1 a reflection: reflection 25 gets 2.5, so times rise
  // in file order.
  m95refl.Time95 = 0.1f * static_cast<float>(n);
  drputreflectiontom95(95);
}

void endimportedreflections(int n) {
  fetxoutcont(importprogress(n));
  fetxoutend();
  m94info.nref95 = n;
  meze.NoOfRef = n;
  unitwriterecord(91, " 999");
}

std::string importprogress(int n) {
  std::string t;
  recwrite("(i6)", {n}, t);
  return t + " reflections already transformed";
}

// False stands for the end of the file, for the 0 0 0 record and for a bad record alike. A caller
// that must tell them apart passes warn and looks at ErrFlag afterwards.
bool readshelxreflection(int unit, const std::string& name, int& line, int* ih, float& ri, float& rs, bool warn) {
  std::string rec;
  if (unitreadrecord(unit, rec) != UnitOk) return false;
  ++line;
  const bool read = recread("(3i4,2f8.2)", rec, {recarrin(ih, 3), ri, rs}) == RecOk;
  // This comes before the length test, so a closing record with three zeros and nothing behind
  // them ends the file quietly.
  if (read && ih[0] == 0 && ih[1] == 0 && ih[2] == 0) return false;
  // The indices take columns 1 to 12 and the intensity 13 to 20, so a record of 20 characters or
  // fewer has no s.u., which a formatted read alone could take as 0.
  if (!read || idel(rec) <= 20 || !std::isfinite(ri) || !std::isfinite(rs) || std::fabs(ri) >= 1e18f ||
      std::fabs(rs) >= 1e18f) {
    if (warn) {
      fechybne(-1.f, -1.f, "the reflection file " + name + " cannot be read at line " + std::to_string(line),
               rec.substr(0, 60), 0, 2);
      units.ErrFlag = 1;
    }
    return false;
  }
  return true;
}

void keepimportfiles() {
  kept.keep(structurebase());
  haveKept = true;
}

void restoreimportfiles() {
  // The units are closed first, so that the files put back are not still open for writing.
  closeunits();
  if (haveKept) kept.restore();
  haveKept = false;
  units.ErrFlag = 1;
}

void finalstepofimport(int mode, std::string_view program) {
  // Copies taken earlier by the import are used as they are. The flag is cleared at once so that
  // the next import makes its own, while failed can still restore from kept during this call.
  if (!haveKept) keepimportfiles();
  haveKept = false;
  auto failed = [&] {
    closeunits();
    kept.restore();
    units.ErrFlag = 1;
  };
  units.ErrFlag = 0;
  setformula();
  iom40(1, 0);
  if (units.ErrFlag != 0) return failed();
  iom50(1, 0);
  if (units.ErrFlag != 0) return failed();
  setbasicm94();
  if (units.ErrFlag != 0) return failed();
  units.ExistM(1) = units.ExistM(3) = units.ExistM(6) = 1;
  // The disorder parts of an earlier model are not this one's; the SHELX import writes its own.
  writedisorderparts(structurebase(), {});
  // Mode 2 ends here with .m40, .m50 and .m94 written and .m91 left as it stands.
  if (mode == 2 || !existfile(structurebase() + ".m95")) return;
  units.ExistM(4) = units.ExistM(7) = 1;
  if (mode == 0) {
    std::string first = "Both systems " + std::string(program.substr(0, 62)) + " and VORN use a different strategy";
    infow.NInfo = 3;
    infow.TextInfo(1) = tofield(first, 75);
    infow.TextInfo(2) = tofield("how to average and handle data. Therefore now you have", 75);
    infow.TextInfo(3) = tofield("to make a final data export to Vorn2000", 75);
    feinfoout(-1.f, -1.f, "INFORMATION");
  }
  unitclose(91);
  // exportm91 works from the finished .m95, so an import that still has the unit open must have it
  // closed before the call.
  unitclose(95);
  exportm91();
}

// A .hkl file has priority. Without it, code 0 tries the old .m91 first and then the old .m95, the
// latter after a question; other codes ignore both and go on with no reflections and without a
// message.
bool shelxreflections(int code, const std::string& stem, const float* hklf) {
  const std::string name = stem + ".hkl";
  m94setformats();
  StrongReflections strong;
  int mode = 0;
  if (existfile(name)) {
    // The files this replaces come back when the import fails.
    keepimportfiles();
    converthkl(name, hklf, strong);
    closeunits();
    if (units.ErrFlag != 0) {
      kept.restore();
      // The backup is used up here, since finalstepofimport, which normally clears the flag, is
      // not reached.
      haveKept = false;
      return false;
    }
    strong.limits();
  } else {
    infow.TextInfo(1) = tofield("SHELX reflection file doesn't exist.", 75);
    if (code == 0 && existfile(structurebase() + ".m91")) {
      info({"SHELX reflection file doesn't exist.", "The old existing m91,m94 and m95 will be used",
            "with changed m50 and m40. The consistency with", "reflection files is not guaranteed!"});
      feinfoout(-1.f, -1.f, "INFORMATION");
      evaluatem91(strong);
      strong.limits();
      mode = 2;
    } else if (code == 0 && existfile(structurebase() + ".m95")) {
      info({"SHELX reflection file doesn't exist.", "The old existing m94 and m95 will be used",
            "with changed m50 and m40. The consistency", "with reflection files is not guaranteed!"});
      if (!feyesnoheader(-1.f, -1.f, "Do you want to create M91 file now?", 1)) {
        closeunits();
        return false;
      }
      mode = 1;
    } else {
      if (code == 0) {
        info({"SHELX reflection file doesn't exist.", "No reflection file present"});
        feinfoout(-1.f, -1.f, "WARNING");
      }
      // With no reflections, the count and the limits are zeroed so that values from an earlier
      // structure are not carried into the new files.
      meze.NoOfRef = 0;
      meze.SLimits.fill(0.f);
      meze.FLimits.fill(0.f);
      mode = 2;
    }
  }
  finalstepofimport(mode, "SHELX");
  closeunits();
  // finalstepofimport returns nothing, so its success is read from ErrFlag.
  return units.ErrFlag == 0;
}

}  // namespace vorn
