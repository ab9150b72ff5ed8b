/*
 * Turns a commensurately modulated phase into an ordinary three-dimensional structure in its
 * supercell. The entry function asks for a name, evaluates the atoms subcell by subcell into a
 * work file, converts the reflections, replaces the superspace symmetry, cell and scales, then
 * reads the work file back and merges coinciding copies into new atoms. The expansion and the
 * reindexing must run first, because the later steps overwrite the modulation data they use. All
 * steps share the global model blocks and one work unit, and leave the model in memory changed, so
 * the final cleanup also deletes the program's copies of the structure's files.
 */
#include "main/trsuper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/modulation/comexp.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/koinc.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/atoms/shiftkiat.h"
#include "crystal/atoms/specpos.h"
#include "crystal/metrics/tensors.h"
#include "crystal/modulation/trortho.h"
#include "crystal/model/twin.h"
#include "crystal/model/waves.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/pwdc.h"
#include "main/componentslots.h"
#include "main/copyinto.h"
#include "main/outputstructure.h"
#include "main/question.h"
#include "main/structurecommands.h"
#include "platform/blocks/konst.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/files/fecopyfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/modul.h"
#include "platform/blocks/nactic.h"
#include "platform/files/openfile.h"
#include "crystal/model/symm.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "platform/files/wholefiles.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

// Stays open from the expansion to the end of the merge: expandmodel opens it, mergecopies rewinds
// and reads it, and writetmpm40 may rewind it once more.
constexpr int WorkUnit = 44;
// Counts atoms after merging, not the raw copies. The overflow message in mergecopies spells the
// number out, so the two must change together.
constexpr int MaxNewAtoms = 500;

// Subcells along axis k of composite part p.
int nk(int k, int p = 1) { return std::max(1, commen.NCommen(k, p, metrics.KPhase)); }

// Multiples 1, 1 and 3 give 3 subcells. nk returns at least 1, so neither this product nor a
// division by nk meets a zero.
int subcells(int p) { return nk(1, p) * nk(2, p) * nk(3, p); }

// The name dialog; false on Esc or a declined rewrite.
bool namedialog(std::string& name) {
  const int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 150.f, 0, 1, "Type name of the super-structure", 1, colors.ColorLightGray, 0, 0);
  const float wb = fetxlengthunder("%Browse") + 10.f;
  const float we = 150.f - fetxlengthunder("%Browse") - 25.f;
  fequestedwmake(id, 5.f, 1, 5.f, 1, " ", "L", we, defsize.EdwYd, 0);
  const int e = edw.EdwLastMade;
  fequeststringedwopen(e, "");
  fequestbuttonmake(id, 5.f + we + 5.f, 1, wb, defsize.ButYd, "%Browse");
  const int browse = but.ButtonLastMade;
  fequestbuttonopen(browse, 1);
  // The flag passed to fequestevent is 0 on the first turn and 1 afterwards; the continue
  // statements below rely on the loop header to set it.
  int ich = 0, slot = id;
  for (int flag = 0;; flag = 1) {
    fequestevent(slot, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    if (event.CheckType == kEventButton && event.CheckNumberAbs == browse) {
      std::string chosen(edwstringquest(e));
      int c = 0;
      fefilemanager("Select output structure", chosen, "*", 0, 1, c);
      if (c == 0) fequeststringedwopen(e, usedpart(chosen));
      fequestbuttonoff(browse);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      continue;
    }
    if (event.CheckType == kEventButton && event.CheckNumberAbs == quest.OkButton) {
      // OK does not leave the loop by itself. A nonblank name clears QuestCheck and goes round
      // again, and the exit comes when fequestevent reports kCheckEnded; a blank name gives a
      // message and the dialog goes on.
      if (!usedpart(edwstringquest(e)).empty()) {
        quest.QuestCheck(slot) = 0;
        continue;
      }
      fechybne(-1.f, -1.f, "The empty string isn't acceptable, try again", "", 0, 2);
      febuttonoff(quest.OkButton);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      continue;
    }
    nebylosetren();
  }
  // The text is taken while the dialog still exists, since fequestremove follows.
  if (ich == 0) name = std::string(usedpart(edwstringquest(e)));
  fequestremove(id);
  if (ich != 0) return false;
  if (structureexists(name) &&
      !askyesno({}, "The structure \"" + name + "\" already exists, rewrite it?", false))
    return false;
  return true;
}

// (-1/2, 1/2]
float reduced(float d) {
  // The floor brings d into [0, 1), then the upper half moves down: 0.7 gives -0.3, -0.2 goes
  // through 0.8 back to -0.2, and 0.5 stays 0.5.
  d -= std::floor(d);
  if (d > 0.5f) d -= 1.f;
  return d;
}

// Independent components of a symmetric tensor in three dimensions: 6, 10, 15, 21 and 28 for ranks
// 2 to 6.
int components(int rank) { return rank == 2 ? 6 : (rank + 1) * (rank + 2) / 2; }

// Points at the first component of atom i inside the model itself, so placeatom can write through
// it as well as expandatom read. Ranks other than 2 to 5 fall to the rank 6 array, so callers must
// keep the rank within 2 to 6.
float* tensorof(int rank, int i) {
  switch (rank) {
    case 2: return &cm4.Beta(1, i);
    case 3: return &cm4.C3(1, i);
    case 4: return &cm4.D4(1, i);
    case 5: return &cm4.E5(1, i);
    default: return &cm4.F6(1, i);
  }
}

// One generated atom of the work file.
struct Copy {
  std::string name;
  // An order of 1 marks an isotropic atom; it still carries six values of rank 2.
  int type = 1, order = 1;
  float occ = 0.f, x[3] = {0.f, 0.f, 0.f};
  std::vector<float> tensors;  // ranks 2..order, six first (isotropic: the parameter first)
};

// Orders 1 and 2 both give 6, and order 4 gives 6 + 10 + 15 = 31.
int tensorcount(int order) {
  int n = 6;
  for (int r = 3; r <= order; ++r) n += components(r);
  return n;
}

// Writes a header record, then the tensors with a new record begun for each rank. An atom of order
// 3 takes four records: the header, one of six values, then six and four. readcopy walks the same
// layout, so the formats and the splitting must stay alike in both.
bool writecopy(const Copy& c) {
  bool ok = unitwrite(WorkUnit, "(a8,2i3,4x,4f9.6)", {tofield(c.name, 8), c.type, c.order, c.occ, c.x[0], c.x[1], c.x[2]}) == RecOk;
  std::size_t at = 0;
  for (int r = 2; r <= std::max(c.order, 2) && ok; ++r) {
    const int n = r == 2 ? 6 : components(r);
    for (int f = 0; f < n && ok; f += 6) {
      const int m = std::min(6, n - f);
      ok = unitwrite(WorkUnit, "(6f9.6)", {recarr(c.tensors.data() + at + f, m)}) == RecOk;
    }
    at += static_cast<std::size_t>(n);
  }
  return ok;
}

bool readcopy(Copy& c, std::vector<std::string>* lines) {
  std::string rec;
  // The end of the work file returns false here, which is what ends the reading loop of
  // mergecopies.
  if (unitreadrecord(WorkUnit, rec) != UnitOk) return false;
  if (lines) lines->push_back(std::string(usedpart(rec)));
  std::string name;
  if (recread("(a8,2i3,4x,4f9.6)", rec, {RecIn(RecKind::Str, &name, 1, 8), c.type, c.order, c.occ, c.x[0], c.x[1], c.x[2]}) != RecOk)
    return false;
  c.name = std::string(usedpart(name));
  // The order just read fixes the size, and the vector must have it before the records below are
  // read straight into its storage.
  c.tensors.assign(static_cast<std::size_t>(tensorcount(std::max(c.order, 2))), 0.f);
  std::size_t at = 0;
  for (int r = 2; r <= std::max(c.order, 2); ++r) {
    const int n = r == 2 ? 6 : components(r);
    for (int f = 0; f < n; f += 6) {
      const int m = std::min(6, n - f);
      if (unitreadrecord(WorkUnit, rec) != UnitOk) return false;
      if (lines) lines->push_back(std::string(usedpart(rec)));
      if (recread("(6f9.6)", rec, {RecIn(RecKind::Float, c.tensors.data() + at + f, m)}) != RecOk) return false;
    }
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// The tensor matrices of composite part p (ranks 2 ... order): they carry the part's tensors
// into the frame of part 1 (x1 = Z^-1 xp, so T1 = Z^-1 Tp Z^-T).
std::vector<std::vector<float>> partmatrices(int p, int order) {
  // Indexed directly by rank, so entries 0 and 1 stay empty.
  std::vector<std::vector<float>> m(7);
  const float* zi = &comp.ZMatInv(1, 1, p, metrics.KPhase);
  m[2].resize(36);
  srotb(zi, zi, m[2].data());
  for (int r = 3; r <= order; ++r) {
    // A square matrix over the components of the rank, for example 10 by 10 for rank 3.
    m[static_cast<std::size_t>(r)].resize(static_cast<std::size_t>(components(r) * components(r)));
    srotc(zi, r, m[static_cast<std::size_t>(r)].data());
  }
  return m;
}

// The copies of atom i in every subcell of its part; false after a failed write.
bool expandatom(int i, int maxlen) {
  const int kp = metrics.KPhase, ndi = modul.NDimI, nd = modul.NDim;
  const int p = std::clamp(cm4.AtPart(i), 1, std::max(comp.NComp, 1));
  const int order = std::max(cm4.AdpType(i), 1);
  int nwmax = 0;
  // Wave kind 1 is the occupancy, kind 2 the position and kind r + 1 the tensor of rank r. The
  // largest count among them sizes the sine and cosine tables that all kinds share.
  for (int k = 1; k <= std::min(order + 1, MaxModKind); ++k) nwmax = std::max(nwmax, cm4.NWave(i, k));
  const int npos = cm4.NWave(i, 2), nocc = cm4.NWave(i, 1);
  const bool crenel = cm4.ModFun(i, 1) != 0, posspecial = cm4.ModFun(i, 2) >= 1;
  std::vector<std::vector<float>> tmat;
  // Stays empty for part 1 and for isotropic atoms; the test for empty further down then skips the
  // transformation.
  if (p > 1 && order >= 2) tmat = partmatrices(p, order);
  int copy = 0;
  for (int n3 = 0; n3 < nk(3, p); ++n3)
    for (int n2 = 0; n2 < nk(2, p); ++n2)
      for (int n1 = 0; n1 < nk(1, p); ++n1) {
        // Counted before a copy can be dropped, so the number in the name stays tied to the
        // subcell, with n1 running fastest. If the second of three copies is absent, the names end
        // in -1 and -3.
        ++copy;
        const float n[3] = {static_cast<float>(n1), static_cast<float>(n2), static_cast<float>(n3)};
        float x[3], t[3] = {0.f, 0.f, 0.f};
        for (int k = 0; k < 3; ++k) x[k] = n[k] + cm4.AtX(k + 1, i);
        for (int j = 1; j <= ndi; ++j) {
          // Uses the average position, so it has to precede the displacements added to x below.
          // With q = (0, 0, 1/3), a zero origin and z = 0.25, the three subcells along the third
          // axis give t = 0.083, 0.417 and 0.75.
          t[j - 1] = commen.TZero(j, p, kp);
          for (int k = 1; k <= 3; ++k) t[j - 1] += modul.QVec(k, j, p, kp) * x[k - 1];
        }
        // Waves are numbered from 1, hence the extra element at index 0.
        std::vector<float> sw(static_cast<std::size_t>(nwmax + 1)), cw(static_cast<std::size_t>(nwmax + 1));
        for (int w = 1; w <= nwmax; ++w) {
          float phi = 0.f;
          for (int j = 1; j <= ndi; ++j) phi += static_cast<float>(waves.KWave(j, w, kp)) * t[j - 1];
          phi *= kTwoPiF;
          sw[static_cast<std::size_t>(w)] = std::sin(phi);
          cw[static_cast<std::size_t>(w)] = std::cos(phi);
        }
        float g = 1.f;
        for (int w = 1; w <= npos; ++w) {
          // The last position wave of such an atom is not a harmonic: its cosine slots hold the
          // centre and width of an interval in t, its sine slots the amplitude.
          if (posspecial && w == npos) {
            const float x40 = cm4.PosCos(1, w, i), delta = cm4.PosCos(2, w, i);
            const float d = reduced(t[0] - x40);
            const bool inside = d >= -delta / 2.f && d <= delta / 2.f;
            // A sawtooth: the displacement runs linearly from minus to plus the amplitude across
            // the interval, and outside it the atom is absent. With centre 0.5, width 0.4 and t =
            // 0.6, d is 0.1 and half the amplitude is added.
            if (cm4.ModFun(i, 2) == 1) {
              if (inside)
                for (int k = 0; k < 3; ++k) x[k] += d / (delta / 2.f) * cm4.PosSin(k + 1, w, i);
              else
                g = 0.f;
            } else {
              // A step: plus the amplitude inside the interval, minus the amplitude outside, and
              // the atom exists on both sides.
              for (int k = 0; k < 3; ++k) x[k] += (inside ? 1.f : -1.f) * cm4.PosSin(k + 1, w, i);
            }
            continue;
          }
          for (int k = 0; k < 3; ++k)
            x[k] += sw[static_cast<std::size_t>(w)] * cm4.PosSin(k + 1, w, i) +
                    cw[static_cast<std::size_t>(w)] * cm4.PosCos(k + 1, w, i);
        }
        // s is the deviation from full occupancy, so that g + s becomes A0 plus the harmonics for
        // a plain occupancy wave. Without occupancy waves it is zero and the factor stays 1.
        float s = nocc > 0 && !crenel && cm4.ModFun(i, 2) == 0 ? cm4.A0(i) - 1.f : 0.f;
        // With a crenel the last ndi occupancy waves describe intervals and are kept out of the
        // harmonic sum: of 3 waves with ndi = 1, waves 1 and 2 are harmonics and wave 3 is the
        // crenel.
        const int nharm = crenel ? std::max(0, nocc - ndi) : nocc;
        for (int w = 1; w <= nharm; ++w)
          s += sw[static_cast<std::size_t>(w)] * cm4.OccSin(w, i) + cw[static_cast<std::size_t>(w)] * cm4.OccCos(w, i);
        if (crenel)
          for (int j = 1; j <= ndi && g > 0.f; ++j) {
            const int w = nocc - ndi + j;
            if (w < 1) continue;
            // The width sits in A0 when there is one modulation dimension, and in the cosine slot
            // of the wave when there are more.
            const float x40 = cm4.OccSin(w, i), delta = ndi >= 2 ? cm4.OccCos(w, i) : cm4.A0(i);
            const float d = reduced(t[j - 1] - x40);
            // The small margin keeps an atom whose t lies on the edge of the interval from being
            // lost to rounding.
            if (d < -delta / 2.f - 0.0001f || d > delta / 2.f + 0.0001f) g = 0.f;
          }
        if (g <= 0.f) continue;
        Copy c;
        c.name = supercellname(std::string(usedpart(cm4.Atom(i))), maxlen, copy);
        c.type = cm4.AtType(i);
        c.order = order;
        c.occ = cm4.Ai(i) * (g + s);
        if (p > 1) {
          // (X, t') of the part onto the common basis.
          float v[6] = {x[0], x[1], x[2], 0.f, 0.f, 0.f}, y[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
          // The fourth and further coordinates are computed anew from the displaced x; the t used
          // for the waves came from the average position.
          for (int j = 1; j <= ndi; ++j) {
            v[2 + j] = commen.TZero(j, p, kp);
            for (int k = 1; k <= 3; ++k) v[2 + j] += modul.QVec(k, j, p, kp) * x[k - 1];
          }
          const float* wi = &comp.WMatInv(1, p, kp);
          // The matrix is stored by columns, so element (r, q) is at q * nd + r. The first three
          // results are kept as the position in the basis of part 1.
          for (int r = 0; r < nd; ++r)
            for (int q = 0; q < nd; ++q) y[r] += wi[q * nd + r] * v[q];
          for (int k = 0; k < 3; ++k) x[k] = y[k];
        }
        // The multiples are those of part 1 whatever the atom's part, because the new cell is
        // built on part 1: a coordinate of 2.25 along a tripled axis becomes 0.75.
        for (int k = 0; k < 3; ++k) c.x[k] = x[k] / static_cast<float>(nk(k + 1));
        c.tensors.assign(static_cast<std::size_t>(tensorcount(std::max(order, 2))), 0.f);
        std::size_t at = 0;
        for (int r = 2; r <= std::max(order, 2); ++r) {
          const int nc = r == 2 ? 6 : components(r);
          const float* base = tensorof(r, i);
          std::vector<float> tv(static_cast<std::size_t>(nc));
          for (int e = 0; e < nc; ++e) {
            float v = base[e];
            // An isotropic parameter takes no waves here and no axis scaling below; its first
            // value goes out as it stands.
            if (order >= 2)
              for (int w = 1; w <= cm4.NWave(i, r + 1); ++w)
                v += sw[static_cast<std::size_t>(w)] * cm4.WaveSin(r + 1, w, i)[e] +
                     cw[static_cast<std::size_t>(w)] * cm4.WaveCos(r + 1, w, i)[e];
            tv[static_cast<std::size_t>(e)] = v;
          }
          if (!tmat.empty()) {
            const std::vector<float>& m = tmat[static_cast<std::size_t>(r)];
            std::vector<float> tt(static_cast<std::size_t>(nc), 0.f);
            // Element (a, b) of the rank's matrix is at b * nc + a, by columns again.
            for (int a = 0; a < nc; ++a)
              for (int b = 0; b < nc; ++b)
                tt[static_cast<std::size_t>(a)] += m[static_cast<std::size_t>(b * nc + a)] * tv[static_cast<std::size_t>(b)];
            tv = tt;
          }
          for (int e = 0; e < nc; ++e) {
            float v = tv[static_cast<std::size_t>(e)];
            if (order >= 2) {
              // Each index of a component contributes one division by the multiple of its axis, in
              // step with the coordinates: along a tripled third axis component 33 is divided by 9
              // and component 13 by 3, if the first axis is not multiplied.
              int ind[6] = {0, 0, 0, 0, 0, 0};
              if (r == 2) indext(e + 1, ind[0], ind[1]);
              else indexc(e + 1, r, ind);
              for (int q = 0; q < r; ++q) v /= static_cast<float>(nk(ind[q]));
            }
            c.tensors[at + static_cast<std::size_t>(e)] = v;
          }
          at += static_cast<std::size_t>(nc);
        }
        if (!writecopy(c)) return false;
      }
  return true;
}

// The reflections of base.m91 into name.m91 with supercell indices.
bool reflections(const std::string& base, const std::string& name) {
  const int nd = modul.NDim;
  const std::string target = name + ".m91", tmp = target + ".tmp";
  openfile(91, base + ".m91", "formatted", "old");
  // A reflection file that cannot be opened counts as nothing to convert. The error flag is
  // cleared because later steps test it and would stop.
  if (units.ErrFlag != 0) {
    units.ErrFlag = 0;
    return true;
  }
  openfile(99, tmp, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(91);
    return false;
  }
  // The number of indices follows the dimension, so for four dimensions the format begins with
  // 4i4. Of the eight values after the codes the first alone is read and passed on.
  const std::string in = "(" + std::to_string(nd) + "i4,2f9.1,3i2,8f8.4,e15.6)";
  std::vector<std::string> bad;
  int nbad = 0;
  bool ok = true;
  for (;;) {
    int ih[6] = {0, 0, 0, 0, 0, 0}, codes[3] = {0, 0, 0};
    float ri = 0.f, rs = 0.f, r1 = 0.f;
    if (unitread(91, in, {RecIn(RecKind::Int, ih, nd), ri, rs, RecIn(RecKind::Int, codes, 3), r1}) != RecOk) break;
    // A first index above 899 ends the list; the 999 record written after the loop is the same
    // mark for the new file.
    if (ih[0] > 899) break;
    int hn[3];
    // A reflection missing the supercell lattice is left out of the output and the run goes on.
    // The first ten are listed and the eleventh adds a closing line, so the message has at most 11
    // lines.
    if (!supercellindices(ih, hn)) {
      ++nbad;
      if (nbad <= 10) {
        std::string line = "Rounding error for reflection : ";
        for (int k = 0; k < nd; ++k) {
          char f[8];
          std::snprintf(f, sizeof f, "%4d", ih[k]);
          line += f;
        }
        bad.push_back(line);
      } else if (nbad == 11) {
        bad.push_back(std::string(19, ' ') + "... and more ...");
      }
      continue;
    }
    ok = unitwrite(99, "(3i4,2f9.1,3i2,f8.4)", {recarr(hn, 3), ri, rs, recarr(codes, 3), r1}) == RecOk;
    if (!ok) break;
  }
  if (ok) ok = unitwriterecord(99, " 999") == UnitOk;
  unitclose(91);
  // unitclose stands left of the && so that the unit is closed even after a failed write.
  ok = unitclose(99) == UnitOk && ok;
  if (!renameintoplace(tmp, target, ok)) return false;
  if (!bad.empty()) {
    infow.NInfo = static_cast<int>(bad.size());
    for (int k = 0; k < infow.NInfo; ++k) infow.TextInfo(k + 1) = bad[static_cast<std::size_t>(k)];
    feinfoout(-1.f, -1.f, "Some reflections couldn't be transformed");
  }
  return true;
}

// Atom k of the new list from a merged copy.
bool placeatom(int k, const Copy& c) {
  // The parameters start where those of the previous atom end, so atoms must be placed in the
  // order 1, 2, 3 without gaps.
  cm4.AtParFirst(k) = k == 1 ? KeyAtomFirst : cm4.AtParFirst(k - 1) + cm4.AtParCount(k - 1);
  cm4.AtParCount(k) = 0;
  cm4.NAtInd = cm4.NAtAll = k;
  const int order = std::max(c.order, 1);
  if (!shiftkiat(k, order, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1)) return false;
  cm4.Atom(k) = tofield(c.name, 8);
  cm4.AtType(k) = c.type;
  cm4.AdpType(k) = order;
  cm4.AdpExtra(k) = 0;
  cm4.MultOrder(k) = 0;
  for (int m = 1; m <= MaxModKind; ++m) cm4.ModFun(k, m) = cm4.NWave(k, m) = cm4.NWaveOrtho(k, m) = 0;
  cm4.OrthoSel(k) = 0;
  cm4.AtMolFlag(k) = 0;
  cm4.AtPart(k) = 1;
  cm4.AtPhase(k) = metrics.KPhase;
  cm4.Ai(k) = c.occ;
  cm4.A0(k) = 1.f;
  cm4.Phason(k) = 0.f;
  float x[3] = {c.x[0], c.x[1], c.x[2]};
  int nsp = 0;
  // Works on a local copy, and what it leaves in x is what gets stored. mergecopies therefore puts
  // the stored position, not that of the copy, into its search list.
  specpos(x, 1, 0.01f, nsp);
  for (int q = 0; q < 3; ++q) {
    cm4.AtX(q + 1, k) = x[q];
    cm4.AtX4(q + 1, k) = 0.f;
  }
  std::size_t at = 0;
  for (int r = 2; r <= 6; ++r) {
    const int nc = r == 2 ? 6 : components(r);
    float* t = tensorof(r, k);
    // Ranks above the atom's order are zeroed, as the slot can still hold the tensors of an atom
    // of the old model.
    for (int e = 0; e < nc; ++e) t[e] = r <= std::max(order, 2) ? c.tensors[at + static_cast<std::size_t>(e)] : 0.f;
    if (r <= std::max(order, 2)) at += static_cast<std::size_t>(nc);
  }
  return true;
}

// The "#tmp#.m40" file of an oversized supercell: the unmerged copies of the work file.
void writetmpm40(int ncopies) {
  const int u = nextlogicnumber();
  if (u < 0) return;
  openfile(u, "#tmp#.m40", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  unitwrite(u, "(4i5)", {ncopies, 0, cm4.AdpInB, 0});
  std::vector<float> sc;
  // At least one scale is written even when MaxSc is zero; eight scales would make records of six
  // and two.
  for (int k = 1; k <= std::max(scal.MaxSc, 1); ++k) sc.push_back(scal.Scale(k));
  for (std::size_t f = 0; f < sc.size(); f += 6)
    unitwrite(u, "(6f9.6)", {recarr(sc.data() + f, static_cast<int>(std::min<std::size_t>(6, sc.size() - f)))});
  const float zero[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  unitwrite(u, "(6f9.6)", {0.f});
  unitwrite(u, "(6f9.6)", {recarr(zero, 6)});
  unitwrite(u, "(6f9.6)", {recarr(zero, 6)});
  // mergecopies has read the unit to its end, so the copies must be taken from the start again.
  unitrewind(WorkUnit);
  std::string rec;
  while (unitreadrecord(WorkUnit, rec) == UnitOk) unitwriterecord(u, usedpart(rec));
  unitclose(u);
}

// The command blocks of the new structure, under its name.
void commandblocks(const std::string& name) {
  callopencommandsrefine();
  if (units.ErrFlag == 0) {
    // When an existing structure is being rewritten, command files left under its name would
    // otherwise mix with the new ones.
    for (const char* kw : {"restric", "equation", "fixed", "dontuse", "scale", "distfix", "anglefix", "torsfix", "keep"})
      deletefile(name + "_" + kw + ".tmp");
    setcommandkeyword("selsat", false, -2.f);
    setcommandkeyword("selcomp", false, 0.f);
    setcommandkeyword("method", false, 1.f);
    setcommandkeyword("grid", false, 32.f);
    setcommandkeyword("overlap", false, 0.f);
    setcommandkeyword("diff", true, 0.00001f);
    setcommandkeyword("overdiff", true, -0.01f);
    callrewritecommandsrefine(1);
  }
  // Trouble with the refinement commands does not keep the distance commands from being set up.
  units.ErrFlag = 0;
  callopencommandsdist();
  if (units.ErrFlag != 0) return;
  for (const char* kw : {"torsion", "plane", "bondval"}) deletefile(name + "_" + kw + ".tmp");
  if (componentslots.distselectall != nullptr) componentslots.distselectall();
  callrewritecommandsdist(1);
}

}  // namespace

// ih holds three main indices followed by NDimI satellite indices. With a tripled third axis and q
// = 1/3 along it, l = 2 and m = 1 give 3 * (2 + 1/3) = 7. All three results are filled in even
// when the return is false.
bool supercellindices(const int* ih, int* hnew) {
  const int kp = metrics.KPhase;
  bool ok = true;
  for (int k = 1; k <= 3; ++k) {
    float h = static_cast<float>(ih[k - 1]);
    for (int j = 1; j <= modul.NDimI; ++j) h += static_cast<float>(ih[2 + j]) * modul.QVec(k, j, 1, kp);
    const float v = static_cast<float>(nk(k)) * h;
    hnew[k - 1] = static_cast<int>(std::lround(v));
    if (std::fabs(v - static_cast<float>(hnew[k - 1])) > 0.001f) ok = false;
  }
  return ok;
}

// "Fe12" with maxlen 3 and copy 5 gives "Fe1-5". A negative maxlen counts as zero and leaves just
// the hyphen and the number.
std::string supercellname(const std::string& name, int maxlen, int copy) {
  return name.substr(0, static_cast<std::size_t>(std::max(0, std::min(static_cast<int>(name.size()), maxlen)))) + "-" +
         std::to_string(copy);
}

namespace {

// The work file and the copies of the structure's files removed; the model in memory is
// transformed, so the next pass reads the files again.
void cleanup(const std::string& work) {
  // Called on cancel, failure and success alike, hence also when the unit was not opened. It is
  // closed before its file is deleted.
  closeifopened(WorkUnit);
  deletefile(work);
  // The model in memory is transformed: the next pass reads the files again.
  deletefile(usedpart(units.M40CopyName));
  deletefile(usedpart(units.M41CopyName));
  deletefile(usedpart(units.M50CopyName));
  units.ErrFlag = 0;
}

// Every atom of the phase expanded over the subcells into the work file (the atoms of
// molecules first moved to the atomic part); false after an error or a cancel.
bool expandmodel(const std::string& work, int kp) {
  // Atoms of molecules go to the atomic part first, so that they are expanded with the others.
  if (molecp.NMolecLen > 0) {
    fechybne(-1.f, -1.f, "atoms of molecule(s) will be first", "transformed to atomic part", 0, 3);
    int ich = 0;
    // A registered handler takes precedence over callzmatm; a nonzero ich from either stops the
    // expansion before the work file is opened.
    if (componentslots.zmatmall != nullptr) componentslots.zmatmall(ich);
    else callzmatm(ich);
    if (ich != 0 || units.ErrFlag != 0) return false;
  }
  openfile(WorkUnit, work, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  int nmax = subcells(1);
  for (int p = 2; p <= comp.NComp; ++p) nmax = std::max(nmax, subcells(p));
  int digits = 1;
  // Digits of the largest copy number over all parts: 12 subcells need 2.
  for (int v = nmax; v >= 10; v /= 10) ++digits;
  trortho(0);
  comsym(kp, 0);
  if (units.ErrFlag != 0) return false;
  {
    // Scratch tables for comexp, released at the end of this block before the atoms are expanded.
    std::vector<float> sinphi(static_cast<std::size_t>(MaxWave) * MaxCommenGenExp * 500),
        cosphi(static_cast<std::size_t>(MaxWave) * MaxCommenGenExp * 500);
    comexp(sinphi.data(), cosphi.data());
  }
  if (units.ErrFlag != 0) return false;
  int longest = 0;
  for (int i = 1; i <= cm4.NAtAll; ++i)
    if (cm4.AtPhase(i) == kp) longest = std::max(longest, static_cast<int>(usedpart(cm4.Atom(i)).size()));
  // Leaves room in the eight-character name field for the hyphen and the number: with 2 digits at
  // most 5 characters of the name remain, and 5 + 1 + 2 = 8.
  const int maxlen = std::min(7 - digits, longest);
  for (int i = 1; i <= cm4.NAtAll; ++i) {
    // An atom with zero occupancy would yield copies of zero occupancy, so it is skipped.
    if (cm4.AtPhase(i) != kp || cm4.Ai(i) == 0.f) continue;
    if (!expandatom(i, maxlen)) {
      fechybne(-1.f, -1.f, "the file \"" + work + "\" could not be written", "", 0, 2);
      return false;
    }
  }
  return true;
}

// The reflections of the new structure: the single-crystal file reindexed, or the powder
// file copied with its strain parameters to the supercell; false after an error.
bool supercellreflections(const std::string& base, const std::string& name, int kp) {
  if (baskeys.PowderData == 0) return !existfile(base + ".m91") || reflections(base, name);
  if (existfile(base + ".m92") && !copyinto(base + ".m92", name + ".m92")) return false;
  // The ordered loops run over the 15 components 1111, 1112, 1113, 1122 and so on, in storage
  // order. Each is divided by the multiples of its four indices: 3333 along a tripled axis is
  // divided by 81.
  if (pwdc.Strain == 2) {
    int e = 0;
    for (int a = 1; a <= 3; ++a)
      for (int b = a; b <= 3; ++b)
        for (int c = b; c <= 3; ++c)
          for (int d = c; d <= 3; ++d)
            pwdc.StrainPar(++e, kp) /= static_cast<float>(nk(a) * nk(b) * nk(c) * nk(d));
  }
  return true;
}

// The supercell group, cell (mult the multiples of the axes, nc1 the subcells), twinning
// matrices and scale in place of the superspace ones, and the new structure's basic data; rho
// receives the ratio of the centrings. False after an error.
bool supercellbasicdata(const std::string& base, const std::string& name, int kp, const int* mult, int nc1,
                        float& rho) {
  const float f = 1.f / static_cast<float>(nc1);
  // Has to be read before the group is converted, since the ratio compares the number of centring
  // vectors before and after: 4 before and 2 after give rho = 2.
  const int latbefore = symm.NLattVec;
  int ierr = 0;
  // Kept aside across the conversion and put back before findsmbsg looks for the group symbol.
  const int crsystem = symm.CrSystem, crsystemaxis = symm.CrSystemAxis;
  supersgtosupercellsg(ierr);
  if (ierr != 0) {
    for (const char* ext : {".m40", ".m50", ".m91"}) deletefile(name + ext);
    return false;
  }
  rho = static_cast<float>(latbefore) / static_cast<float>(std::max(symm.NLattVec, 1));
  for (int k = 1; k <= 3; ++k) {
    metrics.CellDir(k, 1, kp) *= static_cast<float>(mult[k - 1]);
    if (baskeys.PowderData != 0) pwdc.PwdCell(k, kp) *= static_cast<float>(mult[k - 1]);
  }
  // From here on the model is three-dimensional and the sums over q are empty, so anything needing
  // the modulation must have run already.
  modul.NDim = 3;
  modul.NDimQ = 9;
  modul.NDimI = 0;
  commen.ICommen = 0;
  comp.NComp = 1;
  symm.CrSystem = crsystem;
  symm.CrSystemAxis = crsystemaxis;
  std::string grp;
  findsmbsg(grp, 1, 1);
  symm.GroupSymbol = tofield(std::string(usedpart(grp)), GroupSymbolLen);
  cabs.NUnits *= nc1;
  // Element (i, j) is scaled by the multiple of axis j over that of axis i, so diagonal elements
  // do not change. With multiples 1, 1, 3, element (1, 3) is tripled and (3, 1) divided by 3. The
  // first twin domain is passed over.
  for (int t = 2; t <= twin.NTwin; ++t)
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        twin.RTw(i, j, t) *= static_cast<float>(mult[j - 1]) / static_cast<float>(mult[i - 1]);
  savephase();
  if (!newbasicdata(base, name)) return false;
  for (int k = 1; k <= std::min(scal.FracBase, scal.MaxSc); ++k) scal.Scale(k) *= f;
  return true;
}

// The copies of the work file merged into the new model: a copy coinciding with an atom of
// its type adds its occupancy; beyond the atoms' limit all go to "#tmp#.m40". Returns the
// atoms placed, or -1 after an error.
int mergecopies(float rho) {
  // The atom and molecule lists are emptied so that placeatom can fill them from 1; the old atoms
  // survive as copies in the work file alone.
  cm4.NAtInd = cm4.NAtAll = cm4.NAtIndLen = 0;
  cm4.NAtMol = cm4.NAtMolLen = 0;
  for (int p = 1; p <= MaxComp; ++p) cm4.NAtIndPart(p) = 0;
  molecp.NMolec = molecp.NMolecLen = 0;
  for (int p = 1; p <= MaxComp; ++p) molecp.NMolecPart(p) = 0;
  resetcsm4();
  unitrewind(WorkUnit);
  std::vector<float> xs;
  int placed = 0, ncopies = 0;
  bool overflow = false;
  Copy c;
  while (readcopy(c, nullptr)) {
    ++ncopies;
    // Reading goes on after the limit merely to count the copies, since writetmpm40 puts their
    // number in its header.
    if (overflow) continue;
    c.occ *= rho;
    int start = 1, hit = 0;
    float d = 0.f;
    // koinc may find an atom of another type at the same place, so the search resumes behind it.
    // If atoms 1 and 4 both coincide and only 4 has the right type, start moves to 2 and the next
    // hit is 4.
    while (start <= placed) {
      const int k = koinc(c.x, xs.data(), start, placed, 0.1f, d, 1);
      if (k == 0) break;
      if (cm4.AtType(k) == c.type) {
        hit = k;
        break;
      }
      start = k + 1;
    }
    if (hit > 0) {
      // Two copies with occupancy 0.5 become one atom with 1.0, which keeps the position and
      // tensors of the first.
      cm4.Ai(hit) += c.occ;
      continue;
    }
    // Tested after the search for a partner, so a copy that merges is accepted even with 500 atoms
    // placed; the next distinct one sets the overflow.
    if (placed >= MaxNewAtoms) {
      overflow = true;
      continue;
    }
    ++placed;
    if (!placeatom(placed, c)) return -1;
    for (int q = 1; q <= 3; ++q) xs.push_back(cm4.AtX(q, placed));
  }
  if (overflow) {
    infow.NInfo = 3;
    infow.TextInfo(1) = "The number of atoms in the supercell structure exceeds the maximal";
    infow.TextInfo(2) = "number of 500 atoms. The file m40 will not be created but all atomic";
    infow.TextInfo(3) = "parameters are recorded to file \"#tmp#.m40\".";
    feinfoout(-1.f, -1.f, "ERROR");
    writetmpm40(ncopies);
    // Zero makes writemodel delete the new .m40 instead of writing a partial one.
    placed = 0;
  }
  return placed;
}

// The new model of placed atoms written as name.m40 with its command blocks (none placed: no
// file); false after an error.
bool writemodel(const std::string& name, int placed) {
  if (placed == 0) {
    deletefile(name + ".m40");
    return true;
  }
  for (int k = 1; k <= MaxKeys; ++k) keys.Key(k) = 0;
  cm4.NAtInd = cm4.NAtAll = cm4.NAtIndLen = placed;
  cm4.NAtIndPart(1) = placed;
  cm4.NAtIndFr = cm4.NAtMolFr = 0;
  cm4.NAtMolFr = 500;
  ortho.NOrtho = 0;
  savephase();
  {
    // Lives to the end of this block, so the model and the command blocks are both written under
    // the new name.
    NameSwitch sw(name);
    iom40(1, 0);
    if (units.ErrFlag == 0) commandblocks(name);
  }
  return units.ErrFlag == 0;
}

}  // namespace

void trsuper() {
  const std::string base = structurebase();
  const std::string work = base + "_m40.tmp";
  // Refused before the dialog, with neither files nor model touched.
  if (metrics.NPhase > 1) {
    fechybne(-1.f, -1.f, "the supercell transformation takes a structure of one phase", "", 0, 2);
    return;
  }
  std::string name;
  if (!namedialog(name)) {
    cleanup(work);
    return;
  }
  const int kp = metrics.KPhase;
  // Taken while the commensurate data are still those of the old structure; supercellbasicdata
  // receives them as arguments.
  const int mult[3] = {nk(1), nk(2), nk(3)};
  const int nc1 = subcells(1);
  float rho = 1.f;
  // The short circuit fixes the order: atoms, then reflections, then the basic data that overwrite
  // what the first two use. A failure skips the remaining steps.
  if (!expandmodel(work, kp) || !supercellreflections(base, name, kp) ||
      !supercellbasicdata(base, name, kp, mult, nc1, rho)) {
    cleanup(work);
    return;
  }
  const int placed = mergecopies(rho);
  if (placed < 0) {
    cleanup(work);
    return;
  }
  closeifopened(WorkUnit);
  deletefile(work);
  if (!writemodel(name, placed)) {
    cleanup(work);
    return;
  }
  // The copies of the old structure's files go before the program moves on to the new one.
  cleanup(work);
  continuewithnewstructure(name);
}

}  // namespace vorn
