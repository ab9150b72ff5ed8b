/*
 * Rewrites .m91 with its indices multiplied by a matrix, by way of the work file .l91, which
 * replaces the original after the last record has been copied. Each transformed record is accepted
 * by integral, or by twinsearch when the cell of a twinned structure changes, and left out
 * otherwise. cellchange also selects the tolerance, the unit numbers, the progress window and the
 * way dropped records are accounted for.
 */
#include "datred/cell/reindexm91.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "crystal/const.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/twin.h"
#include "datred/reflfile/reflrecord.h"
#include "files/m50/meze.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

namespace {

// Records of .m91 up to its end record, counted by their first index.
int countrecords(int unit) {
  int n = 0;
  for (;;) {
    int ih = 0;
    if (unitread(unit, "(i4)", {ih}) != RecOk || ih > 900) break;
    ++n;
  }
  // The main loop reads from the same unit and has to start at the first record.
  unitrewind(unit);
  return n;
}

// Nearest integers of h (n components) when every one is within tol.
bool integral(const float* h, int* ih, int n, float tol) {
  for (int i = 0; i < n; ++i) {
    ih[i] = static_cast<int>(std::lround(h[i]));
    if (std::fabs(static_cast<float>(ih[i]) - h[i]) > tol) return false;
  }
  return true;
}

// The twin-domain search: hp (NDim components) brought to the reference domain from the
// record's domain |itw| and tried in domains 1..NTwin; itw becomes the first domain that
// indexes it, with the record's sign (overlap groups keep their negative numbers).
bool twinsearch(const float* hp, int* ih, int& itw) {
  const int nd = modul.NDim, ni = modul.NDimI, kp = metrics.KPhase;
  const int t = std::abs(itw);
  // A record whose domain number lies outside 1..NTwin cannot be brought to the reference domain
  // and is dropped.
  if (t < 1 || t > twin.NTwin) return false;
  int mmax = 0;
  for (int i = 4; i <= nd; ++i) mmax = std::max(mmax, static_cast<int>(std::lround(std::fabs(hp[i - 1]))));
  // The satellite part is folded into three real indices: h = 1 with m = 1 and a component 0.3
  // gives 1.3. hp is already in the new setting, so QVec must hold the new vectors by now.
  float hr[3], hx[3];
  for (int n = 1; n <= 3; ++n) {
    hr[n - 1] = hp[n - 1];
    for (int j = 1; j <= ni; ++j) hr[n - 1] += hp[3 + j - 1] * modul.QVec(n, j, 1, kp);
  }
  for (int n = 1; n <= 3; ++n) {
    hx[n - 1] = 0.f;
    for (int m = 1; m <= 3; ++m) hx[n - 1] += hr[m - 1] * twin.RTwInv(m, n, t);
  }
  // The search starts from 1 rather than from the record's own domain, so the lowest domain that
  // fits is taken. A record with itw = -2 that fits domain 1 becomes -1.
  for (int k = 1; k <= twin.NTwin; ++k) {
    float hk[3];
    for (int n = 1; n <= 3; ++n) {
      hk[n - 1] = 0.f;
      for (int m = 1; m <= 3; ++m) hk[n - 1] += hx[m - 1] * twin.RTw(m, n, k);
    }
    bool ok;
    if (nd == 3) {
      ok = integral(hk, ih, 3, 0.01f);
    } else {
      float dev[3];
      chngind(hk, ih, 1, dev, mmax, 1, false);
      ok = std::fabs(dev[0]) <= 0.01f && std::fabs(dev[1]) <= 0.01f && std::fabs(dev[2]) <= 0.01f;
    }
    if (ok) {
      itw = itw < 0 ? -k : k;
      return true;
    }
  }
  return false;
}

void listdropped(const ReflRecord& r) {
  if (infow.NInfo >= 15) return;
  // Fourteen reflections are listed, the fifteenth dropped one turns into the closing line, and
  // further ones leave no trace here.
  if (infow.NInfo == 14) {
    infow.NInfo = 15;
    infow.TextInfo(15) = tofield(" ....  and more ....", 75);
    return;
  }
  std::string line;
  const int n = modul.NDim;
  const RecOut items[] = {recarr(r.ih, n), r.ri, r.rs};
  recwrite(formc.FormatRefl, items, 3, line);
  infow.NInfo += 1;
  infow.TextInfo(infow.NInfo) = tofield(line, 75);
}

}  // namespace

bool reindexm91(const float* p, bool cellchange) {
  const int nd = modul.NDim;
  const std::string m91 = structurebase() + ".m91", l91 = structurebase() + ".l91";
  const int in = cellchange ? 91 : nextlogicnumber();
  openfile(in, m91, "formatted", "old");
  if (units.ErrFlag != 0) return false;
  const int out = cellchange ? 92 : nextlogicnumber();
  openfile(out, l91, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    closeifopened(in);
    return false;
  }
  // An index of 2.05 is thus rounded to 2 after a change of modulation vectors but dropped after a
  // change of cell.
  const float tol = cellchange ? 0.01f : 0.1f;
  const bool twinned = cellchange && twin.NTwin >= 2;
  int step = 0;
  if (cellchange) {
    // Counted just when the number is not known yet; it scales the progress window and is lowered
    // for each record dropped below.
    if (meze.NoOfRef < 1) meze.NoOfRef = countrecords(in);
    feflowchartopen(-1.f, -1.f, std::max(static_cast<int>(std::lround(0.005 * meze.NoOfRef)), 10), meze.NoOfRef,
                    "Transformation of the reflection file", " ", " ");
  }
  bool complete = true;
  for (;;) {
    ReflRecord r;
    const int code = readreflrecord(in, r);
    if (code == ReflEnd) break;
    if (code == ReflDamaged) {
      // Also in the cell tool's pass: a damaged record would otherwise cut the new file short.
      fereaderror(in);
      complete = false;
      break;
    }
    if (cellchange) {
      int ich = 0;
      feflowchartevent(step, ich);
      if (ich != 0) {
        // An interruption stops the work only if febudebreak leaves ErrFlag set; otherwise the
        // current record is processed as usual.
        febudebreak();
        if (units.ErrFlag != 0) {
          complete = false;
          break;
        }
      }
    }
    float hp[6];
    for (int i = 1; i <= nd; ++i) {
      hp[i - 1] = 0.f;
      // p is stored by columns, so the new index i is the old row of indices times column i.
      for (int j = 1; j <= nd; ++j) hp[i - 1] += static_cast<float>(r.ih[j - 1]) * p[(i - 1) * nd + j - 1];
    }
    int ih[6] = {};
    int itw = r.itw;
    const bool keep = twinned ? twinsearch(hp, ih, itw) : integral(hp, ih, nd, tol);
    if (!keep) {
      if (cellchange) meze.NoOfRef -= 1;
      else listdropped(r);
      continue;
    }
    // Starting from a copy keeps the other fields of the record; indices and domain number alone
    // are replaced.
    ReflRecord w = r;
    for (int i = 0; i < nd; ++i) w.ih[i] = ih[i];
    w.itw = itw;
    if (!writereflrecord(out, w, ReflFieldsAll)) {
      fechybne(-1.f, -1.f, "the record cannot be written to the file \"" + l91 + "\"", "", 0, 2);
      complete = false;
      break;
    }
  }
  if (cellchange) feflowchartremove();
  // .m91 has not been touched at this point, and the incomplete .l91 gets no end record.
  if (!complete) {
    closeifopened(in);
    closeifopened(out);
    return false;
  }
  writereflend(out);
  // Both files are closed before the move, which puts one in the place of the other.
  closeifopened(in);
  closeifopened(out);
  movefile(l91, m91, 0);
  if (!cellchange && infow.NInfo > 0) feinfoout(-1.f, -1.f, "Some reflections couldn't be transformed");
  return true;
}

}  // namespace vorn
