/*
 * Writes the average structure of a modulated one under a new name, leaving out satellite
 * reflections and waves. goto3d() filters the reflection files first, while modul.NDim still gives
 * the old number of indices, and only then lets goto3dmodel() rewrite the shared model in place.
 * The new basic data and model files are written last, from that reduced model. Both reflection
 * filters write to a temporary file that takes the final name only when everything succeeded.
 */
#include "main/goto3d.h"

#include <cmath>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/const.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/m50/meze.h"
#include "main/copyinto.h"
#include "main/outputstructure.h"
#include "main/structurecommands.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

// The reduced-reflection format with n indices.
std::string withindices(const std::string& format, int n) {
  // Replaces the digits after the first comma, so "(i3,6i4)" with n = 3 becomes "(i3,3i4)"; a
  // missing count is inserted. Without a comma, npos + 1 wraps to 0 and the format comes back
  // unchanged.
  std::string f = format;
  const std::size_t at = f.find(',');
  std::size_t end = at + 1;
  while (end < f.size() && f[end] >= '0' && f[end] <= '9') ++end;
  if (at != std::string::npos) f.replace(at + 1, end - at - 1, std::to_string(n));
  return f;
}

// Skipped means no new .m95 was written because a file could not be opened or its start could not
// be used, and goto3d() carries on. Failed stops the whole command.
enum class Step { Done, Skipped, Failed };

// base.m95 into name.m95, main reflections only with three indices; nref95 counts them.
Step mainreflections95(const std::string& base, const std::string& name) {
  iom94(0);
  iom50(0, 0);
  if (units.ErrFlag != 0) return Step::Failed;
  openfile(95, base + ".m95", "formatted", "old");
  if (units.ErrFlag != 0) {
    // Cleared because goto3d() goes on after Skipped and tests the same flag later.
    units.ErrFlag = 0;
    return Step::Skipped;
  }
  int ich = 0;
  prvnim95(ich);
  if (ich != 0) {
    unitclose(95);
    units.ErrFlag = 0;
    return Step::Skipped;
  }
  const std::string target = name + ".m95", tmp = target + ".tmp";
  openfile(92, tmp, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(95);
    units.ErrFlag = 0;
    return Step::Skipped;
  }
  m94info.nref95 = m94info.nref96 = 0;
  const int nd = modul.NDim;
  const std::string keep = formc.FormatM95;
  bool ok = true, readerror = false;
  for (;;) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(95, iend, ierr);
    if (iend != 0) break;
    if (ierr != 0) {
      readerror = true;
      break;
    }
    bool satellite = false;
    // One non-zero index beyond the third marks a satellite: with nd = 4, (1 0 2 0) stays and (1 0
    // 2 1) is dropped.
    for (int k = 4; k <= nd; ++k) satellite = satellite || m95refl.Ih95(k) != 0;
    if (satellite) continue;
    ++m94info.nref95;
    // The shared format has three indices only during this write. It is put back before the error
    // test, so the next read and every way out of the loop find the full form.
    formc.FormatM95 = withindices(keep, 3);
    drputreflectiontom95(92);
    formc.FormatM95 = keep;
    if (units.ErrFlag != 0) {
      ok = false;
      break;
    }
  }
  if (readerror) fereaderror(95);
  unitclose(95);
  // The close stands first in the condition so that unit 92 is closed even after an earlier
  // failure.
  ok = unitclose(92) == UnitOk && ok && !readerror;
  // A read error or a failed write leaves no part of the new file.
  if (!renameintoplace(tmp, target, ok)) return Step::Failed;
  return Step::Done;
}

// base.m91 into name.m91, main reflections only, ended by " 999".
bool mainreflections91(const std::string& base, const std::string& name) {
  openfile(91, base + ".m91", "formatted", "old");
  if (units.ErrFlag != 0) return false;
  const std::string target = name + ".m91", tmp = target + ".tmp";
  openfile(92, tmp, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(91);
    return false;
  }
  const int nd = modul.NDim;
  // The index count follows the old dimension, so nd = 4 gives "(4i4,2f9.1,...". Of the eight f8.4
  // fields only the first is read.
  const std::string in = "(" + std::to_string(nd) + "i4,2f9.1,3i2,8f8.4,e15.6)";
  meze.NoOfRef = 0;
  bool ok = true, readerror = false;
  for (;;) {
    int ih[6] = {0, 0, 0, 0, 0, 0}, codes[3] = {0, 0, 0};
    float ri = 0.f, rs = 0.f, r1 = 0.f;
    const int rc = unitread(91, in, {RecIn(RecKind::Int, ih, nd), ri, rs, RecIn(RecKind::Int, codes, 3), r1});
    if (rc == RecEnd) break;
    if (rc != RecOk) {
      readerror = true;
      break;
    }
    // An index above 900 ends the list, as the 999 written below does; a plain end of file is
    // accepted too.
    if (ih[0] > 900) break;
    bool satellite = false;
    for (int k = 3; k < nd; ++k) satellite = satellite || ih[k] != 0;
    if (satellite) continue;
    ++meze.NoOfRef;
    ok = unitwrite(92, "(3i4,2f9.1,3i2,f8.4)", {recarr(ih, 3), ri, rs, recarr(codes, 3), r1}) == RecOk;
    if (!ok) break;
  }
  if (ok && !readerror) ok = unitwriterecord(92, " 999") == UnitOk;
  if (readerror) fereaderror(91);
  unitclose(91);
  ok = unitclose(92) == UnitOk && ok && !readerror;
  return renameintoplace(tmp, target, ok);
}

}  // namespace

void goto3dmodel() {
  // nd is taken before modul.NDim becomes 3, because the old matrices are packed with nd elements
  // per column.
  const int kp = metrics.KPhase, nd = modul.NDim;
  for (int i = 1; i <= symm.NSymm; ++i) {
    // The block is copied out first, since packing it into elements 1 to 9 overwrites its own
    // source. With nd = 4 the second column starts at element 5 and moves to element 4.
    float r3[9];
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) r3[c * 3 + r] = symm.SymmRot(c * nd + r + 1, i, 1, kp);
    for (int k = 1; k <= 36; ++k) symm.SymmRot(k, i, 1, kp) = k <= 9 ? r3[k - 1] : 0.f;
    for (int k = 4; k <= 6; ++k) symm.SymmTrans(k, i, 1, kp) = 0.f;
  }
  // Centring vectors with internal components only repeat another one in three dimensions.
  int kept = 1;
  for (int v = 2; v <= symm.NLattVec; ++v) {
    float c[3];
    for (int k = 0; k < 3; ++k) {
      c[k] = symm.CentrVec(k + 1, v, 1, kp);
      // The small addend brings a component such as 0.99999 down to about 0 instead of leaving it
      // just below 1.
      c[k] -= std::floor(c[k] + 0.0001f);
    }
    bool repeat = false;
    for (int w = 1; w <= kept && !repeat; ++w) {
      bool same = true;
      for (int k = 0; k < 3 && same; ++k) {
        float d = c[k] - symm.CentrVec(k + 1, w, 1, kp);
        // Differences close to a whole number count as equal, so components near 0 and near 1
        // match.
        same = std::fabs(d - std::round(d)) < 0.0001f;
      }
      repeat = same;
    }
    if (repeat) continue;
    // kept never exceeds v, so packing the vectors in place overwrites none that is still to be
    // tested.
    ++kept;
    for (int k = 1; k <= 6; ++k) symm.CentrVec(k, kept, 1, kp) = k <= 3 ? symm.CentrVec(k, v, 1, kp) : 0.f;
  }
  symm.NLattVec = kept;
  for (int i = 1; i <= cm4.NAtAll && i <= MaxAtom; ++i) {
    if (cm4.AtPhase(i) != kp) continue;
    // a0 goes into the occupancy only when the first kind has waves; otherwise it is just reset to
    // 1.
    if (cm4.NWave(i, 1) > 0) cm4.Ai(i) *= cm4.A0(i);
    cm4.A0(i) = 1.f;
    for (int k = 1; k <= MaxModKind; ++k) cm4.NWave(i, k) = cm4.ModFun(i, k) = cm4.NWaveOrtho(i, k) = 0;
  }
  for (int j = 1; j <= MaxMolPos; ++j) {
    if (molecp.PosNOcc(j) > 0) molecp.PosAi(j) *= molecp.PosA0(j);
    molecp.PosA0(j) = 1.f;
    molecp.PosNOcc(j) = molecp.PosNPos(j) = molecp.PosNTls(j) = 0;
    molecp.PosOccFun(j) = molecp.PosPosFun(j) = molecp.PosAdpFun(j) = 0;
  }
  float t3[9];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) t3[c * 3 + r] = m94info.trmat(c * nd + r + 1);
  for (int k = 1; k <= 36; ++k) m94info.trmat(k) = k <= 9 ? t3[k - 1] : 0.f;
  // The dimensions change only after all repacking, and before the operators are copied and the
  // symbol is searched, so that both work on the reduced model.
  modul.NDim = 3;
  modul.NDimQ = 9;
  modul.NDimI = 0;
  commen.ICommen = 0;
  comp.NComp = 1;
  ortho.NOrtho = 0;
  for (int i = 1; i <= symm.NSymm; ++i) copysymmoperator(i, i, 1);
  std::string grp;
  findsmbsg(grp, 0, 1);
  symm.GroupSymbol = tofield(std::string(usedpart(grp)), GroupSymbolLen);
  // ICentro 1 doubles the factor: four centring vectors give 2 x 4 = 8, while ICentro 2 gives 4.
  symm.SymmMultiplier = static_cast<float>((3 - symm.ICentro) * symm.NLattVec);
  savephase();
}

void goto3d() {
  std::string name;
  bool twinned = false;
  if (!outputstructuredialog(name, 150.f, false, twinned)) return;
  const std::string base = structurebase();
  bool m94 = false;
  if (baskeys.PowderData != 0) {
    if (existfile(base + ".m92") && !copyinto(base + ".m92", name + ".m92")) return;
  } else {
    if (existfile(base + ".m95")) {
      const Step s = mainreflections95(base, name);
      if (s == Step::Failed) return;
      // The .m94 data are written later only if a new .m95 was really made and the source had an
      // .m94.
      m94 = s == Step::Done && existfile(base + ".m94");
    }
    if (existfile(base + ".m91") && !mainreflections91(base, name)) return;
  }
  goto3dmodel();
  // The model in memory is three-dimensional now: the next pass reads the files again.
  deletefile(usedpart(units.M40CopyName));
  deletefile(usedpart(units.M41CopyName));
  deletefile(usedpart(units.M50CopyName));
  if (!newbasicdata(base, name)) return;
  {
    // The switch covers just this block, so the writes go under the new name and an early return
    // also ends it.
    NameSwitch sw(name);
    if (m94) {
      iom94(1);
      if (units.ErrFlag != 0) return;
    }
    iom40(1, 0);
    if (units.ErrFlag != 0) return;
  }
  continuewithnewstructure(name);
}

}  // namespace vorn
