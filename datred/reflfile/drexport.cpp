/*
 * Converts a reflection list into a fixed-format text file. choose settles the source, the names
 * and the number of indices; drexport then pulls records through next and passes the accepted ones
 * to writerecord. An intensity too large for its column restarts the whole pass with a ten times
 * smaller scale, so one scale holds for the complete file. Errors are reported to the caller
 * through units.ErrFlag.
 */
#include "datred/reflfile/drexport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "datred/reflfile/m95progress.h"
#include "datred/reflfile/reflrecord.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/baskeys.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/questions/feselectonepossibility.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

constexpr int In = 95, Out = 90;

// M91 records come from readreflrecord and need no transformation here; the other two sources are
// read into m95refl, and M95 alone gets the Lp and absorption corrections.
enum class Source { M95, M91, M96 };

struct Export {
  int mode = 0;
  Source source = Source::M95;
  std::string input, output, text;
  int total = 0;
  bool mainonly = false;
  int nind = 3;
  float scale = 0.1f;
  int written = 0;
  // decided is set by the first record that passes the filters of next, which fixes for the whole
  // pass whether the lines carry direction cosines.
  bool cosines = false, decided = false;
};

bool exists(const std::string& name) { return existfile(name); }

// "File "name" already exists" and the question; true to write over it.
bool rewrite(const std::string& name) {
  infow.TextInfo(1) = tofield("File \"" + name + "\" already exists", 75);
  infow.NInfo = 1;
  return feyesnoheader(-1.f, -1.f, "Do you want to rewrite it?", 0);
}

// Name and source as the caller and the user choose them; false when the export ends.
bool choose(Export& e, std::string_view name) {
  const std::string b = structurebase();
  const int ndim = modul.NDim;
  e.nind = ndim;
  if (e.mode == 1) {
    e.source = Source::M96;
    e.input = b + ".m96";
    e.output = b + ".psi";
    e.text = "Exporting \"psi\" file for X-shape";
    e.total = m94info.nref96;
    e.mainonly = true;
    e.nind = 3;
    return !exists(e.output) || rewrite(e.output);
  }
  const std::string given(usedpart(name));
  e.output = (given.find_first_not_of(' ') == std::string::npos ? b : given) + ".hkl";
  e.input = b + ".m95";
  e.text = "Exporting reflections for SHELX";
  if (e.mode == 0) {
    e.total = m94info.nref95;
    // Asks again until the user picks a new name, agrees to overwrite or cancels.
    for (;;) {
      std::string chosen = tofield(e.output, 256);
      int ich = 0;
      fefilemanager("Select output SHELX reflection file", chosen, "*.hkl", 0, 1, ich);
      if (ich != 0) return false;
      e.output = std::string(usedpart(chosen));
      if (e.output.empty()) return false;
      if (!exists(e.output) || rewrite(e.output)) break;
    }
    // A structure without modulation has no satellites, so the question is skipped.
    e.mainonly = modul.NDimI <= 0 || feyesno(-1.f, -1.f, "Do you want to export only main reflections?", 1);
    if (e.mainonly) e.nind = 3;
    return true;
  }
  // The SHELX export's own file: one there is replaced only when the question allows it (in a
  // batch run the user's file, not written by the run, stays unless a record names it).
  if (exists(e.output) &&
      !feyesno(-1.f, -1.f, "The file \"" + e.output + "\" already exists, rewrite it?", baskeys.GraphicsOn ? 0 : 1)) {
    fechybne(-1.f, -1.f, "the file \"" + e.output + "\" was kept, no reflections were exported", "", 0, 3);
    return false;
  }
  // Reached with mode -1. Without file 7 the .m91 list is the remaining source; otherwise the user
  // chooses, and answer 2 is the second text.
  if (units.ExistM(7) == 0) {
    e.source = Source::M91;
  } else {
    infow.TextInfo(1) = tofield("export from reflection file M9%5", 75);
    infow.TextInfo(2) = tofield("export from reflection file M9%1", 75);
    infow.NInfo = 2;
    if (feselectonepossibility(-1.f, -1.f, 0, 1) == 2) {
      e.source = Source::M91;
    } else {
      // Called before the total is taken from m94info; an error it raises ends the export.
      iom94(0);
      if (units.ErrFlag != 0) return false;
      e.total = m94info.nref95;
    }
  }
  if (e.source == Source::M91) {
    e.input = b + ".m91";
    // The number of .m91 records is not known in advance, so the progress step falls back to its
    // minimum of 10.
    e.total = 0;
  }
  return true;
}

enum class Record { Write, Skip, End, Failed, Restart };

bool writerecord(Export& e, const int* ih, float ri, float rs, const float* c) {
  std::string line;
  const std::string f = "(" + std::to_string(e.nind) + "i4,2f8.2,i4,6f8.5)";
  int code;
  if (e.cosines) {
    // The two direction vectors are interleaved axis by axis, the first one negated: c = 0.1, 0.2,
    // 0.3, 0.4, 0.5, 0.6 is written as -0.1, 0.4, -0.2, 0.5, -0.3, 0.6.
    const float d[6] = {-c[0], c[3], -c[1], c[4], -c[2], c[5]};
    code = recwrite(f, {recarr(ih, e.nind), ri, rs, 1, recarr(d, 6)}, line);
  } else {
    code = recwrite(f, {recarr(ih, e.nind), ri, rs, 1}, line);
  }
  return code == RecOk && unitwriterecord(Out, line) == UnitOk;
}

// One record of the input, scaled and transformed.
Record next(Export& e, int& count, int* ih, float& ri, float& rs, float* c) {
  const int ndim = modul.NDim;
  std::fill(c, c + 6, 0.f);
  if (e.source == Source::M91) {
    ReflRecord r;
    const int code = readreflrecord(In, r);
    if (code == ReflEnd) return Record::End;
    if (code != ReflRead) {
      feflowchartremove();
      fereaderror(In);
      units.ErrFlag = 1;
      return Record::Failed;
    }
    std::copy(r.ih, r.ih + ndim, ih);
    ri = r.ri * e.scale;
    rs = r.rs * e.scale;
    int button = 0;
    feflowchartevent(count, button);
    // A press stops the export only if febudebreak leaves the error flag set.
    if (button != 0) {
      febudebreak();
      if (units.ErrFlag != 0) return Record::Failed;
    }
  } else {
    const M95Step step = m95progressstep(In, count);
    if (step == M95Step::End) return Record::End;
    if (step != M95Step::Record) return Record::Failed;
    const M95refl& m = m95refl;
    if (m.RefNo95 <= 0) return Record::Skip;
    // Strictly more than 10 sigma: 100 with sigma 10 is left out, 101 is kept.
    if (e.source == Source::M96 && m.Ri95 <= 10.f * m.Rs95) return Record::Skip;
    if (m.Flag95(1) < 0) return Record::Skip;
    indtr(m.Ih95.data(), m94info.trmat.data(), ih, ndim);
    if (ih[0] == 999) return Record::Skip;
    // With scale 0.1, Lp 0.5 and absorption 1.2 an intensity of 1000 becomes 60; sigma gets the
    // same factor, so their ratio is unchanged.
    const float s = e.source == Source::M95 ? e.scale * m.CorrLp95 * m.CorrAbs95 : e.scale;
    ri = m.Ri95 * s;
    rs = m.Rs95 * s;
    // The first three values are column 1 of DirCos95, the last three column 2: i = 4 takes
    // element (2,2).
    for (int i = 0; i < 6; i++) c[i] = m.DirCos95(i % 3 + 1, i / 3 + 1);
    if (!e.decided) {
      e.cosines = std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2]) > 0.001f;
      e.decided = true;
    }
  }
  // 99999.99 is the largest value an f8.2 column holds. A raw 2000000 gives 200000 at scale 0.1
  // and asks for a restart; at 0.01 it fits as 20000.
  if (ri > 99999.99f) return Record::Restart;
  // Any nonzero index beyond the third marks a satellite.
  if (e.mainonly)
    for (int i = 3; i < ndim; i++)
      if (ih[i] != 0) return Record::Skip;
  return Record::Write;
}

// Common exit for failures inside the pass: both units are closed and the partial copy is deleted,
// while a file under the final name is untouched.
void failed(const std::string& copy) {
  feflowchartremove();
  closeifopened(In);
  unitclose(Out, true);
  deletefile(copy);
  units.ErrFlag = 1;
}

}  // namespace

void drexport(int mode, std::string_view name) {
  Export e;
  e.mode = mode;
  // Cleared first, because the flag is tested after each openfile to see whether that call failed.
  units.ErrFlag = 0;
  if (!choose(e, name)) {
    units.ErrFlag = 1;
    return;
  }
  const std::string copy = e.output + ".tmp";
  openfile(In, e.input, "formatted", "old");
  if (units.ErrFlag != 0) return;
  openfile(Out, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    closeifopened(In);
    return;
  }
  e.scale = 0.1f;
  for (;;) {
    // Repeated on every pass, since a restart has rewound the input to its beginning.
    if (e.source != Source::M91) {
      int ich = 0;
      prvnim95(ich);
      if (ich != 0) return failed(copy);
    }
    // Half a per cent of the total, at least 10: 10000 records give 50, 500 give 10.
    const int step = std::max(static_cast<int>(std::lround(0.005 * e.total)), 10);
    feflowchartopen(-1.f, -1.f, step, e.total, e.text, " ", " ");
    e.written = 0;
    e.decided = e.cosines = false;
    int count = 0;
    bool restart = false;
    for (;;) {
      int ih[6] = {};
      float ri = 0.f, rs = 0.f, c[6];
      const Record r = next(e, count, ih, ri, rs, c);
      if (r == Record::End) break;
      if (r == Record::Failed) return failed(copy);
      if (r == Record::Skip) continue;
      if (r == Record::Restart) {
        restart = true;
        break;
      }
      if (!writerecord(e, ih, ri, rs, c)) {
        fechybne(-1.f, -1.f, "the file \"" + e.output + "\" cannot be written", "", 0, 2);
        return failed(copy);
      }
      e.written++;
    }
    if (!restart) break;
    // Both files start over, so records already written at the old scale are replaced; the count
    // and the cosine decision are reset at the top of the loop.
    unitrewind(In);
    unitrewind(Out);
    feflowchartremove();
    e.scale *= 0.1f;
  }
  // A record with zero indices marks the end of the reflection list in the SHELX format.
  const int zero[6] = {};
  std::string line;
  recwrite("(" + std::to_string(e.nind) + "i4,2f8.2,i4)", {recarr(zero, e.nind), 0.f, 0.f, 0}, line);
  const bool ended = unitwriterecord(Out, line) == UnitOk;
  feflowchartremove();
  closeifopened(In);
  unitclose(Out);
  // The copy is renamed after its unit is closed and only if the end record was written.
  if (!ended || std::rename(copy.c_str(), e.output.c_str()) != 0) {
    deletefile(copy);
    fechybne(-1.f, -1.f, "the file \"" + e.output + "\" cannot be written", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  if (e.mode == 1) {
    char b[16];
    std::snprintf(b, sizeof b, "%5d", e.written);
    infow.TextInfo(1) = tofield(std::string("\"psi\" file contains") + b + " reflections", 75);
    infow.NInfo = 1;
    feinfoout(-1.f, -1.f, "INFORMATION");
  }
}

}  // namespace vorn
