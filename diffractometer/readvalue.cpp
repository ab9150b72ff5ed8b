/*
 * Fills the shared reflection list from one of two files chosen by ValueKind: kind 1 takes
 * corrected intensities from .m95, the other kinds derive a value from the Fo, Fc and sigma of
 * .m83. Accepted reflections go through layerlistput, which also caps their number. The largest
 * and smallest magnitudes are followed during the loop and give the starting limits for spot sizes
 * and colours. Counts and limits are set even when the reading was broken off.
 */
#include "diffractometer/readvalue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/model/scal.h"
#include "datred/reflfile/m95progress.h"
#include "datred/reflfile/preces.h"
#include "diffractometer/layerlist.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "platform/files/existfile.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/indexpack.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/files/structurenames.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

namespace {

constexpr int M95 = 95, M83 = 83;

// Keeps the number of indices between three and the six places of LayerRefl::ih, so the index
// loops cannot run past the arrays.
int ndim() { return std::clamp(modul.NDim, 3, 6); }

// One record of .m83 as the refinement writes it: NDim indices of four columns, then Fo, Fc
// and sig(Fo) in whatever fixed or exponent form the run chose; false at the end of the list.
bool m83record(int* ih, float& fo, float& fc, float& sig) {
  std::string line;
  if (unitreadrecord(M83, line) != UnitOk) return false;
  const int n = ndim();
  const std::string f = "(" + std::to_string(n) + "i4)";
  // Unreadable indices end the list in the same way as the end of the file; the caller does not
  // treat this as a break.
  if (recread(f, line, {recarrin(ih, n)}) != RecOk) return false;
  // The indices take four columns each, so with four of them the free-form numbers begin after
  // column 16.
  const std::string rest = line.size() > std::size_t(4 * n) ? line.substr(std::size_t(4 * n)) : "";
  return recreadlist(rest, {fo, fc, sig}) == RecOk;
}

// A progress step of the .m83 loop; false after a confirmed break.
bool step(int& count) {
  int button = 0;
  feflowchartevent(count, button);
  // The button stays 0 unless the progress window reports a press. Whether the user then confirmed
  // the break shows only in ErrFlag.
  if (button == 0) return true;
  febudebreak();
  return units.ErrFlag == 0;
}

}  // namespace

std::string layerfile(const char* extension) {
  return structurebase() + extension;
}

void readvalue(int& ok) {
  Preces& p = preces;
  ok = 1;
  // Equivalents made from the previous list no longer apply; readviewdefinition tests this flag to
  // decide whether to generate them again.
  p.EquivalentsMade = 0;
  p.ValueMax = 0.f;
  float least = 50000.f;
  const int kind = static_cast<int>(p.ValueKind);
  const int n = ndim();
  int total = 0;
  if (kind == 1) {
    iom94(0);
    if (units.ErrFlag != 0) {
      ok = 0;
      return;
    }
    openfile(M95, layerfile(".m95"), "formatted", "old");
    if (units.ErrFlag != 0) {
      ok = 0;
      return;
    }
    int ich = 0;
    prvnim95(ich);
    if (ich != 0) {
      unitclose(M95);
      return;
    }
    total = m94info.nref95;
    // The step is half a percent of the total but at least 10: 20000 reflections give 100, 1000
    // give 10.
    feflowchartopen(-1.f, -1.f, std::max(10, static_cast<int>(std::lround(0.005 * total))), total,
                    "Reading reflections from M95", "", "");
  } else {
    const std::string m83 = layerfile(".m83");
    if (!existfile(m83)) {
      fechybne(-1.f, -1.f, "The M83 file does not exist (" + fileplace(m83) + ").", "Create it with RODIVA first.", 0, 2);
      ok = 0;
      return;
    }
    openfile(M83, m83, "formatted", "old");
    if (units.ErrFlag != 0) {
      ok = 0;
      return;
    }
    total = comsg.NRefPass;
    feflowchartopen(-1.f, -1.f, std::max(10, static_cast<int>(std::lround(0.005 * total))), total,
                    "Reading reflections from M83", "", "");
  }
  int nrefl = 0, count = 0;
  bool broken = false;
  for (;;) {
    int ih[6] = {0, 0, 0, 0, 0, 0};
    LayerRefl r;
    if (kind == 1) {
      const M95Step s = m95progressstep(M95, count);
      if (s == M95Step::End) break;
      if (s != M95Step::Record) {
        broken = true;
        break;
      }
      if (m95refl.RefNo95 < 1) continue;
      for (int i = 0; i < n; ++i) ih[i] = m95refl.Ih95(i + 1);
      // One factor scales both the intensity and its sigma, so their ratio is unchanged.
      const float c = m95refl.CorrLp95 * m95refl.CorrAbs95;
      r.value = m95refl.Ri95 * c;
      r.sigma = m95refl.Rs95 * c;
      // The data-collection indices in the structure's cell.
      indtr(ih, m94info.trmat.data(), r.ih.data(), n);
      if (r.ih[0] > 900) continue;
    } else {
      float fo = 0.f, fc = 0.f, sig = 0.f;
      if (!m83record(ih, fo, fc, sig)) break;
      if (!step(count)) {
        broken = true;
        break;
      }
      std::copy(ih, ih + n, r.ih.begin());
      switch (kind) {
        case 2: r.value = fo; r.sigma = sig; break;
        case 3: r.value = fc; r.sigma = sig; break;
        // Differences get a made-up sigma of a quarter of their magnitude, so a non-zero one
        // counts as four sigmas. Fo 110, Fc 100 and sigma 5 give the value 2 and sigma 0.5 here,
        // and 10 percent with sigma 2.5 in the default case. The conditions keep the divisor
        // positive, and a reflection that fails them gets 0.
        case 4: r.value = sig > 0.f ? (fo - fc) / sig : 0.f; r.sigma = std::fabs(r.value) / 4.f; break;
        default: r.value = fc > sig ? 100.f * (fo - fc) / fc : 0.f; r.sigma = std::fabs(r.value) / 4.f; break;
      }
    }
    // A full list stops the reading but is not a break: what was loaded stays and the progress
    // window is still removed below.
    if (!layerlistput(nrefl + 1, r)) break;
    ++nrefl;
    const float a = std::fabs(r.value);
    // Magnitudes are compared because the difference kinds can be negative.
    p.ValueMax = std::max(p.ValueMax, a);
    if (a > 0.0005f) least = std::min(least, a);
  }
  // A break or an unreadable record has removed the progress window already.
  if (!broken) feflowchartremove();
  p.NRefl = p.NReflEq = nrefl;
  // layerlistput only enlarges the list, so places left from a longer earlier one are cut off
  // here.
  layerlist.refl.resize(std::size_t(nrefl));
  // The limits lie a tenth of the range inside its ends: magnitudes from 10 to 1010 give 110 and
  // 910. Sizes and colours start with the same pair.
  p.SizeLow = p.ColourLow = static_cast<int>(least + (p.ValueMax - least) / 10.f);
  p.SizeHigh = p.ColourHigh = static_cast<int>(p.ValueMax - (p.ValueMax - least) / 10.f);
  unitclose(M95);
  unitclose(M83);
  if (broken) units.ErrFlag = 1;
}

}  // namespace vorn
