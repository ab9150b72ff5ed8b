// The powder profile pass. The reflections of the powder reflection file (unit 91, ascending
// in 2theta) are prepared once when read and held in a ring of MaxPwdSlot slots until the
// profile has passed them; each point sums background and the peaks that reach it, with the
// derivatives of every refined parameter, into the normal equations and the profile R sums.
// The profile of the points is computed on the program's threads in blocks of points that
// share the ring; their sums are then taken point by point in order, so the pass gives the
// same result on any number of threads. While the threads compute a block, the calling thread
// sums the block before it and reads the points and reflections of the next one.
#include "refine/powder/reflooppwd.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/model/scal.h"
#include "crystal/metrics/setmet.h"
#include "crystal/modulation/trortho.h"
#include "files/commands/keywordtables.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "main/componentslots.h"
#include "platform/blocks/konst.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"
#include "refine/constraints/dsetall.h"
#include "refine/commands/equation.h"
#include "refine/pass/eventrefine.h"
#include "refine/pass/listformats.h"
#include "refine/commands/kdoco.h"
#include "refine/commands/nactirefine.h"
#include "refine/sf/calcplain.h"
#include "refine/pass/normalmatrix.h"
#include "refine/pass/pisder.h"
#include "refine/powder/prfl.h"
#include "refine/powder/pwdcorrections.h"
#include "refine/powder/pwdhooks.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "refine/pass/refloop.h"
#include "refine/pass/rfact.h"
#include "refine/powder/setproffun.h"
#include "refine/sf/sfcalc.h"
#include "refine/pass/testder.h"
#include "refine/pass/threadpool.h"
#include "toolkit/messages/feflowchart.h"

namespace vorn {

namespace {

constexpr int Ring = MaxPwdSlot;       // reflections in the ring
constexpr int Store = MaxPwdSlotStore;  // slots filed in turn: a released one stays for a while
constexpr int BlockPoints = 2048;       // points computed on the threads at a time
constexpr size_t RunPoints = 32;        // consecutive points a thread takes at a time
// Slots a block may release: those of a block and the next stay unfiled until its sums end.
constexpr int BlockReleases = PwdSlotSpare / 2;
constexpr int PrfRun = 2048;            // points of the closing profile written at a time
constexpr size_t PrfWidth = 80;         // room for a point's line of the closing profile
constexpr int NClearDerivs = 27039;  // overall and powder places, cleared per reflection
constexpr const char* PwdReflFormat = "(6i4,2f9.1,3i2,f9.6)";

int& ikey(int k) { return cmdref.IntValue(k); }
float rkey(int k) { return cmdref.RealValue(k); }

// The contribution warning is given once per run.
bool contribwarned = false;

// What the pass keeps of a reflection besides the peak arrays of pwdr.
struct Slot {
  int ih[6] = {0, 0, 0, 0, 0, 0};
  int phase = 1;
  bool endmark = false;
  float sinthl = 0.f;
  bool prepared[2] = {false, false};
  float p0[2] = {0.f, 0.f};  // profile value at the reflection's own 2theta
  float high = 0.f;           // upper end of the last prepared component
  float fsq1 = 0.f;           // |F|^2 / s1
  float ac = 0.f, bc = 0.f, a0q = 0.f, b0q = 0.f, ext = 1.f;
  float mpsum[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
  // The sums, on a cache line of their own: they are added to while the threads read the
  // fields above of the same slots.
  alignas(64) int npoints = 0;
  int side = 0;
  double sve = 0., sve2 = 0., sv = 0., svf2 = 0.;
  float nused = 0.f;
};

// One contribution at the current point: side 1 or 2 of its component 1 below or above the
// middle of its range, fraction its profile value relative to the one at its own 2theta.
struct Contribution {
  int slot, comp;
  int side = 0;
  float fraction = 0.f;
};

// What the profile of a peak and its derivatives read of the peak's phase.
struct PhaseView {
  PrflPhase prfl;
  int ndimi = 0, strain = 0, prefor = 0;
};

// A point waiting for its profile: the part of the ring to look at, and what the
// computation gives.
struct Point {
  int i = 0;
  float th2 = 0.f, a = 1.f, sr = 1.f, dsr[2] = {0.f, 0.f}, yb = 0.f;
  size_t live0 = 0, live1 = 0;  // the reflections of the ring at the point (Block::ring)
  size_t basis = 0;             // its background basis values in the block
  // Set by the thread: its contributions in that thread's list.
  int thread = 0;
  size_t contr0 = 0, contr1 = 0;
  bool maskstop = false;  // the scan ended before the last reflection of the ring
};

// Kept from pass to pass, so that the buffers are not made anew.
struct Block {
  std::vector<Point> points;
  std::vector<float> basis;
  std::vector<float> derivs;  // the compressed vectors of the points, NPar + 1 each (1-based)
  // Per thread, each list on a cache line of its own.
  struct alignas(64) List : std::vector<Contribution> {};
  std::vector<List> contr;
  // The slots of the ring from its first reflection not passed at the block's first point
  // (number base of the pass's ring) to its last one at the block's end.
  std::vector<int> ring;
  size_t base = 0;
  // Slots released since the block began: their results are written after the points
  // before the release (first: the count of those points).
  std::vector<std::pair<size_t, int>> released;
  void clear() {
    points.clear();
    basis.clear();
    released.clear();
  }
};
Block blocks[2];

struct Pass {
  bool deriv = false, closing = false, atoms = false, simul = false;
  int ncomp = 1;
  float lambda[2] = {0.f, 0.f};
  float ratio = 0.f;  // I(alpha2)/I(alpha1)
  int phasemask = 1;
  int first = 1;   // first-active count
  int slot = 0;    // slot counter: the slot filed last
  int active = 0;  // reflections in the ring from the first active one on
  int resume = 0;  // point to resume the loop at
  bool endread = false;
  int nlisted = 0;
  int maxcontr = 0;
  int nrecord = 0;
  int nsteps = 0;
  int maxdim = 3;
  std::vector<int> places;  // refined places outside the powder region, in order
  std::vector<int> refined;  // every refined place in the order of the normal equations
  std::vector<float> compressed;  // the point's derivatives in that order, 1-based
  std::vector<float> rel;   // relative |F|^2 derivatives, Store rows of places.size()
  std::vector<Slot> slots;  // 1..Store
  std::vector<Contribution> contr;
  std::vector<float> packed;  // structure derivatives of the point, by place
  float pd[NPwdPar + 1] = {};  // powder derivatives of the point, by powder number
  std::vector<int> touched;    // places of DA written at a point
  // The compressed vector from the point's derivatives: from[k] >= 0 the place places[from[k]],
  // else the powder number -from[k].
  std::vector<int> from;
  bool threaded = false;  // the points on the threads (no derivative test or print, no equation)
  // The lines of the closing profile that the threads made, point i at (i - 1) PrfWidth, its
  // length in prflen (0: not made).
  std::unique_ptr<char[]> prftext;
  std::unique_ptr<unsigned char[]> prflen;
  PhaseView views[MaxPhase + 1];
  int nreleased = 0;  // slots released since the block being read began
  // Profile sums of the pass.
  double sdy = 0., syo = 0., syob = 0., swdy2 = 0., swyo2 = 0., swyob2 = 0.;
  double q = 0., r = 0., tprev = 0., qprev = 0.;
  int npoints = 0;
  int testmode = 0;      // of the derivative test, kept from one run of the body to the next
  bool restart = false;  // the derivative test asks for the pass to start again
};

int slotof(const Pass& ps, int j) { return (ps.first + j - 2) % Store + 1; }

void phaseto(int p) {
  if (p != metrics.KPhase) restorephase(p);
}

// The profile parameters of (component, slot) back into the peak r for prfl; asymm the
// asymmetry of the slot's phase.
void restorepeak(PwdrPeak& r, int asymm, int c, int s) {
  const Pwdr& t = pwdr;
  r.Th2 = t.Th2Slot(c, s);
  r.Shift = t.ShiftSlot(c, s);
  r.SigmaG = t.SigmaGSlot(c, s);
  r.Gamma = t.GammaSlot(c, s);
  r.Sigma2 = t.Sigma2Slot(c, s);
  r.Eta = t.EtaSlot(c, s);
  r.DGammaDGG = t.DGammaDGGSlot(c, s);
  r.DGammaDGL = t.DGammaDGLSlot(c, s);
  r.DEtaDGG = t.DEtaDGGSlot(c, s);
  r.DEtaDGL = t.DEtaDGLSlot(c, s);
  r.RangeLow = t.RangeSlot(1, c, s);
  r.RangeHigh = t.RangeSlot(2, c, s);
  r.NSimpson = t.NSimpsonSlot(c, s);
  r.Delta = t.DeltaSlot(c, s);
  if (asymm == 2) {
    r.Cot2Th = t.Asym1Slot(c, s);
    r.CotTh = t.Asym2Slot(c, s);
  } else if (asymm == 3) {
    r.Cos2Th = t.Asym1Slot(c, s);
    r.Cos2ThQ = t.Asym2Slot(c, s);
  } else {
    r.AsymNorm = t.Asym1Slot(c, s);
    r.Simpson2n2 = t.Asym2Slot(c, s);
  }
}

void restorepeak(int c, int s) {
  pwdr.Component = c;
  pwdr.Slot = s;
  restorepeak(pwdr, pwdc.Asymm, c, s);
}

std::string filename91() {
  std::string name, form;
  unitinquire(91, name, form);
  return name;
}

enum class Read { Ok, Dropped, End, Failed };

// Steps 3 to 12 for one record: read, file and prepare the reflection in the next slot.
Read readreflection(Pass& ps, int& listunit) {
  int ih[6] = {0, 0, 0, 0, 0, 0};
  float fint = 0.f, fmult = 0.f;
  int iq = 1, unused = 0, phase = 1;
  ++ps.nrecord;
  const int code = unitread(91, PwdReflFormat, {recarrin(ih, 6), fint, fmult, iq, unused, phase});
  if (code != RecOk) {
    const std::string what = code == RecEnd ? "the file ended before its end record (first index above 900)"
                                            : recerrortext(code);
    fechybne(-1.f, -1.f, "the powder reflection file \"" + filename91() + "\" cannot be read",
             "record " + std::to_string(ps.nrecord) + ": " + what, 0, 2);
    units.ErrFlag = 1;
    return Read::Failed;
  }
  phase = std::clamp(phase, 1, std::max(metrics.NPhase, 1));
  iq = std::clamp(iq, 1, std::max(scal.FracBase, 1));
  phaseto(phase);
  const int prev = ps.slot;
  ps.slot = ps.slot % Store + 1;
  const int s = ps.slot;
  Slot& sl = ps.slots[static_cast<size_t>(s)];
  sl = Slot();
  for (int i = 0; i < 6; ++i) sl.ih[i] = ih[i];
  sl.phase = phase;
  if (ih[0] > 900) {
    sl.endmark = true;
    ps.endread = true;
    return Read::End;
  }
  auto drop = [&] {
    ps.slot = prev;
    return Read::Dropped;
  };
  float h[3];
  fromindsinthl(ih, h, sl.sinthl, refl.sinthlq, 1, 0);
  refl.sinthl = sl.sinthl;
  if (sl.sinthl * ps.lambda[ps.ncomp - 1] > 0.99999f) return drop();
  const float s_iq = scal.Scale(iq);
  refl.iq = iq;
  refl.kdatb = atomy.RefOfAnom == 0 ? 1 : iq;
  for (int i = 1; i <= 6; ++i) refl.ih(i) = ih[i - 1];
  refl.fc = fint > 0.f ? std::sqrt(fint * s_iq) : 0.f;
  refl.ac = refl.bc = 0.f;
  for (int k = 1; k <= 6; ++k) refl.mpsum(k) = 0.f;
  refl.a0q(1) = refl.b0q(1) = 0.f;
  refl.notused = 1;
  extin.Factor = extin.FactorRoot = 1.f;
  auto& DA = derivs.DA;
  if (ps.deriv) std::fill(DA.begin() + 1, DA.begin() + 1 + std::min<size_t>(NClearDerivs, DA.size() - 1), 0.f);
  if (ps.atoms) {
    for (int i = 1; i <= 6; ++i) ind.ihpart(i, 1) = refl.ih(i);
    int status = 0;
    ind.reflclass = -999;
    refloopbefore(1, status);
    if (status == 1) {
      refl.notused = 0;
      return drop();
    }
    if (status == 2) {
      units.ErrFlag = 1;
      return Read::Failed;
    }
    int ipass = 1;
    calc(ipass);
    if (units.ErrFlag != 0) {
      units.ErrFlag = 0;
      return Read::Failed;
    }
    if (refinfokolaps(listunit) == 1) return Read::Failed;
  }
  const float f2 = refl.fc * refl.fc;  // |F|^2 on the scale of the record
  // Le Bail intensities are extracted per phase: no volume fraction enters them.
  const bool phases = metrics.NPhase > 1 && cmdref.IntValue(RefDoLeBail) == 0;
  const float frac = phases ? scal.TwVol(phase) : 1.f;
  const float fsq = f2 * frac;
  if (ps.deriv) {
    if (s_iq != 0.f) DA[static_cast<size_t>(iq)] = f2 / s_iq;
    if (phases) {
      // The fraction of phase 1 is 1 minus the others; d(f|F|^2)/df = |F|^2 filed as
      // (f|F|^2)/f, which the division below makes 1/f.
      const float d = frac != 0.f ? f2 / frac : 0.f;
      if (phase == 1) {
        for (int p = 2; p <= metrics.NPhase; ++p) DA[static_cast<size_t>(scal.FracBase + p - 1)] = -d;
      } else {
        DA[static_cast<size_t>(scal.FracBase + phase - 1)] = d;
      }
    }
  }
  pwdr.Slot = s;
  pwdr.Component = 0;
  float pref = 1.f;
  setpref(ih, pref);
  const float y0 = fmult * pref * fsq;
  if (ps.deriv) {
    dsetall();
    // DA holds the derivatives of |F|^2 without the fraction, which enters as a factor:
    // divided by |F|^2 they are relative to f|F|^2.
    const float inv = f2 > 0.f ? 1.f / f2 : 0.f;
    float* row = ps.rel.data() + static_cast<size_t>(s - 1) * ps.places.size();
    for (size_t k = 0; k < ps.places.size(); ++k) row[k] = DA[static_cast<size_t>(ps.places[k])] * inv;
  }
  float th2deg[2] = {0.f, 0.f}, shiftdeg[2] = {0.f, 0.f}, ycomp[2] = {0.f, 0.f};
  const int m[3] = {ih[3], ih[4], ih[5]};
  sl.high = -1.e30f;
  for (int c = 1; c <= ps.ncomp; ++c) {
    const float sth = sl.sinthl * ps.lambda[c - 1];
    pwdr.Component = c;
    pwdr.Slot = s;
    if (sth > 0.9999f) {
      // Not prepared: the component contributes nothing.
      pwdr.YSlot(c, s) = 0.f;
      continue;
    }
    const float th = std::asin(sth);
    float yc = y0 / lpcorrection(th);
    if (yc < 1.e-30f) yc = 0.f;
    if (c == 2) yc *= ps.ratio;
    setproffun(h, m, th);
    pwdr.YSlot(c, s) = yc;
    sl.prepared[c - 1] = true;
    // P0 needs no derivatives; the derivative fields of pwdr are not kept from here.
    const int wd = klicer.WithDeriv;
    klicer.WithDeriv = 0;
    sl.p0[c - 1] = prfl(0.f);
    klicer.WithDeriv = wd;
    sl.high = std::max(sl.high, pwdr.RangeHigh);
    th2deg[c - 1] = pwdr.Th2 * kToDegF;
    shiftdeg[c - 1] = pwdr.Shift * kToDegF;
    ycomp[c - 1] = yc;
    if (c == 1) {
      sl.fsq1 = scal.Scale(1) != 0.f ? fsq / scal.Scale(1) : 0.f;
      sl.ac = refl.ac;
      sl.bc = refl.bc;
      sl.a0q = refl.a0q(1);
      sl.b0q = refl.b0q(1);
      for (int k = 0; k < 6; ++k) sl.mpsum[k] = refl.mpsum(k + 1);
      sl.ext = extin.Factor;
    }
  }
  ++ps.active;
  if (ps.closing && pwdc.PrfUnit > 0) {
    // One group of 2theta, shift and intensity per component, as the profile reader takes them.
    float v[6];
    for (int c = 0; c < ps.ncomp; ++c) {
      v[3 * c] = th2deg[c];
      v[3 * c + 1] = shiftdeg[c];
      v[3 * c + 2] = ycomp[c];
    }
    // As many indices as the record format counts: reading the basic data sets that count
    // to the largest dimension of the phases, which the profile viewer reads.
    const char count = pwdc.FormatPwd.size() > 1 ? pwdc.FormatPwd[1] : '6';
    const int ndim = count >= '3' && count <= '6' ? count - '0' : 6;
    unitwrite(pwdc.PrfUnit, pwdc.FormatPwd, {recarr(ih, ndim), fmult, phase, recarr(v, 3 * ps.ncomp)});
  }
  return Read::Ok;
}

// One step of the progress window; true when the user's interruption ends the pass.
bool interrupted(Pass& ps, int& stopflag) {
  if (klicer.ProgressMark == 0) return false;
  int ich = 0;
  feflowchartevent(ps.nsteps, ich);
  return ich != 0 && eventrefine(ich, stopflag) == 1;
}

// Reads until a reflection is filed (or the end of the list); false when the pass ends.
bool nextreflection(Pass& ps, int& listunit, int& stopflag, int& result) {
  for (;;) {
    if (interrupted(ps, stopflag)) {
      result = 1;
      return false;
    }
    const Read got = readreflection(ps, listunit);
    if (got == Read::Failed) {
      result = 1;
      return false;
    }
    if (got != Read::Dropped) return true;
  }
}

void writeresults(Pass& ps, Slot& sl) {
  phaseto(sl.phase);
  int listunit = rfact.LnPwdList > 0 && unitopened(rfact.LnPwdList) ? rfact.LnPwdList : 0;
  pwdwritereflst(listunit, sl.ih, sl.sve, sl.fsq1, sl.sve2, sl.nused, sl.sv, sl.svf2, sl.ac, sl.bc, sl.a0q, sl.b0q,
                 sl.mpsum[0], sl.mpsum[1], sl.mpsum[2], sl.mpsum[3], sl.mpsum[4], sl.mpsum[5], ps.nlisted, sl.phase,
                 sl.sinthl, sl.ext);
}

// The view of phase p as the phase switch makes it current (the pass has loaded every phase
// from these tables when it set their cells).
PhaseView phaseview(int p, bool deriv) {
  PhaseView v;
  v.prfl.proffun = pwdc.ProfFunPhase(p);
  v.prfl.asymm = pwdc.AsymmPhase(p);
  v.prfl.nasympar = pwdc.NAsymParPhase(p);
  v.ndimi = modul.NDimPhase(p) - 3;
  v.strain = pwdc.StrainPhase(p);
  v.prefor = pwdc.PrefOrPhase(p);
  v.prfl.phase = p;
  v.prfl.deriv = deriv;
  return v;
}

// The view of the current phase.
PhaseView currentview() {
  PhaseView v;
  v.prfl = prflphase();
  v.ndimi = modul.NDimI;
  v.strain = pwdc.Strain;
  v.prefor = pwdc.PrefOr;
  return v;
}

// The powder places a contribution of the peak r of phase v adds to pd, with the table they use.
void peakderivatives(const PwdrPeak& r, const PhaseView& v, float* pd, int comp, int s, float yp, float c) {
  const Pwdr& t = pwdr;
  const int ph = v.prfl.phase;
  const int off = 100 * (ph - 1);
  auto pos = [&](int n) { return t.DerPos(n, comp, s); };
  const float dx = r.DPDx, ds2 = r.DPDSigma2, dgl = r.DPDGammaL;
  for (int n = pwdc.IShiftPwd; n < pwdc.IShiftPwd + 3; ++n) pd[n] += dx * pos(n);
  for (int n = pwdc.ICellPwd + off; n < pwdc.ICellPwd + off + 6; ++n) pd[n] += dx * pos(n);
  for (int n = pwdc.IQuPwd + off; n < pwdc.IQuPwd + off + 3 * v.ndimi; ++n) pd[n] += dx * pos(n);
  for (int n = pwdc.IGaussPwd + off; n < pwdc.IGaussPwd + off + 4; ++n) pd[n] += ds2 * pos(n);
  for (int n = pwdc.ILorentzPwd + off; n < pwdc.ILorentzPwd + off + 4; ++n) pd[n] += dgl * pos(n);
  if (v.strain == 2) {
    const int dz = pwdc.ILorentzPwd + off + 4;
    pd[dz] += ds2 * pos(dz) + dgl * t.DerLorentz(dz, comp, s);
    for (int n = pwdc.IStrainPwd + off; n < pwdc.IStrainPwd + off + 15; ++n)
      pd[n] += ds2 * pos(n) + dgl * t.DerLorentz(n, comp, s);
  }
  if (v.prfl.asymm == 1) {
    const int n = pwdc.IAsymPwd + off;
    pd[n] += r.DPDDelta * pos(n);
  } else if (v.prfl.asymm >= 2) {
    const int na = std::min(v.prfl.nasympar, NPwdAsymFactor);
    for (int i = 1; i <= na; ++i) pd[pwdc.IAsymPwd + off + i - 1] += yp * r.AsymFactor(i);
  }
  if (v.prefor != 0) {
    const int n = pwdc.IPrefPwd + off;
    pd[n] += c * pos(n);
    pd[n + 1] += c * pos(n + 1);
  }
}

enum class Scan { Done, Released, Stop };

// Step 17 at point i: the contributions of the ring; Released when the first active slot
// was finished and the next reflection read (the point is computed again).
Scan slotscan(Pass& ps, int i, float th2, float sr, float a, float& yc, bool& maskstop, int& listunit,
              int& stopflag, int& result) {
  ps.contr.clear();
  maskstop = false;
  int mask = ps.phasemask;
  const float* rel = ps.rel.data();
  const size_t np = ps.places.size();
  for (int j = 1; j <= Ring; ++j) {
    const int s = slotof(ps, j);
    Slot& sl = ps.slots[static_cast<size_t>(s)];
    if (j > ps.active) break;
    if (th2 > sl.high) {
      if (!ps.endread && j == 1) {
        if (sl.npoints > 0 && sl.side > 1) writeresults(ps, sl);
        ps.resume = i;
        ++ps.first;
        --ps.active;
        if (!nextreflection(ps, listunit, stopflag, result)) return Scan::Stop;
        return Scan::Released;
      }
      continue;
    }
    phaseto(sl.phase);
    const PhaseView view = ps.deriv ? currentview() : PhaseView();
    bool stop = false;
    for (int c = 1; c <= ps.ncomp; ++c) {
      if (!sl.prepared[c - 1]) continue;
      const float lo = pwdr.RangeSlot(1, c, s), hi = pwdr.RangeSlot(2, c, s);
      if (th2 < lo) {
        if (c == 1) {
          mask -= 1 << (sl.phase - 1);
          if (mask < 1) {
            stop = true;
            break;
          }
        }
        continue;
      }
      if (th2 > hi) continue;
      restorepeak(c, s);
      const float yp = a * pwdr.YSlot(c, s);
      const float p = prfl(th2 - pwdr.Th2);
      const float cc = yp * p;
      yc += cc * sr;
      Contribution& k = ps.contr.emplace_back(Contribution{s, c});
      if (c == 1) {
        ++sl.npoints;
        k.side = th2 <= 0.5f * (lo + hi) ? 1 : 2;
        k.fraction = sl.p0[0] != 0.f ? p / sl.p0[0] : 0.f;
      }
      if (ps.deriv) {
        pwdr.DPDx *= yp;
        pwdr.DPDSigma2 *= yp;
        pwdr.DPDGammaL *= yp;
        pwdr.DPDDelta *= yp;
        const float* row = rel + static_cast<size_t>(s - 1) * np;
        float* pk = ps.packed.data();
        for (size_t k = 0; k < np; ++k) pk[k] += cc * row[k];
        peakderivatives(pwdr, view, ps.pd, c, s, yp, cc);
      }
    }
    if (stop) {
      maskstop = true;
      break;
    }
  }
  return Scan::Done;
}

// Step 21, the extraction sums of the reflections seen at the point (its contributions).
void extraction(Pass& ps, const Contribution* contr, const Contribution* end, float yo, float yc, float yb, float w) {
  const float b = std::max(yc - yb, 0.f), o = std::max(yo - yb, 0.f);
  const float r = b > 0.f ? o / b : 0.f;
  float v = 0.f;
  if (r > 0.f) {
    const float t = (yo - yc) / (b * b);
    v = w / ((yb / yo) * t * t + 1.f / (b * b) + (yc / yo) * (r / b) * (r / b));
  }
  for (const Contribution* k = contr; k != end; ++k) {
    const Contribution& c = *k;
    if (c.comp != 1) continue;
    Slot& sl = ps.slots[static_cast<size_t>(c.slot)];
    if (c.side == 0 || c.fraction < 0.1f) continue;
    if (c.side == 2 && sl.side <= 0) sl.side = -sl.side;
    sl.side += sl.side <= 0 ? -1 : 1;
    if (v > 0.f) {
      const double e = static_cast<double>(r) * sl.fsq1;
      sl.sve += v * e;
      sl.sve2 += v * e * e;
      sl.sv += v;
      sl.nused += 1.f;
      sl.svf2 += v * static_cast<double>(sl.fsq1) * sl.fsq1;
    }
  }
}

// The places of DA a point writes, cleared before the next point.
void touchedplaces(Pass& ps) {
  ps.touched = ps.places;
  for (int p = KiPwdFirst; p <= KiPwdLast + 1; ++p) ps.touched.push_back(p);
  for (int e = 1; e <= equation.NEq; ++e) {
    ps.touched.push_back(equation.EqDep(e));
    for (int t = 1; t <= equation.EqNInd(e) && t <= MxEqTerms; ++t) ps.touched.push_back(equation.EqInd(t, e));
  }
  const int last = static_cast<int>(derivs.DA.size()) - 1;
  std::erase_if(ps.touched, [last](int p) { return p < 1 || p > last; });
  std::sort(ps.touched.begin(), ps.touched.end());
  ps.touched.erase(std::unique(ps.touched.begin(), ps.touched.end()), ps.touched.end());
}

// The metric of every phase from the cell the powder parameters hold.
// The results of the reflections still in the ring, at the end of the points.
bool endofring(Pass& ps) {
  for (int j = 1; j <= Ring && j <= ps.active; ++j) {
    Slot& sl = ps.slots[static_cast<size_t>(slotof(ps, j))];
    if (sl.npoints > 0 && sl.side > 1) writeresults(ps, sl);
  }
  comsg.NRefPass = ps.nrecord;
  return true;
}

void powdercells() {
  for (int p = 1; p <= std::max(metrics.NPhase, 1); ++p) {
    restorephase(p);
    for (int k = 1; k <= 6; ++k) metrics.CellDir(k, 1, p) = pwdc.PwdCell(k, p);
    setmet(0);
  }
}

// The line of point i in the closing profile with the observed value yo, without its trailing
// blanks as a record is written.
void prfline(int i, float yo, std::string& line) {
  const float th2 = pwdp.DegPwd(i);
  const float th = 0.5f * th2 * kToRadF;
  const float corr =
      th2 - 0.01f * (pwdc.ShiftPar(1) + pwdc.ShiftPar(2) * std::cos(th) + pwdc.ShiftPar(3) * std::sin(2.f * th));
  line.clear();
  recwrite("(f10.4,3e15.6,f10.4)", {th2, yo, pwdp.YcPwd(i), pwdp.YsPwd(i), corr}, line);
  size_t end = line.size();
  while (end > 0 && line[end - 1] == ' ') --end;
  line.resize(end);
}

void endofpass(Pass& ps) {
  const int n = ps.npoints, np = npcom.NParPos;
  Rfact& r = rfact;
  if (!ps.simul) {
    float s = 9999.99f, s1 = 9999.99f;
    if (n - np >= 2) {
      s = static_cast<float>(std::sqrt(ps.swdy2 / (n - np - 1)));
      s1 = static_cast<float>(std::sqrt((ps.q + ps.r * ps.r) / (n - np - 1)));
    }
    npcom.GOFAll = npcom.GOFObs = s;
    npcom.PwdEsdFactor = s > 0.f ? s1 / s : 1.f;
    r.NPwdPoints = n;
    if (ps.syo == 0.) {
      r.PwdRp = r.RwLast = r.PwdRexp = 0.f;
    } else {
      auto ratio = [](double a, double b) { return b > 0. ? static_cast<float>(100. * a / b) : 0.f; };
      r.PwdRp = ratio(ps.sdy, ps.syo);
      r.RwLast = ratio(std::sqrt(ps.swdy2), std::sqrt(ps.swyo2));
      r.PwdcRp = ratio(ps.sdy, ps.syob);
      r.PwdcRwp = ratio(std::sqrt(ps.swdy2), std::sqrt(ps.swyob2));
      r.PwdRexp = ratio(std::sqrt(std::max(n - np, 0)), std::sqrt(ps.swyo2));
    }
  }
  unitclose(80);
  unitclose(90);
  if (ortho.NOrtho > 0) trortho(1);
  if (pwdc.PrfUnit > 0) {
    if (ps.closing) {
      unitwriterecord(pwdc.PrfUnit, " 999");
      if (ps.simul)
        for (int i = 1; i <= pwdp.NPnts; ++i) pwdp.YoPwd(i) = pwdp.YcPwd(i);
      // The lines of the points, a run of points into one text each on the threads (those the
      // threads did not make with the profile are made here), written in order.
      const int nruns = (pwdp.NPnts + PrfRun - 1) / PrfRun;
      std::vector<std::string> text(static_cast<size_t>(nruns));
      threadpooleach(normeq.NThreads, nruns, [&](int run) {
        std::string line;
        std::string& t = text[static_cast<size_t>(run)];
        for (int i = run * PrfRun + 1; i <= std::min((run + 1) * PrfRun, pwdp.NPnts); ++i) {
          const size_t n = ps.prflen ? ps.prflen[static_cast<size_t>(i - 1)] : 0;
          if (n > 0) {
            t.append(ps.prftext.get() + static_cast<size_t>(i - 1) * PrfWidth, n);
          } else {
            prfline(i, pwdp.YoPwd(i), line);
            t += line;
          }
          t.push_back('\n');
        }
      });
      for (std::string& t : text) {
        if (t.empty()) continue;
        // The last line end comes with the record.
        t.pop_back();
        unitwriterecord(pwdc.PrfUnit, t);
      }
      unitwrite(pwdc.PrfUnit, "(f10.4)", {999.f});
    }
    unitclose(pwdc.PrfUnit);
    pwdc.PrfUnit = 0;
  }
}

// Steps 20 to 22 at a point of 2theta th2 (radians) with the contributions c0..c1: the
// weight, the extraction sums and the profile sums; false when the point is not used (outside
// the sin(theta)/lambda limits or a simulation). The weight and residual are left in refl.
bool pointsums(Pass& ps, float th2, float yo, float yc, float yb, float sig, const Contribution* c0,
               const Contribution* c1) {
  float w = 1.f / (sig * sig);
  const float snl = std::sin(0.5f * th2) / ps.lambda[0];
  if (ikey(RefWtSnThL) == 1) w *= std::exp(-snl * snl);
  if (ps.simul || snl < rkey(RefSnlMn) || snl > rkey(RefSnlMx)) return false;
  if (c1 != c0) extraction(ps, c0, c1, yo, yc, yb, w);
  const float dy = yo - yc;
  ps.sdy += std::fabs(dy);
  ps.syo += std::fabs(yo);
  ps.syob += std::fabs(yo - yb);
  ps.swdy2 += static_cast<double>(w) * dy * dy;
  ps.swyo2 += static_cast<double>(w) * yo * yo;
  ps.swyob2 += static_cast<double>(w) * (yo - yb) * (yo - yb);
  refl.dy = dy;
  refl.wt = w;
  refl.wdy2 = w * dy * dy;
  refl.wfo2 = w * yo * yo;
  // Serial correlation of the residuals.
  const double t = std::sqrt(static_cast<double>(w)) * dy, q = static_cast<double>(w) * dy * dy;
  double c = 0.;
  if (t * ps.tprev > 0.) {
    const double u = std::sqrt(kTwoPi * (q + ps.qprev));
    c = u / (u + 2.);
    ps.r += c * std::fabs(t);
  }
  ps.q += q * (1. - c * c);
  if (t * ps.tprev <= 0.) {
    ps.q += ps.r * ps.r;
    ps.r = 0.;
  }
  ps.tprev = t;
  ps.qprev = q;
  ++ps.npoints;
  return true;
}

// The contributions, the profile and the compressed derivative vector of point k of the block
// on thread t: the same operations in the same order as the serial scan.
void pointprofile(const Pass& ps, Block& b, size_t k, int t, PwdrPeak& pk, float* pd, float* packed,
                  std::string& line) {
  Point& pt = b.points[k];
  std::vector<Contribution>& contr = b.contr[static_cast<size_t>(t)];
  pt.thread = t;
  pt.contr0 = contr.size();
  const float th2 = pt.th2;
  int mask = ps.phasemask;
  for (size_t m = pt.live0; m < pt.live1 && !pt.maskstop; ++m) {
    const int s = b.ring[m];
    const Slot& sl = ps.slots[static_cast<size_t>(s)];
    if (th2 > sl.high) continue;
    for (int c = 1; c <= ps.ncomp; ++c) {
      if (!sl.prepared[c - 1]) continue;
      const float lo = pwdr.RangeSlot(1, c, s), hi = pwdr.RangeSlot(2, c, s);
      if (th2 < lo) {
        if (c == 1) {
          mask -= 1 << (sl.phase - 1);
          if (mask < 1) {
            pt.maskstop = true;
            break;
          }
        }
        continue;
      }
      if (th2 > hi) continue;
      Contribution& ct = contr.emplace_back(Contribution{s, c});
      if (c == 1) ct.side = th2 <= 0.5f * (lo + hi) ? 1 : 2;
    }
  }
  pt.contr1 = contr.size();
  const size_t np = ps.places.size();
  const int nbckg = std::clamp(pwdc.BckgNum, 0, MaxBckg);
  const float sr = pt.sr, yb = pt.yb;
  if (ps.deriv) {
    std::fill(pd, pd + NPwdPar + 1, 0.f);
    std::fill(packed, packed + np, 0.f);
    for (int n = 1; n <= nbckg; ++n) pd[pwdc.IBackgPwd + n - 1] = b.basis[pt.basis + static_cast<size_t>(n - 1)];
  }
  float yc = yb;
  for (size_t m = pt.contr0; m < pt.contr1; ++m) {
    Contribution& ct = contr[m];
    const int s = ct.slot, c = ct.comp;
    const Slot& sl = ps.slots[static_cast<size_t>(s)];
    const PhaseView& v = ps.views[sl.phase];
    restorepeak(pk, v.prfl.asymm, c, s);
    const float yp = pt.a * pwdr.YSlot(c, s);
    const float p = prfl(pk, v.prfl, pt.th2 - pk.Th2);
    const float cc = yp * p;
    yc += cc * sr;
    if (c == 1) ct.fraction = sl.p0[0] != 0.f ? p / sl.p0[0] : 0.f;
    if (ps.deriv) {
      pk.DPDx *= yp;
      pk.DPDSigma2 *= yp;
      pk.DPDGammaL *= yp;
      pk.DPDDelta *= yp;
      const float* row = ps.rel.data() + static_cast<size_t>(s - 1) * np;
      for (size_t q = 0; q < np; ++q) packed[q] += cc * row[q];
      peakderivatives(pk, v, pd, c, s, yp, cc);
    }
  }
  pwdp.YcPwd(pt.i) = yc;
  if (ps.prftext) {
    // The line of the closing profile; a simulation writes the profile as observed.
    prfline(pt.i, ps.simul ? yc : pwdp.YoPwd(pt.i), line);
    if (line.size() <= PrfWidth) {
      const size_t at = static_cast<size_t>(pt.i - 1);
      std::memcpy(ps.prftext.get() + at * PrfWidth, line.data(), line.size());
      ps.prflen[at] = static_cast<unsigned char>(line.size());
    }
  }
  if (!ps.deriv) return;
  // The peaks enter y_c times SR, and so do their derivatives.
  for (size_t q = 0; q < np; ++q) packed[q] = sr * packed[q];
  if (sr != 1.f)
    for (int n = 1; n <= NPwdPar; ++n)
      if (n < pwdc.IBackgPwd || n >= pwdc.IBackgPwd + nbckg) pd[n] *= sr;
  if (pwdc.StrainPhase(1) == 2) pd[pwdc.ILorentzPwd + 3] -= 2.f * pwdc.LorentzPar(3, 1) * pd[pwdc.IGaussPwd + 3];
  const float peaks = sr != 0.f ? (yc - yb) / sr : 0.f;
  pd[pwdc.IRoughPwd] = pt.dsr[0] * peaks;
  pd[pwdc.IRoughPwd + 1] = pt.dsr[1] * peaks;
  float* g = b.derivs.data() + k * (ps.refined.size() + 1);  // 1-based
  for (size_t q = 0; q < ps.refined.size(); ++q) {
    const int f = ps.from[q];
    g[q + 1] = f >= 0 ? packed[f] : pd[-f];
  }
}

// The points of block b that thread t takes, runs of consecutive points in turn from next.
void computepoints(const Pass& ps, Block& b, int t, std::atomic<size_t>& next) {
  const size_t n = b.points.size();
  PwdrPeak pk;
  std::vector<float> pd(ps.deriv ? NPwdPar + 1 : 0), packed(ps.deriv ? ps.places.size() : 0);
  std::string line;
  b.contr[static_cast<size_t>(t)].clear();
  for (size_t k0; (k0 = next.fetch_add(RunPoints)) < n;)
    for (size_t k = k0; k < std::min(k0 + RunPoints, n); ++k)
      pointprofile(ps, b, k, t, pk, pd.data(), packed.data(), line);
}

// The sums of the computed points of block b in order, with the results of the slots
// released between them; the block is left empty.
void sumblock(Pass& ps, Block& b) {
  const size_t n = b.points.size();
  size_t rel = 0;  // the next released slot
  auto released = [&](size_t before) {
    for (; rel < b.released.size() && b.released[rel].first <= before; ++rel) {
      Slot& sl = ps.slots[static_cast<size_t>(b.released[rel].second)];
      if (sl.npoints > 0 && sl.side > 1) writeresults(ps, sl);
    }
  };
  for (size_t k = 0; k < n; ++k) {
    released(k);
    const Point& pt = b.points[k];
    const Contribution* c0 = b.contr[static_cast<size_t>(pt.thread)].data() + pt.contr0;
    const Contribution* c1 = c0 + (pt.contr1 - pt.contr0);
    for (const Contribution* c = c0; c != c1; ++c)
      if (c->comp == 1) ++ps.slots[static_cast<size_t>(c->slot)].npoints;
    const int ncontr = static_cast<int>(c1 - c0);
    if (!pt.maskstop && ps.atoms && ncontr >= Ring && !contribwarned) {
      contribwarned = true;
      fechybne(-1.f, -1.f, "the maximal number of " + std::to_string(Ring) + " contributions exceeded", "", 0, 3);
      units.ErrFlag = 0;
    }
    ps.maxcontr = std::max(ps.maxcontr, ncontr);
    if (pointsums(ps, pt.th2, pwdp.YoPwd(pt.i), pwdp.YcPwd(pt.i), pt.yb, pwdp.YsPwd(pt.i), c0, c1) && ps.deriv) {
      sumarefineobs(b.derivs.data() + k * (ps.refined.size() + 1), refl.wt, refl.dy);
    }
  }
  released(n);
  b.clear();
}

// Where the reading of the points stands between blocks.
struct Gather {
  // The filing numbers of the reflections in the ring in its order (the first active one is
  // ps.first) from the pass's start; those before head are passed and no more looked at.
  std::vector<int> live;
  size_t head = 0;
  bool ascending = true;
  int i = 1;           // the next point
  bool again = false;  // point i is looked at again after the block ended at its release
};

enum class Gathered { Full, Done, Stop };

// Reads the points of the next block into b and moves the ring on: Full when the block is full
// or has released as many slots as it may, Done at the end of the points, Stop when the pass
// ends (result set).
Gathered gatherblock(Pass& ps, Gather& g, Block& b, int& stopflag, int& listunit, int& result) {
  b.clear();
  ps.nreleased = 0;
  b.base = g.head;
  const int nbckg = std::clamp(pwdc.BckgNum, 0, MaxBckg);
  float basis[MaxBckg + 1] = {};
  std::vector<int>& live = g.live;
  // The slots of the ring the block's points look at, taken when it is complete.
  auto complete = [&](Gathered got) {
    b.ring.clear();
    for (size_t m = b.base; m < live.size(); ++m) b.ring.push_back((live[m] - 1) % Store + 1);
    return got;
  };
  while (g.i <= pwdp.NPnts) {
    const int i = g.i;
    if (!g.again && interrupted(ps, stopflag)) {
      result = 1;
      return complete(Gathered::Stop);
    }
    g.again = false;
    const float th2d = pwdp.DegPwd(i);
    const float yo = pwdp.YoPwd(i);
    bool excluded = false;
    for (int k = 1; k <= std::min(pwdc.NSkip, MaxSkip) && !excluded; ++k)
      excluded = th2d >= pwdc.SkipLow(k) && th2d <= pwdc.SkipHigh(k);
    if (excluded || yo <= 0.f) {
      pwdp.YcPwd(i) = excluded ? std::fabs(yo) : -yo;
      ++g.i;
      continue;
    }
    float& sig = pwdp.YsPwd(i);
    if (sig <= 0.f) sig = std::sqrt(yo);
    Point pt;
    pt.i = i;
    pt.th2 = th2d * kToRadF;
    const float th2 = pt.th2;
    pt.a = 1.f / pwdhooks.pwdabsorption(th2);
    pwdrougness(th2, pt.sr, pt.dsr);
    pwdhooks.pwdgetbackground(th2d, pt.yb, basis + 1);
    pwdp.YbPwd(i) = pt.yb;
    // When the first reflection of the ring has been passed, its slot is released and the
    // next reflection read (the point is looked at again).
    if (!ps.endread && ps.active >= 1) {
      const int s = slotof(ps, 1);
      if (th2 > ps.slots[static_cast<size_t>(s)].high) {
        // A released slot is filed again only PwdSlotSpare reads later: until then its results
        // wait for the sums of this block, which end while the next block is read.
        if (ps.nreleased == BlockReleases) {
          g.again = true;
          return complete(Gathered::Full);
        }
        b.released.emplace_back(b.points.size(), s);
        ++ps.nreleased;
        ps.resume = i;
        if (g.head < live.size() && live[g.head] == ps.first) ++g.head;
        ++ps.first;
        --ps.active;
        const int before = ps.active;
        if (!nextreflection(ps, listunit, stopflag, result)) return complete(Gathered::Stop);
        if (ps.active > before) live.push_back(ps.first + ps.active - 1);
        continue;
      }
    }
    // The thread looks at the reflections of the ring from the first not yet passed.
    while (g.ascending && g.head < live.size() &&
           th2 > ps.slots[static_cast<size_t>((live[g.head] - 1) % Store + 1)].high)
      ++g.head;
    pt.live0 = g.head - b.base;
    pt.live1 = live.size() - b.base;
    pt.basis = b.basis.size();
    b.basis.insert(b.basis.end(), basis + 1, basis + 1 + nbckg);
    b.points.push_back(pt);
    ++g.i;
    if (b.points.size() >= BlockPoints) return complete(Gathered::Full);
  }
  return complete(Gathered::Done);
}

// Steps 13 to 22 with the profile of the points on the threads, a block at a time: while the
// threads compute one block, this thread sums the one before and reads the next. When the
// normal equations give the threads more than two tasks for their update, the sums come
// between the blocks, where that update has all threads.
bool pointsonthreads(Pass& ps, int& stopflag, int& listunit, int& result) {
  const bool sumsalong = !ps.deriv || normeqtasks(static_cast<int>(ps.refined.size())) <= 2;
  Gather g;
  for (int q = ps.first; q < ps.first + ps.active; ++q) g.live.push_back(q);
  for (int k = 2; k <= pwdp.NPnts && g.ascending; ++k) g.ascending = pwdp.DegPwd(k) >= pwdp.DegPwd(k - 1);
  g.i = std::max(ps.resume, 1);
  Block* cur = &blocks[0];    // the block computed
  Block* other = &blocks[1];  // the one computed before it (summed first), then the next read
  other->clear();
  bool summing = false;  // other holds computed points not yet summed
  Gathered got = gatherblock(ps, g, *cur, stopflag, listunit, result);
  for (;;) {
    if (summing && !sumsalong) {
      sumblock(ps, *other);
      summing = false;
    }
    const bool more = got == Gathered::Full;
    const size_t n = cur->points.size();
    if (ps.deriv) cur->derivs.resize(n * (ps.refined.size() + 1));
    const size_t width = static_cast<size_t>(std::max(normeq.NThreads, 1));
    const int nt = static_cast<int>(std::clamp<size_t>((n + 63) / 64, 1, width));
    if (cur->contr.size() < static_cast<size_t>(nt)) cur->contr.resize(static_cast<size_t>(nt));
    std::atomic<size_t> next{0};
    threadpoolrun(nt, [&](int t) {
      if (t == 0) {
        if (summing) sumblock(ps, *other);
        if (more) got = gatherblock(ps, g, *other, stopflag, listunit, result);
      }
      computepoints(ps, *cur, t, next);
    }, PoolWork::Shared);
    summing = true;
    std::swap(cur, other);
    if (!more) break;
  }
  sumblock(ps, *other);
  if (got == Gathered::Stop) return false;
  return endofring(ps);
}

// One run of the pass from its step 2; false when it ended (result set or error); restart
// set when the derivative test asks for the pass to start again.
bool passbody(Pass& ps, int& stopflag, int& listunit, int& result) {
  ps.restart = false;
  int nprev = pwdp.NPnts + comsg.NRefPass;
  refloopnuluj(nprev);
  if (units.ErrFlag != 0) {
    result = 1;
    return false;
  }
  Rfact& rf = rfact;
  for (int k = 1; k <= 8; ++k) rf.PwdBragg(k) = 0.;
  rf.NPwdPoints = 0;
  if (pwdhooks.pwdsetbackground == nullptr || pwdhooks.pwdgetbackground == nullptr ||
      pwdhooks.pwdabsorption == nullptr) {
    notbuilt(pwdhooks.pwdsetbackground == nullptr ? "pwdsetbackground"
             : pwdhooks.pwdgetbackground == nullptr ? "pwdgetbackground" : "pwdabsorption");
    units.ErrFlag = 1;
    result = 1;
    return false;
  }
  pwdhooks.pwdsetbackground();
  ps.phasemask = (1 << std::max(metrics.NPhase, 1)) - 1;
  ps.first = 1;
  ps.slot = 0;
  ps.active = 0;
  ps.resume = 0;
  ps.endread = false;
  ps.nlisted = 0;
  ps.maxcontr = 0;
  ps.nrecord = 0;
  ps.nsteps = 0;
  ps.sdy = ps.syo = ps.syob = ps.swdy2 = ps.swyo2 = ps.swyob2 = 0.;
  ps.q = ps.r = ps.tprev = ps.qprev = 0.;
  ps.npoints = 0;
  for (Slot& s : ps.slots) s = Slot();
  ikey(RefFSquare) = 1;
  refl.itw = 1;

  // Initial filling of the ring.
  while (ps.slot < Ring && !ps.endread)
    if (!nextreflection(ps, listunit, stopflag, result)) return false;

  if (ps.threaded) return pointsonthreads(ps, stopflag, listunit, result);

  auto& DA = derivs.DA;
  const int derprint = ikey(RefDerPrint), dertest = ikey(RefDerTest);
  const int nbckg = std::clamp(pwdc.BckgNum, 0, MaxBckg);
  float basis[MaxBckg + 1] = {};
  int i = std::max(ps.resume, 1);
  while (i <= pwdp.NPnts) {
    if (interrupted(ps, stopflag)) {
      result = 1;
      return false;
    }
    const float th2d = pwdp.DegPwd(i);
    float& yo = pwdp.YoPwd(i);
    float& yc = pwdp.YcPwd(i);
    bool excluded = false;
    for (int k = 1; k <= std::min(pwdc.NSkip, MaxSkip) && !excluded; ++k)
      excluded = th2d >= pwdc.SkipLow(k) && th2d <= pwdc.SkipHigh(k);
    if (excluded) {
      yc = std::fabs(yo);
      ++i;
      continue;
    }
    if (yo <= 0.f) {
      yc = -yo;
      ++i;
      continue;
    }
    float& sig = pwdp.YsPwd(i);
    if (sig <= 0.f) sig = std::sqrt(yo);
    const float th2 = th2d * kToRadF;
    if (ps.deriv) {
      std::fill(std::begin(ps.pd), std::end(ps.pd), 0.f);
      std::fill(ps.packed.begin(), ps.packed.end(), 0.f);
      // A reflection read since the last point left its structure derivatives there.
      for (int p : ps.touched) DA[static_cast<size_t>(p)] = 0.f;
    }
    const float a = 1.f / pwdhooks.pwdabsorption(th2);
    float sr = 1.f, dsr[2] = {0.f, 0.f};
    pwdrougness(th2, sr, dsr);
    float yb = 0.f;
    pwdhooks.pwdgetbackground(th2d, yb, basis + 1);
    if (ps.deriv)
      for (int k = 1; k <= nbckg; ++k) ps.pd[pwdc.IBackgPwd + k - 1] = basis[k];
    pwdp.YbPwd(i) = yb;
    yc = yb;
    bool maskstop = false;
    const Scan scan = slotscan(ps, i, th2, sr, a, yc, maskstop, listunit, stopflag, result);
    if (scan == Scan::Stop) return false;
    if (scan == Scan::Released) continue;
    const int ncontr = static_cast<int>(ps.contr.size());
    if (!maskstop && ps.atoms && ncontr >= Ring && !contribwarned) {
      contribwarned = true;
      fechybne(-1.f, -1.f, "the maximal number of " + std::to_string(Ring) + " contributions exceeded", "", 0, 3);
      units.ErrFlag = 0;
    }
    if (ps.deriv) {
      // The peaks enter y_c times SR, and so do their derivatives.
      for (size_t k = 0; k < ps.places.size(); ++k) DA[static_cast<size_t>(ps.places[k])] = sr * ps.packed[k];
      if (sr != 1.f)
        for (int n = 1; n <= NPwdPar; ++n)
          if (n < pwdc.IBackgPwd || n >= pwdc.IBackgPwd + nbckg) ps.pd[n] *= sr;
      if (pwdc.StrainPhase(1) == 2)
        ps.pd[pwdc.ILorentzPwd + 3] -= 2.f * pwdc.LorentzPar(3, 1) * ps.pd[pwdc.IGaussPwd + 3];
      const float peaks = sr != 0.f ? (yc - yb) / sr : 0.f;
      ps.pd[pwdc.IRoughPwd] = dsr[0] * peaks;
      ps.pd[pwdc.IRoughPwd + 1] = dsr[1] * peaks;
      for (int n = 1; n <= NPwdPar; ++n) DA[static_cast<size_t>(PowderKeyBase + n)] = ps.pd[n];
    }
    ps.maxcontr = std::max(ps.maxcontr, ncontr);
    if (pointsums(ps, th2, yo, yc, yb, sig, ps.contr.data(), ps.contr.data() + ncontr)) {
      if (ps.deriv) {
        if (equation.NEq > 0) dsete(2);
        // Both name the point by the indices of the first reflection in the ring.
        const int* head = ps.slots[static_cast<size_t>(slotof(ps, 1))].ih;
        if (dertest > 0 && i == dertest) {
          // The derivative test: the whole pass again after each shift, until the user quits.
          testderstate.TwoTheta = th2d;
          testder(head, yo, yc, ps.testmode);
          ps.restart = ps.testmode >= 0;
          return false;
        }
        if (derprint != 0 && i == derprint) {
          pisder(head, yo, yc, i, ' ', ' ');
          if (derprint > 0) {
            // The derivatives of this point were asked for: the run ends here.
            result = 2;
            return false;
          }
        }
        // sumarefine's compression with the places found once for the pass.
        for (size_t k = 0; k < ps.refined.size(); ++k)
          ps.compressed[k + 1] = DA[static_cast<size_t>(ps.refined[k])];
        sumarefineobs(ps.compressed.data(), refl.wt, refl.dy);
      }
    }
    ++i;
  }
  return endofring(ps);
}

}  // namespace

void reflooppwd(int& stopflag, int& listunit, int& result) {
  struct PassScope {
    PassScope() { sfpassopen(); }
    ~PassScope() { sfpassclose(); }
  } passscope;
  if (klicer.PwdFirstPass != 0) contribwarned = false;
  Pass ps;
  ps.deriv = klicer.WithDeriv != 0;
  ps.closing = klicer.LastCycle != 0;
  ps.atoms = cm4.NAtCalc > 0;
  ps.simul = ikey(RefSimul) != 0;
  ps.maxdim = pwdmaxdim();
  const bool doublet = atomy.NAlpha(1) > 1;
  ps.ncomp = doublet ? 2 : 1;
  ps.lambda[0] = doublet ? atomy.KAlpha1Rad(1) : (atomy.NRad >= 1 ? atomy.Lambda(1) : atomy.LamAve);
  ps.lambda[1] = doublet ? atomy.KAlpha2Rad(1) : ps.lambda[0];
  ps.ratio = doublet ? atomy.KAlphaR(1) : 0.f;
  ps.slots.assign(static_cast<size_t>(Store) + 1, Slot());
  pwdr.Slot = 0;
  pwdr.Component = 0;

  // Scales in their internal intensity form (0.01 s)^2.
  double sum = 0.;
  for (int k = 1; k <= scal.FracBase; ++k) {
    scal.Scale(k) = (0.01f * scal.Scale(k)) * (0.01f * scal.Scale(k));
    sum += scal.Scale(k);
  }
  if (sum <= 0.) {
    if (ps.atoms)
      fechybne(-1.f, -1.f, "scale factors went to zeros", "", 0, 2);
    else
      fechybne(-1.f, -1.f, "model profile doesn't fit to observed one at all",
               "check background and Bragg peak positions", 0, 2);
    result = 1;
    return;
  }
  const int basic = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  powdercells();
  if (units.ErrFlag != 0) {
    result = 1;
    return;
  }
  if (ps.deriv) {
    refinedplaces(ps.refined);
    if (static_cast<int>(ps.refined.size()) != npcom.NPar) {
      // The keys changed after the matrix was set up: the matrix would mix parameters.
      fechybne(-1.f, -1.f, "the number of refined parameters does not agree with the matrix",
               "of the normal equations", 0, 2);
      units.ErrFlag = 1;
      result = 1;
      return;
    }
    ps.compressed.assign(ps.refined.size() + 1, 0.f);
    for (int p : ps.refined)
      if (p < KiPwdFirst || p > KiPwdLast + 1) ps.places.push_back(p);
    ps.rel.assign(static_cast<size_t>(Store) * ps.places.size(), 0.f);
    ps.packed.assign(ps.places.size(), 0.f);
    touchedplaces(ps);
    for (int p : ps.refined) {
      const auto k = std::find(ps.places.begin(), ps.places.end(), p);
      ps.from.push_back(k != ps.places.end() ? static_cast<int>(k - ps.places.begin()) : -(p - PowderKeyBase));
    }
  }
  // The derivative test and print and the equations work on the whole derivative vector of
  // a point: those passes stay on this thread.
  ps.threaded = !ps.deriv || (ikey(RefDerPrint) == 0 && ikey(RefDerTest) == 0 && equation.NEq <= 0);
  if (ps.threaded && ps.closing && pwdc.PrfUnit > 0 && pwdp.NPnts > 0) {
    const size_t n = static_cast<size_t>(pwdp.NPnts);
    ps.prftext.reset(new char[n * PrfWidth]);
    ps.prflen = std::make_unique<unsigned char[]>(n);
  }
  for (int p = 1; p <= std::min(std::max(metrics.NPhase, 1), MaxPhase); ++p) ps.views[p] = phaseview(p, ps.deriv);
  bool done = passbody(ps, stopflag, listunit, result);
  while (ps.restart) {
    unitrewind(91);
    if (ps.atoms && rfact.LnPwdList > 0 && unitopened(rfact.LnPwdList)) unitrewind(rfact.LnPwdList);
    done = passbody(ps, stopflag, listunit, result);
  }
  if (done) {
    int n = pwdp.NPnts + comsg.NRefPass;
    if (klicer.ProgressMark != 0) {
      int ich = 0;
      feflowchartevent(n, ich);
    }
    normeqflush();
  }
  endofpass(ps);
  pwdr.Slot = 0;
  pwdr.Component = 0;
  klicer.PwdFirstPass = 0;
  phaseto(basic);
}

}  // namespace vorn
