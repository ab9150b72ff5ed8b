// The reading of one reflection file: preparation, the common pipeline of every record and
// the finishing with the summary of what could not be imported.
#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/const.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "crystal/model/twin.h"
#include "datred/reflfile/editm9.h"
#include "datred/import/em9importfile.h"
#include "datred/import/em9importformats.h"
#include "datred/reflfile/em9nejdoupotvory.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/konst.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/maths/indexpack.h"
#include "platform/maths/numerics.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/messages/fetxout.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

// Read by Reading::transform for files with more indices than the structure has dimensions:
// NonLatticeVector[j][i] is component i of the vector for extra index j, both counted from 0.
Em9nonlattice em9nonlattice;

namespace {

constexpr int M95Unit = 95;  // the unit prvnim95 works on
constexpr float RejectLevel = 3.f;

std::string counted(int n) {
  std::string t;
  recwrite("(i6)", {n}, t);
  return t + " reflections already imported";
}

// The modulation vectors of the current phase rounded to a supercell, and put back.
struct RoundedVectors {
  bool rounded = false;
  float q[3][3] = {};  // component, vector

  void round(const int* supercell) {
    const int ph = metrics.KPhase;
    for (int j = 1; j <= modul.NDimI; ++j)
      for (int i = 1; i <= 3; ++i) {
        q[i - 1][j - 1] = modul.QVec(i, j, 1, ph);
        const float m = static_cast<float>(supercell[i - 1] > 0 ? supercell[i - 1] : 1);
        // A supercell entry below 1 counts as 1. With 3, a component 0.34 becomes lround(1.02) / 3
        // = 0.3333, a multiple of 1/3; QFree is then derived again so that it stays QVec less
        // QRational.
        modul.QVec(i, j, 1, ph) = static_cast<float>(std::lround(modul.QVec(i, j, 1, ph) * m)) / m;
        modul.QFree(i, j, ph) = modul.QVec(i, j, 1, ph) - modul.QRational(i, j, ph);
      }
    rounded = true;
    again(false);
  }
  // Puts back the saved values, since the rounding itself cannot be undone. round and restore both
  // work on metrics.KPhase, so the current phase has to be the same at both calls.
  void restore() {
    if (!rounded) return;
    const int ph = metrics.KPhase;
    for (int j = 1; j <= modul.NDimI; ++j)
      for (int i = 1; i <= 3; ++i) {
        modul.QVec(i, j, 1, ph) = q[i - 1][j - 1];
        modul.QFree(i, j, ph) = q[i - 1][j - 1] - modul.QRational(i, j, ph);
      }
    rounded = false;
    again(true);
  }
  // The metrics of the parts and the supercell symmetry follow the vectors.
  static void again(bool restoring) {
    const int keep = units.ErrFlag;
    if (comp.NComp > 1) setmet(0);
    if (commen.ICommen > 0) {
      if (restoring) iom50(0, 0);
      else comsym(0, 0);
    }
    units.ErrFlag = keep;
  }
};

// The running state of one reading.
struct Reading {
  ImpFile& f;
  int unit;
  int& nrefl;
  ImpFormatReader reader;
  RejectedList rejected;
  int maxset = 0;
  int duplicates = 0;  // 0 not asked, 1 suppress, 2 keep

  // Integer files keep the indices as read, real-index files the transformed x with three
  // components. For amplitude files r already holds intensities, since transform converts before
  // it can reject.
  void reject(const ImpRecord& r, const float* x) {
    if (reader.RealIndices) em9nejdoupotvory(nullptr, x, r.ri, r.rs, 3, rejected, RejectLevel, 1);
    else em9nejdoupotvory(r.ih, nullptr, r.ri, r.rs, f.ImpNIndex, rejected, RejectLevel, 0);
  }

  bool duplicate() {
    if (duplicates == 0) {
      infow.NInfo = 4;
      infow.TextInfo(1) = tofield("Some indices from the current data set can be transformed", 75);
      infow.TextInfo(2) = tofield("to already existing domains with lower sequence number.", 75);
      infow.TextInfo(3) = tofield("This can duplicate occurence of the same reflection and", 75);
      infow.TextInfo(4) = tofield("may bias the weighting scheme.", 75);
      duplicates = feyeno(-1.f, -1.f, "Do you want to suppress possibly duplicate reflections?", 1, -4) ? 1 : 2;
    }
    return duplicates == 1;
  }

  // One record through the pipeline; false when it is not imported.
  bool transform(ImpRecord& r, int* ih, int& domain) {
    // False means either that the record went to the rejected list or that it is a suppressed
    // duplicate, which is not listed. On true, ih and domain are ready for write.
    const int nd = modul.NDim, ni = f.ImpNIndex, ph = metrics.KPhase;
    const int kind = f.ImpKind;
    if (kind == ImpVorn93 || kind == ImpShelxF || kind == ImpGeneralF) {
      // Amplitudes to intensities: d(F^2) = 2 F d(F), kept positive where F is not above d(F).
      r.rs = r.rs >= r.ri ? 2.f * r.rs * r.rs : 2.f * r.ri * r.rs;
      // Squared only after the sig was derived, because that still needs the amplitude: F = 10
      // with sig 0.5 gives sig 10 and then intensity 100, F = 1 with sig 2 gives sig 8 and
      // intensity 1.
      r.ri = r.ri * r.ri;
    }
    float h[6] = {};
    for (int j = 0; j < 6; ++j) h[j] = reader.RealIndices ? r.h[j] : static_cast<float>(r.ih[j]);
    float x[6] = {};
    for (int i = 1; i <= ni; ++i) {
      double s = 0.;
      // Row vector times matrix: row j of ImpMatrix tells what index j contributes, so (1, 0, 0)
      // yields the first row.
      for (int j = 1; j <= ni; ++j) s += static_cast<double>(h[j - 1]) * f.mat(j, i);
      x[i - 1] = static_cast<float>(s);
    }
    if (kind == ImpHklf5) {
      // The domain is the batch number; indices that are not integral are not written.
      int raw[6] = {};
      for (int i = 0; i < ni; ++i) raw[i] = r.ih[i];
      for (int i = 0; i < 6; ++i) ih[i] = 0;
      // This kind ends here, without ImpTwin or the domain search. A first index above 900 from
      // indtr is taken as the sign that the result is not integral.
      indtr(raw, f.ImpMatrix, ih, ni);
      if (ih[0] > 900) {
        reject(r, x);
        return false;
      }
      domain = r.batch;
      return true;
    }
    if (reader.RealIndices && ni == nd)
      for (int i = 0; i < ni; ++i)
        if (std::fabs(x[i] - std::round(x[i])) > f.ImpAccuracy[i < 3 ? i : 2]) {
          reject(r, x);
          return false;
        }
    auto satellites = [&](int from) {
      for (int i = 1; i <= 3; ++i) {
        float s = x[i - 1];
        // Folds the satellite indices into real h, k, l: h = 1, m = 1 and a vector component 0.3
        // give 1.3. Only x[0..2] change, so the satellite indices read here keep their values
        // through the loop.
        for (int j = 1; j <= modul.NDimI; ++j) s += x[2 + j] * modul.QVec(i, j, 1, ph);
        if (from > 0)
          for (int j = 1; j <= ni - nd; ++j) s += x[nd + j - 1] * em9nonlattice.NonLatticeVector[j - 1][i - 1];
        x[i - 1] = s;
      }
    };
    auto intodomain = [&]() {
      // The sign of ImpTwin is dropped and the domain held within 1..NTwin: with two domains 5
      // becomes 2 and 0 becomes 1. y is needed because each new component uses the three old ones.
      const int t = std::abs(f.ImpTwin) < 1 ? 1 : (std::abs(f.ImpTwin) > twin.NTwin ? twin.NTwin : std::abs(f.ImpTwin));
      float y[3];
      for (int j = 1; j <= 3; ++j)
        y[j - 1] = x[0] * twin.RTwInv(1, j, t) + x[1] * twin.RTwInv(2, j, t) + x[2] * twin.RTwInv(3, j, t);
      for (int j = 0; j < 3; ++j) x[j] = y[j];
    };
    auto largestsatellite = [&](int last) {
      // Replaces the file's ImpMaxSat by the largest satellite index of this record, which is then
      // passed to the search in indfromindreal.
      f.ImpMaxSat = 0;
      for (int i = 4; i <= last; ++i) f.ImpMaxSat = std::max(f.ImpMaxSat, std::abs(nint(x[i - 1])));
    };
    bool rounded = false;
    if (ni < nd) {
      if (!reader.RealIndices) {
        // Supercell indices become fractional ones of the basic cell: 4 along a tripled axis gives
        // 1.333, which the search below tries to express with satellites. A zero entry divides by
        // 1.
        for (int k = 0; k < 3; ++k) x[k] /= static_cast<float>(f.ImpSupercell[k] != 0 ? f.ImpSupercell[k] : 1);
        for (int k = ni; k < 6; ++k) x[k] = 0.f;
      }
      intodomain();
    } else if (ni == nd && reader.FractionFile) {
      for (int i = 0; i < 3; ++i) x[i] /= static_cast<float>(reader.Div[i]);
    } else if (ni == nd) {
      if (twin.NTwin < 2 || f.ImpTwin < 1) {
        for (int i = 0; i < nd; ++i) {
          if (std::fabs(x[i] - std::round(x[i])) > 0.01f) {
            reject(r, x);
            return false;
          }
          ih[i] = nint(x[i]);
          x[i] = static_cast<float>(ih[i]);
        }
        // ih has to be taken before satellites changes x. Rounding afterwards could move a main
        // index: h = 1, m = 1 with a vector component 0.6 gives 1.6, which rounds to 2.
        rounded = true;
        satellites(0);
      } else {
        largestsatellite(nd);
        // The twin matrix acts on real h, k, l, so the satellites have to be folded in first.
        satellites(0);
        intodomain();
      }
    } else {
      largestsatellite(ni);
      satellites(1);
    }
    restorephase(1);
    if (f.ImpTwin < 1) {
      // Without a domain search the indices are the rounded ones.
      if (!rounded) {
        for (int i = 0; i < nd; ++i) ih[i] = nint(x[i]);
      }
      domain = f.ImpTwin;
      return true;
    }
    int found = 0, itw = 0;
    int found_ih[6] = {};
    indfromindreal(x, f.ImpMaxSat, f.ImpAccuracy, found_ih, itw, found, 0.f, false);
    if (found == 0) {
      reject(r, x);
      return false;
    }
    for (int i = 0; i < 6; ++i) ih[i] = found_ih[i];
    domain = itw;
    // A reflection found in a domain below the file's own may repeat one already there, so the
    // user's answer decides.
    if (itw < f.ImpTwin && duplicate()) return false;
    return true;
  }

  // Fills the shared m95refl record and hands it to drputreflectiontom95; a failure shows in
  // units.ErrFlag, which em9readimport tests after the call. Rejected records do not get here, so
  // the running numbers have no gaps.
  void write(const ImpRecord& r, const int* ih, int domain) {
    ++nrefl;
    M95refl& m = m95refl;
    m.RefNo95 = nrefl;
    for (int i = 1; i <= 6; ++i) m.Ih95(i) = i <= modul.NDim ? ih[i - 1] : 0;
    float hr[3], sinthl = 0.f, sinthlq = 0.f;
    fromindsinthl(ih, hr, sinthl, sinthlq, 1, 0);
    const float s = sinthl * atomy.LamAve;
    // asin has no value above 1, so an s of 1 or more gets the fixed angle 89. Otherwise sinthl
    // 0.5 with LamAve 0.8 gives s = 0.4 and 23.58 degrees.
    const float theta = s >= 1.f ? 89.f : static_cast<float>(std::asin(s) * 180.0 / kPi);
    const bool datred = f.ImpKind == ImpDatred;
    m.Ang95(1) = datred ? r.ang[0] : 0.f;
    m.Ang95(2) = datred ? r.ang[1] : 0.f;
    m.Ang95(3) = m.Ang95(4) = theta;
    m.Ri95 = r.ri * f.ImpFactor;
    m.Rs95 = r.rs * f.ImpFactor;
    m.Time95 = 0.1f * static_cast<float>(nrefl);
    m.Flag95(1) = f.ImpKind == ImpSxd ? r.set : f.ImpScale;
    m.Flag95(2) = domain;
    m.CorrLp95 = m.CorrAbs95 = 1.f;
    m.TBar95 = r.path;
    for (int i = 0; i < 6; ++i) m.DirCos95.data()[i] = r.dircos[i];
    m.Lambda95 = r.lambda;
    m.IntFromPrf95 = 0;
    prfr.NPrf = prfr.NPrfRows = 0;
    drputreflectiontom95(unit);
    if (m.Flag95(1) > maxset) maxset = m.Flag95(1);
  }

  void summary() {
    const RejectedList& l = rejected;
    if (l.NAbove == 0) {
      femsgout(-1.f, -1.f, "All observed reflections were successfully imported");
      return;
    }
    auto put = [](const std::string& t) { infow.TextInfo(++infow.NInfo) = tofield(t, 75); };
    infow.NInfo = 0;
    std::string t;
    recwrite("(a,i6,a,i6)", {"Overall           n(all) :", l.NAll, " n(obs) :", l.NAbove}, t);
    put(t);
    t.clear();
    recwrite("(18x,a,f5.2)", {"Average(I/Sig(I)) : ", l.NAll > 0 ? l.SumRatio / static_cast<float>(l.NAll) : 0.f}, t);
    put(t);
    put("            List of the strongest ones");
    if (f.ImpTransform) put("Indices are related to the original cell !!!");
    const bool real = reader.RealIndices;
    const char* names[6] = {"h", "k", "l", "m", "n", "p"};
    std::string head;
    if (real) {
      for (int i = 0; i < 3; ++i) head += std::string(4, ' ').substr(0, 3) + names[i] + std::string(4, ' ');
      head = tofield(head, 24);
    } else {
      for (int i = 0; i < f.ImpNIndex; ++i) head += std::string(3, ' ') + names[i];
    }
    const std::size_t column = head.size();
    put(head + "       I      sig(I)  I/sig(I)");
    // Strongest first: ascending keys.
    int order[RejectedMax];
    for (int i = 0; i < l.NList; ++i) order[i] = i + 1;
    std::sort(order, order + l.NList, [&](int a, int b) { return l.Key(a) < l.Key(b); });
    for (int n = 0; n < l.NList && n < 15; ++n) {
      const int p = order[n];
      std::string row;
      if (real) recwrite("(3f8.3)", {recarr(&l.RealIndList(1, p), 3)}, row);
      else recwrite("(6i4)", {recarr(&l.IndList(1, p), f.ImpNIndex)}, row);
      row = tofield(row, static_cast<int>(column));
      // Key holds -10000 times I/sig(I) and SigList 100 times the sig: key -125000 with SigList
      // 200 gives ratio 12.5, sig 2.00 and an intensity of 25.0.
      const float sig = 0.01f * static_cast<float>(l.SigList(p)), ratio = -0.0001f * static_cast<float>(l.Key(p));
      std::string vals;
      recwrite("(1x,f9.1,f9.1,f9.2)", {ratio * sig, sig, ratio}, vals);
      put(row + vals);
    }
    feinfoout(-1.f, -1.f, "Summary of reflections which couldn't be imported");
  }
};

}  // namespace

// ich stays 1 until the last line, so an early return is a refusal, and the caller then has to
// drop what was written to unit. The order is: round the vectors for a supercell, open and prepare
// the source, pass the records through transform and write, store .m94, put the vectors back and
// show the summary.
void em9readimport(int unit, ImpFile& f, int& nrefl, int& ich) {
  ich = 1;
  nrefl = 0;
  units.ErrFlag = 0;
  const int nd = modul.NDim;
  RoundedVectors vectors;
  // Entries 1, 1, 1 add up to 3 and need no rounding; 3, 1, 1 add up to 5 and do.
  if (f.ImpNIndex < nd && f.ImpSupercell[0] + f.ImpSupercell[1] + f.ImpSupercell[2] > 3)
    vectors.round(f.ImpSupercell);
  auto refuse = [&](int readunit) {
    if (readunit > 0) unitclose(readunit);
    vectors.restore();
    units.ErrFlag = 0;
  };
  if (f.ImpNIndex > nd) {
    if (twin.NTwin < 2) {
      fechybne(-1.f, -1.f, "more than " + std::to_string(nd) + " indices indicates that", "the structure has to be twin",
               0, 2);
      return refuse(0);
    }
    int esc = 0;
    em9nonlatticedialog(f.ImpNIndex - nd, esc);
    if (esc != 0) return refuse(0);
  }
  const std::string name(usedpart(f.ImpName));
  Reading run{f, unit, nrefl, {}, {}, 0, 0};
  if (f.ImpKind == ImpDatred && !em9m94matrix(std::string(usedpart(f.ImpAssoc)), f.ImpNIndex, run.reader.M94Matrix))
    return refuse(0);
  unitrewind(unit);
  // A Datred file has to be on unit 95 because prvnim95 works there; ImportManager::start has
  // closed the structure's own .m95 on that unit by then.
  const int readunit = f.ImpKind == ImpDatred ? M95Unit : nextlogicnumber();
  openfile(readunit, name, "formatted", "old");
  if (units.ErrFlag != 0) return refuse(0);
  if (f.ImpKind == ImpDatred) {
    // An older layout is recognised and converted under the file's own index count.
    const std::string format = formc.FormatM95, importformat = formc.FormatM95Import;
    const int keep = modul.NDim;
    const int n = f.ImpNIndex;
    // The fifth character of both formats takes the index count as one digit, hence 1 to 9. The
    // formats and NDim are put back before refused is tested, so a refusal leaves them as they
    // were.
    if (n >= 1 && n <= 9) formc.FormatM95[4] = formc.FormatM95Import[4] = static_cast<char>('0' + n);
    modul.NDim = n;
    int refused = 0;
    prvnim95(refused);
    formc.FormatM95 = format;
    formc.FormatM95Import = importformat;
    modul.NDim = keep;
    if (refused != 0) return refuse(readunit);
  }
  int bad = 0;
  run.reader.prepare(f, readunit, bad);
  if (bad != 0) return refuse(readunit);
  fetxout(-1.f, -1.f, counted(0));
  // NScales counts the data sets of this reading from here on.
  scal.NScales = 0;
  bool failed = false;
  // Past the running numbers of .m95 nothing more is written; the rest is counted for the Error.
  long long beyond = 0;
  for (;;) {
    ImpRecord r;
    const int rc = run.reader.next(r);
    if (rc == ImpReadEnd) break;
    if (rc != ImpReadOk) {
      failed = true;
      break;
    }
    int ih[6] = {}, domain = 1;
    if (!run.transform(r, ih, domain)) continue;
    if (nrefl >= MaxM95Reflections) {
      ++beyond;
      continue;
    }
    run.write(r, ih, domain);
    if (units.ErrFlag != 0) {
      fechybne(-1.f, -1.f, "the reflection cannot be written to the temporary file", "", 0, 2);
      failed = true;
      break;
    }
    if (nrefl % 100 == 0) fetxoutcont(counted(nrefl));
  }
  fetxoutcont(counted(nrefl));
  fetxoutend();
  if (beyond > 0 && !failed) {
    fechybne(-1.f, -1.f, "the reflection file " + name + " holds " + std::to_string(nrefl + beyond) + " reflections,",
             "more than the " + std::to_string(MaxM95Reflections) + " the .m95 file can number: nothing is imported", 0,
             2);
    failed = true;
  }
  unitclose(readunit);
  // ImportManager::newfile proposes this value plus 1 as the ImpScale of the next file.
  scal.NScales = run.maxset;
  if (failed) return refuse(0);
  for (int i = 1; i <= 36; ++i) m94info.trmat(i) = 0.f;
  // Unit matrix packed by nd: for nd = 4 the ones stand at 1, 6, 11 and 16.
  for (int i = 1; i <= nd; ++i) m94info.trmat((i - 1) * nd + i) = 1.f;
  iom94(1);
  const bool written = units.ErrFlag == 0;
  vectors.restore();
  // ich is still 1 here, so a failure to store .m94 refuses the import although the reflections
  // were read.
  if (!written) return;
  run.summary();
  ich = 0;
}

}  // namespace vorn
