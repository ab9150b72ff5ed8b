/*
 * Runs one indexing session, from gathering peaks to trying lattices on them. The peaks come from
 * a KUMA table, a .p4p file or the structure's own reflections and are held in drpeaks, which the
 * later steps share. drkumaindex then alternates between the selection dialog and the trials for
 * as long as the trials ask for a new selection. With the structure as source, the reflections can
 * instead be written to a .tab file, which ends the tool without any indexing.
 */
#include "diffractometer/drkumaindex.h"

#include <cmath>
#include <vector>

#include "crystal/const.h"
#include "crystal/scattering/reflindices.h"
#include "diffractometer/drkumaindexlimits.h"
#include "diffractometer/drkumaindexselect.h"
#include "diffractometer/drkumaindexwindow.h"
#include "diffractometer/drkumatableread.h"
#include "diffractometer/drp4pread.h"
#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/ormat.h"
#include "platform/files/createtmpfile.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "platform/files/writelinesfile.h"
#include "toolkit/files/fefilemanager.h"

namespace vorn {

// The settings outlive a call: drkumaindex resets the state below but leaves these as the user
// last set them.
Drkumaindexopt drkumaindexopt;
void resetdrkumaindexopt() { drkumaindexopt = Drkumaindexopt(); }
Drkumaindexstate drkumaindexstate;
void resetdrkumaindexstate() { drkumaindexstate = Drkumaindexstate(); }

namespace {

constexpr int TableUnit = 71, M95 = 95, M91 = 91;

// A reflection of the structure: indices, I and sigma(I); false at the end of the file.
struct Reflection {
  // Six indices because the .m95 reader and fromindsinthl work with six; for a .m91 record the
  // last three stay 0.
  int ih[6];
  float ri, rs;
};

// Reads the next record into r. With skip set the record was read but must not be used, so the
// caller goes on; a false return ends the reading, whether through the end of the file or an
// error.
bool nextreflection(bool m95, Reflection& r, bool& skip) {
  skip = false;
  if (m95) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(M95, iend, ierr);
    if (iend != 0 || ierr != 0) return false;
    for (int k = 0; k < 6; k++) r.ih[k] = m95refl.Ih95(k + 1);
    r.ri = m95refl.Ri95;
    r.rs = m95refl.Rs95;
    skip = m95refl.RefNo95 < 0 || m95refl.Flag95(1) < 0;
    return true;
  }
  for (int& v : r.ih) v = 0;
  if (unitread(M91, formc.FormatRefl, {recarrin(r.ih, 3), r.ri, r.rs}) != RecOk) return false;
  // A first index above 900 closes the list in a .m91 file, so that record is not a reflection.
  return r.ih[0] <= 900;
}

// The Cartesian reciprocal vector of the indices: h . OrthoMatInv.
void cartesian(const int* ih, float* x) {
  const int kp = metrics.KPhase;
  for (int j = 1; j <= 3; j++) {
    double s = 0.;
    for (int i = 1; i <= 3; i++) s += double(ih[i - 1]) * metrics.OrthoMatInv(i, j, 1, kp);
    x[j - 1] = static_cast<float>(s);
  }
  x[3] = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
}

// The limits of the structure's reflections: I/sig(I), sin(theta)/lambda.
bool passes(const Reflection& r) {
  const Drpeaks& p = drpeaks;
  // A reflection without a positive sigma gets 1e30 if its intensity is positive, otherwise 0.
  // With the starting limits 6 and 10000 the first lies above the range and the second below it,
  // so both are left out.
  const float ratio = r.rs > 0.f ? r.ri / r.rs : (r.ri > 0.f ? 1e30f : 0.f);
  if (ratio < p.LimLow || ratio > p.LimHigh) return false;
  int ih[6];
  float h[3], s = 0.f, sq = 0.f;
  for (int k = 0; k < 6; k++) ih[k] = r.ih[k];
  fromindsinthl(ih, h, s, sq, 1, 0);
  return s >= p.SinThLMin && s <= p.SinThLMax;
}

// Opens the list and, for .m95, places it before its first reflection. ErrFlag is cleared again
// after a failed opening, so the failure is passed on by the return value alone.
bool openreflections(bool m95) {
  const std::string base = structurebase();
  units.ErrFlag = 0;
  openfile(m95 ? M95 : M91, base + (m95 ? ".m95" : ".m91"), "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return false;
  }
  if (m95) {
    int ich = 0;
    prvnim95(ich);
    if (ich != 0) {
      closeifopened(M95);
      return false;
    }
  }
  return true;
}

// 0 the peaks are held, 1 the tool ends (also after the export).
int readreflections() {
  Drpeaks& p = drpeaks;
  if (units.ExistM(3) == 0 || (units.ExistM(7) == 0 && units.ExistM(4) == 0)) {
    fechybne(-1.f, -1.f, "the basic files necessary for don't exist", "", 0, 2);
    return 1;
  }
  // The .m95 file is preferred whenever it exists; .m91 serves only without it.
  const bool m95 = units.ExistM(7) != 0;
  // Set before the loop, so a second pass through the dialog shows the values the user typed last,
  // not these.
  p.LimLow = 6.f;
  p.LimHigh = 10000.f;
  for (;;) {
    bool indexing = true;
    int ich = 0;
    drkumaindexlimits(0, p.SinThLMin, p.SinThLMax, p.LimLow, p.LimHigh, indexing, ich);
    if (ich != 0) return 1;
    if (!openreflections(m95)) return 1;
    // Each pass starts from an empty list, since the limits may have changed after an overflow.
    p.NPeak = 0;
    std::vector<std::string> exported;
    bool full = false;
    Reflection r{};
    for (bool skip = false; nextreflection(m95, r, skip);) {
      if (skip || !passes(r)) continue;
      float x[4];
      cartesian(r.ih, x);
      if (!indexing) {
        float lx[4];
        // The table holds vectors multiplied by the wavelength, the reverse of the division made
        // in drkumaimportub. Exported reflections bypass the duplicate check and the limit on the
        // number of peaks.
        for (int k = 0; k < 4; k++) lx[k] = KumaLambda * x[k];
        exported.push_back(kumapeakwrite(lx, static_cast<int>(std::lround(r.ri)), 0));
        continue;
      }
      // A reflection and its opposite describe the same lattice direction, so only the first is
      // kept: after (1,2,3) both another (1,2,3) and (-1,-2,-3) are dropped. The tolerance allows
      // for indices held as floats.
      bool dup = false;
      for (int i = 1; i <= p.NPeak && !dup; i++) {
        bool same = true, opposite = true;
        for (int k = 0; k < 3; k++) {
          same = same && std::fabs(p.PeakHkl(k + 1, i) - r.ih[k]) <= 0.001f;
          opposite = opposite && std::fabs(p.PeakHkl(k + 1, i) + r.ih[k]) <= 0.001f;
        }
        dup = same || opposite;
      }
      if (dup) continue;
      const float hkl[3] = {float(r.ih[0]), float(r.ih[1]), float(r.ih[2])};
      const float x4[4] = {x[0], x[1], x[2], 0.f};
      // A refused peak means that the list is full; reading stops and the limits are asked for
      // again.
      if (!drpeakadd(x4, static_cast<int>(r.ri), hkl)) {
        full = true;
        break;
      }
    }
    closeifopened(M95);
    closeifopened(M91);
    if (!indexing) {
      std::vector<std::string> out;
      // The layout follows the order in which drkumaimportub reads: the count, that many peaks,
      // then the matrix rows, which are zero here as no matrix is known.
      out.push_back(std::to_string(exported.size()));
      out.insert(out.end(), exported.begin(), exported.end());
      const float zero[3] = {0.f, 0.f, 0.f};
      for (int k = 0; k < 12; k++) out.push_back(kumarowwrite(zero));
      std::string last;
      recwrite("(2i10)", {0, 1}, last);
      out.push_back(last);
      const std::string name = structurebase() + ".tab";
      if (!writelinesfile(name, out)) fechybne(-1.f, -1.f, "the peak table cannot be written", name, 0, 2);
      return 1;
    }
    if (!full) break;
    fechybne(-1.f, -1.f, "the maximal number of " + std::to_string(MaxPeaks) + " reflections exceeded",
             "Please change the limits", 0, 2);
  }
  // Reflections bring no matrix of their own, so the "UB as read in" button stays disabled.
  p.TableUB.fill(0.f);
  p.HaveTableUB = 0;
  return 0;
}

// The peaks of the chosen source; 0 held, 1 the tool ends.
int readpeaks(int source) {
  if (source == 0) return readreflections();
  std::string name;
  int ich = 0;
  if (source == 1) fefilemanager("Select peak table file", name, "*.ta*", 0, 1, ich);
  else fefilemanager("Select p4p file", name, "*.p4p", 0, 1, ich);
  if (ich != 0 || usedpart(name).empty()) return 1;
  units.ErrFlag = 0;
  openfile(TableUnit, usedpart(name), "formatted", "old");
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return 1;
  }
  const int r = source == 1 ? drkumatableread(TableUnit) : drp4pread(TableUnit);
  units.ErrFlag = 0;
  closeifopened(TableUnit);
  return r;
}

}  // namespace

void drkumaindex(int source) {
  Drpeaks& p = drpeaks;
  resetdrkumaindexstate();
  // Set before reading, because readreflections clears it when the peaks come from the structure.
  p.HaveTableUB = 1;
  p.NPeak = 0;
  // Peaks are indexed in three dimensions, whatever the dimension of the structure was; NDimQ is
  // the square of NDim.
  modul.NDim = 3;
  modul.NDimI = 0;
  modul.NDimQ = 9;
  if (readpeaks(source) == 0) {
    drpeakderived();
    std::string work = "vsvf";
    int len = 0;
    createtmpfile(work, len, 0);
    drkumaindexstate.WorkFile = work;
    fetmpfilesadd(work);
    for (;;) {
      if (drkumaindexselect() != 0) break;
      // Result 2 asks for a new selection; any other result leaves the loop.
      if (drkumaindextrials() != 2) break;
    }
  }
  // Reached on each way out, also when no peaks were read, so the table unit and the copied file
  // do not stay behind.
  closeifopened(TableUnit);
  const std::string copy(usedpart(units.M50CopyName));
  if (!copy.empty()) deletefile(copy);
}

}  // namespace vorn
