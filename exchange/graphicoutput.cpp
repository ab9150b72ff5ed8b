/*
 * Fills a box, given in units of the current cell, with atom images and outputs them as a P1
 * structure whose cell is that box. graphicoutput gets the box from limitsdialog or batchlimits,
 * approximantexpand writes the atoms to a work file, and p1model turns the model in memory into
 * P1. Both then go to temporary files, on which trm4050 is called. The limits sit in one static
 * object shared by the dialog, the batch reader and the expansion. The expansion needs the parent
 * symmetry, so it must finish before p1model overwrites it; readback afterwards reloads the
 * structure's own files.
 */
#include "exchange/graphicoutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/atoms/koinc.h"
#include "crystal/modulation/makebetamod.h"
#include "crystal/modulation/makeoccmod.h"
#include "crystal/modulation/makeposmod.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/ortho.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/atoms/scode.h"
#include "crystal/modulation/setor.h"
#include "crystal/atoms/specat.h"
#include "crystal/atoms/symms.h"
#include "crystal/metrics/tensors.h"
#include "crystal/modulation/trortho.h"
#include "crystal/model/twin.h"
#include "exchange/trm4050.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/but.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/files/openfile.h"
#include "platform/maths/products.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"

namespace vorn::exchange {

// The object outlives a run, so the dialog opens with the limits last accepted; batchlimits
// therefore resets the box and the cutoff itself.
ApproximantLimits& approximantlimits() {
  static ApproximantLimits limits;
  return limits;
}

namespace {

constexpr int M50Unit = 50;  // the unit that iom50 writes and reads when it is open

const char* const DroppedHeader = "The following positions discarded to avoid short distances:";

// An integer right-justified in w columns, stars when it does not fit.
std::string recfieldi(int v, int w) {
  const std::string digits = std::to_string(v);
  // For example 123456 in 5 columns gives five stars, which is why graphicoutput widens the atom
  // count to 6 columns from 100000 on.
  if (static_cast<int>(digits.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - digits.size(), ' ') + digits;
}

// Inner blanks go too. generatedname relies on this to lose the blank first letter of a suffix:
// Fe1, " a" and 2 become Fe1a2.
std::string nospaces(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

// The lines of discarded positions shown 15 at a time.
void showdropped(std::vector<std::string>& lines) {
  if (lines.empty()) return;
  infow.NInfo = 0;
  // TextInfo is filled from index 1, hence the increment before use. translatedimage calls here as
  // soon as 15 lines have gathered, and graphicoutput shows what is left over.
  for (const std::string& l : lines) infow.TextInfo(++infow.NInfo) = tofield(l, 75);
  feinfoout(-1.f, -1.f, DroppedHeader);
  lines.clear();
}

// Positions of one image in box coordinates, found through a grid of cells so that a new
// position is compared only with its neighbours.
class ImageCells {
 public:
  // width: the reach of the test along each axis in box coordinates (periodic).
  void start(const float* width) {
    for (int j = 0; j < 3; ++j) {
      reach_[j] = width[j];
      // Rounding down makes a cell at least as wide as the reach, so looking one cell to either
      // side is enough. A reach of 0.15 gives 6 cells of width 0.167. A reach above 1 gives one
      // cell, and the cap of 4096 bounds the key.
      n_[j] = static_cast<int>(std::clamp(std::floor(1.f / std::max(width[j], 1e-6f)), 1.f, 4096.f));
    }
    // The table size must stay a power of two, since find masks the hash with size - 1; grow keeps
    // this by doubling.
    keys_.assign(64, -1);
    heads_.assign(64, -1);
    used_ = 0;
    next_.clear();
    pos_.clear();
  }
  // True when near holds for a stored position in reach of f.
  template <class F>
  bool any(const float* f, F near) const {
    int c[3];
    cell(f, c);
    int list[3][3], count[3];
    for (int j = 0; j < 3; ++j) {
      count[j] = 0;
      const float lo = static_cast<float>(c[j]) / static_cast<float>(n_[j]);
      const float hi = static_cast<float>(c[j] + 1) / static_cast<float>(n_[j]);
      for (int d = -1; d <= 1; ++d) {
        // A neighbour is skipped when f lies farther than the reach from the face shared with it.
        // With 6 cells, a reach of 0.15 and f = 0.17, f is in cell 1 and 0.163 below its upper
        // face, so cell 2 is skipped while cell 0 is searched.
        if ((d < 0 && f[j] - lo > reach_[j]) || (d > 0 && hi - f[j] > reach_[j])) continue;
        // The box is periodic: cell -1 becomes n - 1 and cell n becomes 0. A position near 0 thus
        // also meets those near 1.
        const int v = ((c[j] + d) % n_[j] + n_[j]) % n_[j];
        // With one or two cells along an axis, both neighbours can wrap to the same cell, or to
        // the centre one; listing it once avoids searching it again.
        bool seen = false;
        for (int k = 0; k < count[j]; ++k) seen = seen || list[j][k] == v;
        if (!seen) list[j][count[j]++] = v;
      }
    }
    for (int a = 0; a < count[0]; ++a)
      for (int b = 0; b < count[1]; ++b)
        for (int e = 0; e < count[2]; ++e) {
          // For a cell with nothing in it find returns a free slot, whose head is -1, so the loop
          // below does not run.
          const std::size_t slot = find(key(list[0][a], list[1][b], list[2][e]));
          for (int i = heads_[slot]; i >= 0; i = next_[static_cast<std::size_t>(i)])
            if (near(&pos_[3 * static_cast<std::size_t>(i)])) return true;
        }
    return false;
  }
  void add(const float* f) {
    int c[3];
    cell(f, c);
    // Growing before the insertion keeps at least half of the slots free; find depends on a free
    // slot to stop when a key is absent.
    if (2 * (used_ + 1) > keys_.size()) grow();
    const std::int64_t k = key(c[0], c[1], c[2]);
    const std::size_t slot = find(k);
    if (keys_[slot] < 0) {
      keys_[slot] = k;
      ++used_;
    }
    // The new position becomes the head of its cell's chain and points to the former head, or to
    // -1 when the cell was empty. Its index is also its place in pos_, in steps of three floats.
    next_.push_back(heads_[slot]);
    heads_[slot] = static_cast<int>(next_.size()) - 1;
    pos_.insert(pos_.end(), f, f + 3);
  }

 private:
  void cell(const float* f, int* c) const {
    // A coordinate just below 1 can round up to n after the multiplication, so the index is held
    // at n - 1.
    for (int j = 0; j < 3; ++j) c[j] = std::clamp(static_cast<int>(f[j] * static_cast<float>(n_[j])), 0, n_[j] - 1);
  }
  std::int64_t key(int a, int b, int c) const {
    // With up to 4096 cells per axis the key needs 36 bits, hence the 64-bit type.
    return (static_cast<std::int64_t>(a) * n_[1] + b) * n_[2] + c;
  }
  int n_[3] = {1, 1, 1};
  float reach_[3] = {};
  // The slot of cell k in the open-addressed table (keys_ -1 where free).
  std::size_t find(std::int64_t k) const {
    const std::size_t mask = keys_.size() - 1;
    // The multiplication spreads the keys of neighbouring cells over the table; a collision moves
    // on to the next slot, wrapping at the end.
    std::size_t h = static_cast<std::size_t>(static_cast<std::uint64_t>(k) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (keys_[h] >= 0 && keys_[h] != k) h = (h + 1) & mask;
    return h;
  }
  void grow() {
    std::vector<std::int64_t> keys = std::move(keys_);
    std::vector<int> heads = std::move(heads_);
    keys_.assign(2 * keys.size(), -1);
    heads_.assign(keys_.size(), -1);
    // Only the heads move to new slots. The chains in next_ link positions by index, not by slot,
    // so they stay valid as they are.
    for (std::size_t h = 0; h < keys.size(); ++h)
      if (keys[h] >= 0) {
        const std::size_t slot = find(keys[h]);
        keys_[slot] = keys[h];
        heads_[slot] = heads[h];
      }
  }
  std::vector<std::int64_t> keys_;  // the cells in use
  std::vector<int> heads_;          // the last position stored in each, -1 none
  std::size_t used_ = 0;
  std::vector<int> next_;           // the one stored before it in its cell, -1 none
  std::vector<float> pos_;
};

// The two-letter image suffix: blank, then a..z in the second letter, then aa, ab, ...
void advance(char* suffix) {
  if (suffix[1] == ' ' || suffix[1] == 'z') {
    if (suffix[1] == 'z') suffix[0] = suffix[0] == ' ' ? 'a' : static_cast<char>(suffix[0] + 1);
    suffix[1] = 'a';
  } else {
    ++suffix[1];
  }
}

// The first of an atom's two records. translatedimage writes the six ADP values as the second, and
// graphicoutput later copies both unchanged into the M40 file, so the layout here is the layout
// there.
std::string atomline(const std::string& name, int type, int order, float occ, const float* x) {
  std::string s = tofield(name, 8) + recfieldi(type, 3) + recfieldi(order, 3) + "    ";
  s += recfieldf(occ, 9, 6);
  for (int j = 0; j < 3; ++j) s += recfieldf(x[j], 9, 6);
  return s;
}

// The frame of one expansion: the box, the translation ranges and the transformations back of
// each part, the names given so far and the cells of the positions kept.
struct Expansion {
  ApproximantRun& run;
  const ApproximantLimits& lim;
  // Taken once at construction, while the model is still the parent structure; p1model later sets
  // the dimensions in modul to those of a plain 3-dimensional cell.
  const int kp = metrics.KPhase, nd = modul.NDim, ni = modul.NDimI;
  // Edges of the box in units of the parent cell, To minus From; approximantexpand fills them
  // before any atom is expanded.
  float d[3];
  int lo[MaxComp][3], hi[MaxComp][3];
  // Filled by partranges for parts above 1 only; positions in part 1 need no transformation back,
  // and modulatedimage skips it for them.
  float wback[MaxComp][36] = {}, bback[MaxComp][36] = {};
  std::vector<int> typecount;
  ImageCells cells;
  float width[3];
  // The squared minimum distance, which spares tooclose a square root; it is read only when
  // CheckShort is on.
  float mind2;
  explicit Expansion(ApproximantRun& run) : run(run), lim(approximantlimits()) {}
};

// One atom's images: the atom, its part and ADP kind, its waves turned by the operator g (and
// the inversion sigma), and the image of the centring vector l before the translations.
struct AtomImages {
  int a = 0, p = 1, k = 1;
  float beta[6] = {}, X[6] = {};
  // A nonzero kfpos or kfadp marks the last wave of its kind as special: its cosine entries are
  // carried along without being turned by the operator.
  int kpos = 0, kfpos = 0, kadp = 0, kfadp = 0;
  std::string source;
  char suffix[2] = {' ', ' '};
  // Three numbers per wave for positions (sn, cs) and six per wave for ADP (bs, bc), stored wave
  // after wave.
  std::vector<float> sn, cs, bs, bc;
  int g = 1, sigma = 1, l = 1;
  float ginv[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
  float xs[6] = {}, betag[6] = {};
  // xc is the place before reduction to the cell and xr the one after it; full and timg are worked
  // out from the two in centredimage.
  float xc[6] = {}, xr[3] = {}, full[3] = {}, timg[3] = {};
  int shift0[3] = {};
  int n = 0;  // positions of this image within the box
};

// The translations that can bring each part into the box, and its transformations back to
// part 1 for positions and ADP.
void partranges(Expansion& e) {
  const ApproximantLimits& lim = e.lim;
  const int kp = e.kp, nd = e.nd;
  for (int j = 0; j < 3; ++j) {
    // The conversion cuts toward zero: a box from 0 to 1 gives trunc(-0.95) = 0 and trunc(1.95) =
    // 1. expandatom widens this by one on both sides, to -1..2.
    e.lo[0][j] = static_cast<int>(std::trunc(lim.From[j] - 0.95f));
    e.hi[0][j] = static_cast<int>(std::trunc(lim.To[j] + 0.95f));
  }
  for (int p = 2; p <= comp.NComp; ++p) {
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    // The bits of c choose From or To per axis, so c = 5 is the corner with To in x and z and From
    // in y. The transformation is linear, so the extremes over the box lie at its corners.
    for (int c = 0; c < 8; ++c) {
      float x[6] = {};
      for (int j = 0; j < 3; ++j) x[j] = (c >> j & 1) ? lim.To[j] : lim.From[j];
      qbyx(x, x + 3, 1);
      float y[6];
      multm(&comp.WMat(1, p, kp), x, y, nd, nd, 1);
      for (int j = 0; j < 3; ++j) {
        mn[j] = std::min(mn[j], y[j]);
        mx[j] = std::max(mx[j], y[j]);
      }
    }
    for (int j = 0; j < 3; ++j) {
      e.lo[p - 1][j] = static_cast<int>(std::trunc(mn[j] - 0.95f));
      e.hi[p - 1][j] = static_cast<int>(std::trunc(mx[j] + 0.95f));
    }
    float w3[9];
    // The matrices are stored by columns; this takes the upper left 3 by 3 block out of the nd by
    // nd one, stepping nd entries from column to column.
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) w3[c * 3 + r] = comp.WMatInv(c * nd + r + 1, p, kp);
    for (int k = 0; k < nd * nd; ++k) e.wback[p - 1][k] = comp.WMatInv(k + 1, p, kp);
    srotb(w3, w3, e.bback[p - 1]);
  }
}

// The independent atoms of the phase; used false for one identical to an earlier one.
void independentatoms(int kp, std::vector<int>& atoms, std::vector<bool>& used) {
  for (int i = 1; i <= cm4.NAtInd; ++i)
    if (cm4.AtPhase(i) == kp) atoms.push_back(i);
  used.assign(atoms.size(), true);
  // The earlier atom of an identical pair is kept. An atom already ruled out is not used to rule
  // out others.
  for (std::size_t a = 0; a < atoms.size(); ++a)
    for (std::size_t b = a + 1; b < atoms.size(); ++b)
      if (used[a] && used[b] && identicalatoms(atoms[a], atoms[b], 0.001f)) used[b] = false;
}

// The atom's position, ADP and waves turned by operator m.g.
void turnbyoperator(const Expansion& e, AtomImages& m) {
  const int kp = e.kp, nd = e.nd, p = m.p, g = m.g, a = m.a;
  const int kpos = m.kpos, kfpos = m.kfpos, kadp = m.kadp, kfadp = m.kfadp;
  const float ginv0[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
  std::copy(ginv0, ginv0 + 9, m.ginv);
  // Without internal dimensions ginv stays the identity set above.
  if (e.ni > 0) getgammaintinv(g, p, kp, m.ginv);
  multm(&symm.SymmRot(1, g, p, kp), m.X, m.xs, nd, nd, 1);
  const float* r3 = &symm.SymmRot3(1, 1, g, p, kp);
  // The waves are computed afresh from cm4 for each operator, which also undoes the sign change
  // that invertwaves made for the previous one.
  for (int w = 1; w <= kpos; ++w) {
    multm(r3, &cm4.PosSin(1, w, a), &m.sn[3 * (w - 1)], 3, 3, 1);
    // With kfpos set, the cosine entries of the last wave are parameters that modulatedimage hands
    // to makeoccmodsawtooth, not a vector, so they are copied and not rotated.
    if (kfpos != 0 && w == kpos)
      for (int c = 0; c < 3; ++c) m.cs[3 * (w - 1) + c] = cm4.PosCos(c + 1, w, a);
    else
      multm(r3, &cm4.PosCos(1, w, a), &m.cs[3 * (w - 1)], 3, 3, 1);
  }
  float r6[36];
  // An atom with k = 1 has a single ADP value, which no rotation changes; the six-component tensor
  // is turned only for k = 2.
  const float betag[6] = {m.beta[0], 0.f, 0.f, 0.f, 0.f, 0.f};
  std::copy(betag, betag + 6, m.betag);
  if (m.k == 2) {
    srotb(r3, r3, r6);
    multm(r6, m.beta, m.betag, 6, 6, 1);
    for (int w = 1; w <= kadp; ++w) {
      multm(r6, &cm4.AdpSin(1, w, a), &m.bs[6 * (w - 1)], 6, 6, 1);
      if (kfadp != 0 && w == kadp)
        for (int c = 0; c < 6; ++c) m.bc[6 * (w - 1) + c] = cm4.AdpCos(c + 1, w, a);
      else
        multm(r6, &cm4.AdpCos(1, w, a), &m.bc[6 * (w - 1)], 6, 6, 1);
    }
  }
}

// The position waves and the internal operator changed in sign by the inversion.
void invertwaves(AtomImages& m) {
  // The displacement is a vector and changes sign under inversion, while an ADP tensor does not,
  // so bs and bc are left alone. The change is made in place and must happen once per operator,
  // after turnbyoperator.
  for (int w = 1; w <= m.kpos; ++w)
    for (int c = 0; c < 3; ++c) {
      m.sn[3 * (w - 1) + c] = -m.sn[3 * (w - 1) + c];
      // The parameters kept in the cosine entries of a special last wave must not change sign.
      if (!(m.kfpos != 0 && w == m.kpos)) m.cs[3 * (w - 1) + c] = -m.cs[3 * (w - 1) + c];
    }
  for (float& v : m.ginv) v = -v;
}

// Whether centring vector l repeats one before it.
bool repeatedcentring(int l, int p, int kp) {
  // Only the three ordinary components are compared, so vectors that differ just in their internal
  // part count as repeats. The first vector never does.
  bool repeat = false;
  for (int l2 = 1; l2 < l && !repeat; ++l2) {
    bool same = true;
    for (int c = 1; c <= 3 && same; ++c)
      same = std::fabs(symm.CentrVec(c, l, p, kp) - symm.CentrVec(c, l2, p, kp)) < 0.0001f;
    repeat = same;
  }
  return repeat;
}

// The image of centring vector m.l from xt: its place reduced to the cell, the full translation
// with its lattice shift, and the internal coordinate of the image.
void centredimage(const Expansion& e, AtomImages& m, const float* xt) {
  const int kp = e.kp, nd = e.nd, ni = e.ni, p = m.p, g = m.g, l = m.l;
  for (int c = 0; c < nd; ++c) m.xc[c] = xt[c] + symm.CentrVec(c + 1, l, p, kp);
  od0do1(m.xc, m.xr, 3);
  for (int c = 0; c < 3; ++c) {
    // The last term is the whole-cell shift made by the reduction: a coordinate of 1.25 reduced to
    // 0.25 adds -1 here, and shift0 keeps the same -1 as an integer for scode.
    m.full[c] = symm.CentrVec(c + 1, l, p, kp) + symm.SymmTrans(c + 1, g, p, kp) + (m.xr[c] - m.xc[c]);
    m.shift0[c] = static_cast<int>(std::lround(m.xr[c] - m.xc[c]));
  }
  for (float& v : m.timg) v = 0.f;
  if (ni > 0) {
    float qf[3] = {};
    qbyx(m.full, qf, p);
    for (int i = 0; i < ni; ++i) {
      // The internal coordinate starts from the atom's own value. The phase of the translation,
      // less the internal part of the image, is then taken back through ginv to the setting of the
      // source atom, where the waves are defined.
      float s = cm4.AtX4(i + 1, m.a);
      for (int j = 0; j < ni; ++j) s += m.ginv[j * ni + i] * (qf[j] - m.xc[3 + j]);
      m.timg[i] = s;
    }
  }
}

// The image translated by T: its modulation at its internal coordinate (occupancy, position and
// ADP), its position and ADP in part 1; false when its occupancy is below the cutoff.
bool modulatedimage(const Expansion& e, const AtomImages& m, const float* T, float& o, float* pos, float* b) {
  const int kp = e.kp, ni = e.ni, nd = e.nd, p = m.p, a = m.a, k = m.k;
  const int kpos = m.kpos, kfpos = m.kfpos, kadp = m.kadp, kfadp = m.kfadp;
  const float one[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};
  const float zero3[3] = {0.f, 0.f, 0.f};
  const int nt1[3] = {1, 1, 1};
  float t[3] = {};
  if (ni > 0) {
    float qt[3] = {};
    qbyx(T, qt, p);
    // Part 1 takes the origin chosen for this run; other parts take their own from the model.
    const float* t0 = p == 1 ? e.run.TZero : &commen.TZero(1, p, kp);
    for (int i = 0; i < ni; ++i) {
      float s = m.timg[i];
      for (int j = 0; j < ni; ++j) s += m.ginv[j * ni + i] * (qt[j] + t0[j]);
      t[i] = s;
    }
  }
  o = 1.f;
  float u[3] = {0.f, 0.f, 0.f}, db[6] = {};
  if (ni > 0) {
    // The grid of 1 by 1 by 1 points makes these routines evaluate the modulation at the single
    // coordinate t.
    makeoccmod(&o, t, zero3, nt1, zero3, cm4.A0(a), &cm4.OccSin(1, a), &cm4.OccCos(1, a), cm4.NWave(a, 1),
               cm4.ModFun(a, 1), one);
    if (kfpos != 0 && kpos > 0)
      makeoccmodsawtooth(&o, t, zero3, nt1, zero3, m.cs[3 * (kpos - 1)], m.cs[3 * (kpos - 1) + 1], kfpos, one);
    // Occupancy comes first so that a rejected image costs no position or ADP waves. The value
    // compared is the modulation alone; Ai and SiteMult are multiplied in later, by
    // translatedimage.
    if (o < e.lim.Cutoff) return false;
    if (kpos > 0) makeposmod(u, t, zero3, nt1, zero3, m.sn.data(), m.cs.data(), kpos, kfpos, one);
    if (kadp > 0) makebetamod(db, t, zero3, nt1, zero3, m.bs.data(), m.bc.data(), kadp, kfadp, one);
  } else if (o < e.lim.Cutoff) {
    return false;
  }
  for (int c = 0; c < 6; ++c) pos[c] = 0.f;
  for (int c = 0; c < 3; ++c) pos[c] = m.xr[c] + T[c] + u[c];
  for (int c = 0; c < 6; ++c) b[c] = m.betag[c] + (k == 2 ? db[c] : 0.f);
  if (p > 1) {
    float y[6];
    // The internal coordinates have to be completed for this part before the full nd by nd matrix
    // can take the position to part 1; of the result the first three components are kept.
    qbyx(pos, pos + 3, p);
    for (int i = 0; i < ni; ++i) pos[3 + i] += commen.TZero(i + 1, p, kp);
    multm(e.wback[p - 1], pos, y, nd, nd, 1);
    for (int c = 0; c < 3; ++c) pos[c] = y[c];
    if (k == 2) {
      float bb[6];
      multm(e.bback[p - 1], b, bb, 6, 6, 1);
      std::copy(bb, bb + 6, b);
    }
  }
  return true;
}

// Whether a position f kept before coincides with f or lies within the minimum distance.
bool tooclose(const Expansion& e, const float* f) {
  const ApproximantLimits& lim = e.lim;
  const float* d = e.d;
  const int kp = e.kp;
  const float mind2 = e.mind2;
  return e.cells.any(f, [&](const float* q) {
    // This test on coinciding positions holds even when short distances are not checked, and it
    // does not wrap around the box.
    if (std::fabs(q[0] - f[0]) <= 0.0001f && std::fabs(q[1] - f[1]) <= 0.0001f && std::fabs(q[2] - f[2]) <= 0.0001f)
      return true;
    if (!lim.CheckShort) return false;
    float v[3];
    for (int c = 0; c < 3; ++c) {
      float dd = q[c] - f[c];
      // Brings the difference into the range above -0.5 up to 0.5, the nearest periodic image:
      // 0.98 - ceil(0.48) gives -0.02.
      dd -= std::ceil(dd - 0.5f);
      // Back from box coordinates to units of the parent cell, to which MetricDir belongs; s is
      // then a squared length comparable with mind2.
      v[c] = dd * d[c];
    }
    float s = 0.f;
    for (int x1 = 0; x1 < 3; ++x1)
      for (int x2 = 0; x2 < 3; ++x2) s += v[x1] * metrics.MetricDir(x1 + 1, x2 + 1, 1, kp) * v[x2];
    return s < mind2;
  });
}

// The name of a generated atom: its source with the image suffix and count, its source, or its
// type with the type's count.
std::string generatedname(Expansion& e, const AtomImages& m, int type) {
  const ApproximantRun& run = e.run;
  std::string name;
  if (run.NameMode <= 0) {
    name = nospaces(m.source + std::string(m.suffix, 2) + std::to_string(m.n));
  } else if (run.KeepNames) {
    // Here the images of one atom share its name; the correspondence file is what tells them
    // apart.
    name = m.source;
  } else {
    auto& typecount = e.typecount;
    // The count is resized when a type number exceeds the number of formula types it was sized
    // for.
    if (static_cast<std::size_t>(type) >= typecount.size()) typecount.resize(static_cast<std::size_t>(type) + 1, 0);
    name = nospaces(std::string(usedpart(atomy.AtTypeName(type, e.kp))) +
                    std::to_string(++typecount[static_cast<std::size_t>(type)]));
  }
  // Eight characters is the width atomline gives to the name.
  return name.substr(0, 8);
}

// The image translated by (t1, t2, t3): kept as a new atom of the work file when it lies in
// the box and apart from those kept, else listed as dropped.
void translatedimage(Expansion& e, AtomImages& m, int t1, int t2, int t3) {
  ApproximantRun& run = e.run;
  const float* d = e.d;
  const int a = m.a, k = m.k;
  const float T[3] = {static_cast<float>(t1), static_cast<float>(t2), static_cast<float>(t3)};
  float o, pos[6], b[6];
  if (!modulatedimage(e, m, T, o, pos, b)) return;
  float f[3];
  bool inbox = true;
  for (int c = 0; c < 3 && inbox; ++c) {
    // In box coordinates the lower face belongs to the box and the upper one does not, so an atom
    // on a face is kept once. For a box from 0 to 2, x = 0 gives f = 0 and stays, while x = 2
    // gives f = 1 and is left out.
    f[c] = (pos[c] - e.lim.From[c]) / d[c];
    inbox = f[c] >= 0.f && f[c] < 1.f;
  }
  if (!inbox) return;
  if (k == 2)
    for (int c = 1; c <= 6; ++c) {
      int i1 = 0, i2 = 0;
      indext(c, i1, i2);
      // The tensor refers to the cell edges, so a component is divided by the two edges it belongs
      // to: with the box doubled along x, the xx component falls to a quarter and an xy one to a
      // half.
      b[c - 1] /= d[i1 - 1] * d[i2 - 1];
    }
  // Counted before the distance test, so a dropped position uses up its number and names made from
  // the count can have gaps.
  ++m.n;
  std::string code, shortcode;
  // Kept as a function because the symmetry code is needed just for dropped positions and for the
  // correspondence file.
  auto codes = [&] {
    const float ft[3] = {m.full[0] + T[0], m.full[1] + T[1], m.full[2] + T[2]};
    const int shift[3] = {m.shift0[0] + t1, m.shift0[1] + t2, m.shift0[2] + t3};
    scode(m.g, m.sigma > 0 ? 1 : 2, m.l, ft, shift, m.p, code, shortcode);
  };
  if (tooclose(e, f)) {
    codes();
    run.Dropped.push_back(shortcode.empty() ? m.source : m.source + "#" + shortcode);
    if (run.Dropped.size() >= 15) showdropped(run.Dropped);
    return;
  }
  // Reaching the limit is not an error: ErrFlag stays as it is, Overflow ends the loops, and the
  // atoms written so far still become a structure.
  if (run.Generated >= MaxApproximantAtoms) {
    fechybne(-1.f, -1.f,
             "the number of generated atoms exceeded the limit of " + std::to_string(MaxApproximantAtoms) + " atoms",
             "The generated file can be used but is not complete", 0, 3);
    run.Overflow = true;
    return;
  }
  e.cells.add(f);
  const int type = std::max(cm4.AtType(a), 1);
  const std::string name = generatedname(e, m, type);
  ++run.Generated;
  const float occ = o * cm4.Ai(a) * symms.SiteMult(a);
  std::string second;
  for (int c = 0; c < 6; ++c) second += recfieldf(b[c], 9, 6);
  if (unitwriterecord(run.WorkUnit, atomline(name, type, k, occ, f)) != UnitOk ||
      unitwriterecord(run.WorkUnit, second) != UnitOk)
    units.ErrFlag = 1;
  if (run.AtcUnit > 0) {
    codes();
    std::string line =
        tofield(name, 8) + " => " + tofield(shortcode.empty() ? m.source : m.source + "#" + shortcode, 28);
    line += tofield(code, 20);
    line += recfieldf(occ, 8, 5);
    for (int c = 0; c < 3; ++c) line += recfieldf(f[c], 8, 5);
    unitwriterecord(run.AtcUnit, usedpart(line));
  }
}

// Every image of atom a: its operators, the inversion and the centring vectors, each over the
// translations of its part's range.
void expandatom(Expansion& e, int a) {
  ApproximantRun& run = e.run;
  const int kp = e.kp, nd = e.nd;
  AtomImages m;
  m.a = a;
  m.p = std::max(cm4.AtPart(a), 1);
  m.k = std::clamp(cm4.AdpType(a), 1, 2);
  m.beta[0] = cm4.Beta(1, a);
  if (m.k == 2)
    for (int c = 0; c < 6; ++c) m.beta[c] = cm4.Beta(c + 1, a);
  for (int c = 0; c < 3; ++c) m.X[c] = cm4.AtX(c + 1, a);
  m.kpos = std::min(cm4.NWave(a, 2), MaxWave);
  m.kfpos = cm4.ModFun(a, 2);
  m.kadp = m.k == 2 ? std::min(cm4.NWave(a, 3), MaxWave) : 0;
  m.kfadp = cm4.ModFun(a, 3);
  m.source = std::string(usedpart(cm4.Atom(a)));
  // Room for at least one wave is made even when there is none, so the arrays are never empty.
  m.sn.assign(3 * static_cast<std::size_t>(std::max(m.kpos, 1)), 0.f);
  m.cs.assign(m.sn.size(), 0.f);
  m.bs.assign(6 * static_cast<std::size_t>(std::max(m.kadp, 1)), 0.f);
  m.bc.assign(m.bs.size(), 0.f);
  const int p = m.p;
  int image = 0;
  for (int g = 1; g <= symm.NSymm && !run.Overflow; ++g) {
    m.g = g;
    turnbyoperator(e, m);
    for (int sigma = 1; sigma >= -1 && !run.Overflow; sigma -= 2) {
      if (sigma < 0 && symm.ICentro != 1) break;
      // Numbers the operators in the order used by SiteOpList: with a centre of symmetry, operator
      // g counts as 2g - 1 and its inverse as 2g. It must advance before the skip below, or the
      // later numbers would be off.
      ++image;
      // A negative entry leaves the operator out for this atom. Images beyond the size of the
      // table are not looked up and are always expanded.
      if (image <= MaxSymmVariant && symms.SiteOpList(image, a) < 0) continue;
      m.sigma = sigma;
      if (sigma < 0) invertwaves(m);
      float xt[6];
      for (int c = 0; c < nd; ++c) xt[c] = symm.SymmTrans(c + 1, g, p, kp) + static_cast<float>(sigma) * m.xs[c];
      for (int l = 1; l <= symm.NLattVec && !run.Overflow; ++l) {
        if (repeatedcentring(l, p, kp)) continue;
        // The suffix advances per image, whether or not the image has a position in the box, so it
        // identifies operator and centring vector within one atom.
        advance(m.suffix);
        m.l = l;
        centredimage(e, m, xt);
        m.n = 0;
        // The cells are emptied here, so tooclose compares a position with other translations of
        // the same image.
        e.cells.start(e.width);
        // One step wider than partranges gives, since reduction to the cell and displacement can
        // shift an image; translatedimage discards what lies outside. A box from 0 to 1 means 4
        // translations per axis, 64 per image.
        for (int t1 = e.lo[p - 1][0] - 1; t1 <= e.hi[p - 1][0] + 1 && !run.Overflow; ++t1)
          for (int t2 = e.lo[p - 1][1] - 1; t2 <= e.hi[p - 1][1] + 1 && !run.Overflow; ++t2)
            for (int t3 = e.lo[p - 1][2] - 1; t3 <= e.hi[p - 1][2] + 1 && !run.Overflow; ++t3)
              translatedimage(e, m, t1, t2, t3);
      }
    }
  }
}

}  // namespace

// Needs WorkUnit open and the limits set, with From below To. It leaves the model's symmetry as
// the source for the images and reports through Generated, Overflow and units.ErrFlag.
void approximantexpand(ApproximantRun& run) {
  Expansion e(run);
  const ApproximantLimits& lim = e.lim;
  for (int j = 0; j < 3; ++j) e.d[j] = lim.To[j] - lim.From[j];
  run.Generated = 0;
  run.Overflow = false;
  partranges(e);
  std::vector<int> atoms;
  std::vector<bool> used;
  independentatoms(e.kp, atoms, used);
  units.ErrFlag = 0;
  restorephase(e.kp);
  specat();
  setscode();
  e.typecount.assign(static_cast<std::size_t>(std::max(atomy.NAtFormula, 1)) + 1, 0);
  for (int j = 0; j < 3; ++j) {
    // Positions within the minimum distance differ by at most |a*_j| r along axis j.
    const float w = lim.CheckShort ? lim.MinDist * metrics.CellRec(j + 1, 1, e.kp) : 0.f;
    // Dividing by the edge gives box coordinates: 0.05 of a cell in a box of edge 2 is 0.025. The
    // floor of 0.0001 covers the tolerance of the coincidence test in tooclose, and the small
    // enlargement covers rounding.
    e.width[j] = std::max(w / std::max(e.d[j], 1e-6f), 0.0001f) * 1.001f + 1e-7f;
  }
  e.mind2 = lim.MinDist * lim.MinDist;
  for (std::size_t ia = 0; ia < atoms.size(); ++ia) {
    if (!used[ia] || run.Overflow) continue;
    expandatom(e, atoms[ia]);
  }
}

namespace {

// The dialog "Limits of the figure"; false after Esc. On Ok the limits are kept and keep and
// atc tell the names and whether the correspondence file is asked for.
bool limitsdialog(float* tzero, bool& keep, bool& atc) {
  ApproximantLimits& lim = approximantlimits();
  const bool commensurate = commen.ICommen > 0;
  const int lines = commensurate ? 10 : 13;
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, 170.f, 0, lines, "Limits of the figure", 0, colors.ColorLightGray, 0, 0);
  const char* axes = "xyz";
  int from[3], to[3];
  for (int j = 0; j < 3; ++j) {
    fequesteudmake(id, 5.f, j + 1, 40.f, j + 1, std::string(1, axes[j]) + " from", "L", 35.f, defsize.EdwYd, 1);
    from[j] = edw.EdwLastMade;
    fequesteudmake(id, 95.f, j + 1, 110.f, j + 1, "to", "L", 35.f, defsize.EdwYd, 1);
    to[j] = edw.EdwLastMade;
  }
  const float xb = 10.f, xl = xb + defsize.CrwXd + 5.f;
  fequestcrwmake(id, xl, 4, xb, 4, "step 0%.1", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  const int step01 = cross.CrwLastMade;
  fequestcrwmake(id, xl + 70.f, 4, xb + 70.f, 4, "step %1", "L", defsize.CrwXd, defsize.CrwYd, 1, 1);
  const int step1 = cross.CrwLastMade;
  fequestedwmake(id, 5.f, 5, 110.f, 5, "%Cutoff occupancy", "L", 35.f, defsize.EdwYd, 0);
  const int cutoff = edw.EdwLastMade;
  int line = 6, tz = 0, check = 0, mind = 0;
  if (!commensurate) {
    fequestedwmake(id, 5.f, line, 110.f, line, "%tzero", "L", 50.f, defsize.EdwYd, 0);
    tz = edw.EdwLastMade;
    fequestcrwmake(id, xl, line + 1, xb, line + 1, "C%heck short distances in the approximant", "L", defsize.CrwXd,
                   defsize.CrwYd, 1, 0);
    check = cross.CrwLastMade;
    fequestedwmake(id, 5.f, line + 2, 110.f, line + 2, "Min. %distance", "L", 35.f, defsize.EdwYd, 0);
    mind = edw.EdwLastMade;
    line += 3;
  }
  fequestlinemake(id, line);
  fequestcrwmake(id, xl, line + 1, xb, line + 1, "%Keep atom names", "L", defsize.CrwXd, defsize.CrwYd, 1, 2);
  const int keepcrw = cross.CrwLastMade;
  fequestcrwmake(id, xl, line + 2, xb, line + 2, "Chan%ge atom names to \"atom_type\"+number", "L", defsize.CrwXd,
                 defsize.CrwYd, 1, 2);
  const int changecrw = cross.CrwLastMade;
  fequestlinemake(id, line + 3);
  fequestcrwmake(id, xl, line + 4, xb, line + 4, "%Save correspondance file", "L", defsize.CrwXd, defsize.CrwYd, 1, 0);
  const int savecrw = cross.CrwLastMade;
  fequestedwmake(id, 85.f, line + 4, 105.f, line + 4, "%File name", "L", 35.f, defsize.EdwYd, 0);
  const int atcedw = edw.EdwLastMade;
  fequestbuttonmake(id, 142.f, line + 4, 25.f, defsize.ButYd, "%Browse");
  const int browse = but.ButtonLastMade;
  float stepv = 1.f;
  float fromv[3], tov[3];
  for (int j = 0; j < 3; ++j) {
    fromv[j] = lim.From[j];
    tov[j] = lim.To[j];
  }
  auto openlimits = [&] {
    for (int j = 0; j < 3; ++j) {
      fequestrealedwopen(from[j], fromv[j], false, false);
      fequesteudopen(from[j], 0, 0, 0, -100.f, tov[j], stepv);
      fequestrealedwopen(to[j], tov[j], false, false);
      fequesteudopen(to[j], 0, 0, 0, fromv[j], 100.f, stepv);
    }
  };
  openlimits();
  // A changed limit bounds the other field of its row, so that from stays below to.
  auto bounds = [&] {
    for (int j = 0; j < 3; ++j) {
      fequestrealfromedw(from[j], fromv[j]);
      fequestrealfromedw(to[j], tov[j]);
      if (fromv[j] >= tov[j]) {
        // The upper limit gives way: from 1 to 1 with step 0.1 becomes 1 to 1.1. The field is
        // reopened to show the new value.
        tov[j] = std::min(fromv[j] + stepv, 100.f);
        fequestrealedwopen(to[j], tov[j], false, false);
      }
      fequesteudopen(from[j], 0, 0, 0, -100.f, tov[j], stepv);
      fequesteudopen(to[j], 0, 0, 0, fromv[j], 100.f, stepv);
    }
  };
  fequestcrwopen(step01, false);
  fequestcrwopen(step1, true);
  fequestrealedwopen(cutoff, lim.Cutoff, false, false);
  if (!commensurate) {
    fequestrealaedwopen(tz, tzero, modul.NDimI, false, false);
    fequestcrwopen(check, lim.CheckShort);
    if (lim.CheckShort) fequestrealedwopen(mind, lim.MinDist, false, false);
  }
  fequestcrwopen(keepcrw, true);
  fequestcrwopen(changecrw, false);
  fequestcrwopen(savecrw, false);
  std::string atcname = lim.AtcName.empty() ? structurebase() + ".atc" : lim.AtcName;
  int flag = 0, ich = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    // The flag is 0 for the first call of fequestevent and 1 for those after it.
    flag = 1;
    if (event.CheckType == kCheckEnded) {
      if (ich != 0) break;
      if (crwlogicquest(savecrw)) {
        atcname = edwstringquest(atcedw);
        if (existfile(usedpart(atcname)) &&
            !feyesno(-1.f, -1.f, "The file \"" + std::string(usedpart(atcname)) + "\" already exists, overwrite it?", 0))
          continue;
      }
      break;
    }
    // The check point's own event is used up here.
    const bool itself = event.EventType == event.CheckType && event.EventNumber == event.CheckNumber;
    if (event.CheckType == kEventCheckBox && (event.CheckNumber == step01 || event.CheckNumber == step1)) {
      stepv = crwlogicquest(step01) ? 0.1f : 1.f;
      bounds();
    } else if (event.CheckType == kEventCheckBox && event.CheckNumber == check) {
      if (crwlogicquest(check)) fequestrealedwopen(mind, lim.MinDist, false, false);
      else fequestedwclose(mind);
    } else if (event.CheckType == kEventCheckBox && event.CheckNumber == savecrw) {
      if (crwlogicquest(savecrw)) {
        fequeststringedwopen(atcedw, atcname);
        fequestbuttonopen(browse, 1);
      } else {
        // The typed name is held, so that it reappears when the box is ticked again.
        atcname = edwstringquest(atcedw);
        fequestedwclose(atcedw);
        fequestbuttonclose(browse);
      }
    } else if (event.CheckType == kEventButton && event.CheckNumber == browse) {
      std::string chosen = tofield(edwstringquest(atcedw), 256);
      int fm = 0;
      fefilemanager("Select correspondance file", chosen, "*.atc", 0, 1, fm);
      if (fm == 0) fequeststringedwopen(atcedw, usedpart(chosen));
    } else if (event.CheckType == kEventEditWindow) {
      bounds();
    }
    if (itself || event.EventType == kEventKey) eventdone();
  }
  // The shared limits and the caller's values change only on Ok; after Esc they remain as they
  // were.
  if (ich == 0) {
    for (int j = 0; j < 3; ++j) {
      fequestrealfromedw(from[j], lim.From[j]);
      fequestrealfromedw(to[j], lim.To[j]);
    }
    fequestrealfromedw(cutoff, lim.Cutoff);
    if (!commensurate) {
      fequestrealafromedw(tz, tzero);
      lim.CheckShort = crwlogicquest(check);
      // The distance field is open only while the check is on, so otherwise the former value is
      // left in place.
      if (lim.CheckShort) fequestrealfromedw(mind, lim.MinDist);
    }
    keep = crwlogicquest(keepcrw);
    atc = crwlogicquest(savecrw);
    if (atc) lim.AtcName = std::string(usedpart(atcname));
  }
  fequestremove(id);
  return ich == 0;
}

// The lines of a batch run: xlim, ylim, zlim, ocutoff and end; false on a box with from >= to.
bool batchlimits() {
  ApproximantLimits& lim = approximantlimits();
  // The limits may still hold values of an earlier run, so a batch run starts from one unit cell
  // and a cutoff of 0.5. A missing line keeps these defaults.
  for (int j = 0; j < 3; ++j) {
    lim.From[j] = 0.f;
    lim.To[j] = 1.f;
  }
  lim.Cutoff = 0.5f;
  std::string record;
  while (batchnextrecord(record)) {
    int k = 0;
    std::string word;
    kus(record, k, word);
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first letter gives the axis: "ylim 0 2" sets From[1] = 0 and To[1] = 2. A word such as
    // "alim" is not found in xyz and ends up as -1, like one that is no limit at all. Upper case
    // works too, as the word has been lowered.
    const int axis = word.size() == 4 && word.substr(1) == "lim" ? static_cast<int>(std::string_view("xyz").find(word[0])) : -1;
    if (axis >= 0) {
      float v[2] = {};
      int ich = 0;
      sttoreal(record, k, v, 2, true, ich);
      batchtakerecord();
      if (ich != 0) return false;
      if (v[0] >= v[1]) {
        fechybne(-1.f, -1.f, "the limits of the figure in \"" + std::string(usedpart(record)) + "\" do not make a box",
                 "the first value must be below the second", 0, 2);
        return false;
      }
      lim.From[axis] = v[0];
      lim.To[axis] = v[1];
    } else if (word == "ocutoff") {
      float v = 0.f;
      int ich = 0;
      sttoreal(record, k, &v, 1, true, ich);
      batchtakerecord();
      if (ich != 0) return false;
      lim.Cutoff = v;
    } else if (word == "end") {
      batchtakerecord();
      break;
    } else {
      // An unknown word ends the list without its record being taken, which leaves it for whatever
      // reads the batch next.
      break;
    }
  }
  return true;
}

// "2x2x1 supercell dd-mm-yy", after the structure's title when it has one.
std::string supercelltitle(const float* d) {
  std::string text;
  for (int j = 0; j < 3; ++j) {
    std::string v = nospaces(recfieldf(d[j], 10, 3));
    // Zeros are cut only after a decimal point, so 2.500 becomes 2.5 and 2.000 becomes 2, while a
    // plain 10 keeps its zero.
    if (v.find('.') != std::string::npos) {
      while (!v.empty() && v.back() == '0') v.pop_back();
      if (!v.empty() && v.back() == '.') v.pop_back();
    }
    text += (j > 0 ? "x" : "") + v;
  }
  std::string date, time;
  fedateandtime(date, time);
  text += " supercell " + date;
  const std::string t(usedpart(title.StructureTitle));
  return t.empty() ? text : t + " : " + text;
}

// The model of the current phase as the P1 cell of the box.
void p1model(const float* d) {
  // Overwrites the model in memory in place, so the expansion must be over and readback must
  // follow.
  const int kp = metrics.KPhase;
  symm.GroupSymbol = tofield("P1", GroupSymbolLen);
  symm.SpaceGroupNumber = 1;
  symm.CrSystem = 1;
  symm.NLattVec = 1;
  for (int k = 1; k <= 6; ++k) symm.CentrVec(k, 1, 1, kp) = 0.f;
  symm.LatticeSymbol = tofield("P", LatticeSymbolLen);
  // Any value but 1 means no inversion, as in expandatom.
  symm.ICentro = 2;
  symm.NSymm = 1;
  for (int k = 1; k <= 36; ++k) symm.SymmRot(k, 1, 1, kp) = 0.f;
  // Entries 1, 5 and 9 are the diagonal of the 3 by 3 matrix, which together with the zeros set
  // before makes the identity.
  for (int k = 0; k < 3; ++k) symm.SymmRot(k * 3 + k + 1, 1, 1, kp) = 1.f;
  for (int k = 1; k <= 6; ++k) symm.SymmTrans(k, 1, 1, kp) = 0.f;
  modul.NDim = 3;
  modul.NDimQ = 9;
  modul.NDimI = 0;
  commen.ICommen = 0;
  comp.NComp = 1;
  twin.NTwin = 1;
  ortho.NOrtho = 0;
  copysymmoperator(1, 1, 1);
  symm.SymmMultiplier = 1.f;
  // Scales the three edges alone: an edge of 5 with a box of length 2 becomes 10. The other cell
  // parameters are not touched.
  for (int k = 1; k <= 3; ++k) metrics.CellDir(k, 1, kp) *= d[k - 1];
  savephase();
}

// The structure's own files read back into the model.
void readback() {
  // Both units may still be attached to the temporary files, so they are closed before the
  // structure's own files are read. iom50 goes first, and the atoms are read only if it succeeds.
  closeifopened(units.M40Unit);
  closeifopened(M50Unit);
  iom50(0, 0);
  if (units.ErrFlag == 0) iom40only(0, 0);
}

}  // namespace

// Ich is 0 on success and 1 when the output was given up; trm4050 may set it as well. Leaving the
// dialog with Esc gives Ich = 1 without units.ErrFlag, while a bad batch box sets both.
void graphicoutput(int Format, std::string_view Name, int NameMode, int& Ich) {
  Ich = 0;
  units.ErrFlag = 0;
  ApproximantLimits& lim = approximantlimits();
  const int kp = metrics.KPhase;
  const bool orthodefs = ortho.NOrtho > 0;
  // Used on the exits before p1model. Later exits need no turning back, because readback loads the
  // whole model again.
  auto orthoback = [&] {
    if (orthodefs) trortho(1);
  };
  if (orthodefs) {
    setor(1, 0);
    trortho(0);
  }
  ApproximantRun run;
  run.NameMode = NameMode;
  for (int i = 0; i < modul.NDimI; ++i) run.TZero[i] = commen.TZero(i + 1, 1, kp);
  bool atc = false;
  if (baskeys.GraphicsOn) {
    if (!limitsdialog(run.TZero, run.KeepNames, atc)) {
      orthoback();
      Ich = 1;
      return;
    }
  } else if (!batchlimits()) {
    orthoback();
    units.ErrFlag = 1;
    Ich = 1;
    return;
  }
  // The accepted origin goes into the model too, not just into the run.
  for (int i = 0; i < modul.NDimI; ++i) commen.TZero(i + 1, 1, kp) = run.TZero[i];
  // The work file and the temporary structure under unique names.
  std::string work = "apxwork";
  int len = 0;
  createtmpfile(work, len, 0);
  run.WorkUnit = nextlogicnumber();
  openfile(run.WorkUnit, work, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    orthoback();
    Ich = 1;
    return;
  }
  if (atc) {
    run.AtcUnit = nextlogicnumber();
    const std::string name = lim.AtcName.empty() ? structurebase() + ".atc" : lim.AtcName;
    openfile(run.AtcUnit, name, "formatted", "unknown");
    if (units.ErrFlag != 0) {
      unitclose(run.WorkUnit, true);
      orthoback();
      Ich = 1;
      return;
    }
  }
  approximantexpand(run);
  showdropped(run.Dropped);
  if (run.AtcUnit > 0) unitclose(run.AtcUnit);
  // Kept aside because the openfile call below works with the same flag.
  const bool expandfailed = units.ErrFlag != 0;
  float d[3];
  for (int j = 0; j < 3; ++j) d[j] = lim.To[j] - lim.From[j];
  // The temporary structure: its name reserved by an empty file removed at the end.
  std::string tmp = "apxstructure";
  createtmpfile(tmp, len, 0);
  openfile(M50Unit, tmp, "formatted", "unknown");
  unitclose(M50Unit);
  // The last four characters are taken off as an extension; .m40, .m50 and .l51 are then added to
  // what remains.
  const std::string tmpbase = tmp.substr(0, tmp.size() - 4);
  auto cleanup = [&] {
    closeifopened(run.WorkUnit);
    deletefile(work);
    for (const char* ext : {".m40", ".m50", ".l51"}) deletefile(tmpbase + ext);
    deletefile(tmp);
  };
  if (expandfailed) {
    fechybne(-1.f, -1.f, "the work file \"" + work + "\" could not be written", "", 0, 2);
    cleanup();
    orthoback();
    Ich = 1;
    units.ErrFlag = 1;
    return;
  }
  const std::string text = supercelltitle(d);
  // From here on the parent model is gone from memory. The title is made first, while the model is
  // still untouched, and the atoms are already in the work file.
  p1model(d);
  openfile(M50Unit, tmpbase + ".m50", "formatted", "unknown");
  bool ok = units.ErrFlag == 0;
  if (ok) {
    iom50(1, 0);
    ok = units.ErrFlag == 0;
    if (ok) {
      // The file just written is read in again, so the P1 model in memory comes from it before the
      // atoms are added.
      iom50(0, 0);
      ok = units.ErrFlag == 0;
    }
  }
  closeifopened(M50Unit);
  if (ok) {
    openfile(units.M40Unit, tmpbase + ".m40", "formatted", "unknown");
    ok = units.ErrFlag == 0;
  }
  if (ok) {
    const int n = run.Generated;
    // The wider field keeps a count of 100000 or more from turning into stars.
    std::string head = n >= 100000 ? recfieldi(n, 6) : recfieldi(n, 5);
    head += recfieldi(0, 5) + recfieldi(1, 5) + recfieldi(1, 5);
    ok = unitwriterecord(units.M40Unit, head) == UnitOk;
    for (const float v : {1.f, 0.f, 0.f, 0.f}) ok = ok && unitwriterecord(units.M40Unit, recfieldf(v, 9, 6)) == UnitOk;
    // The work file was written to its end, so it has to be rewound before its records can be
    // copied one by one.
    unitrewind(run.WorkUnit);
    std::string line;
    while (ok && unitreadrecord(run.WorkUnit, line) == UnitOk) ok = unitwriterecord(units.M40Unit, line) == UnitOk;
    unitclose(run.WorkUnit, true);
    if (!ok) fechybne(-1.f, -1.f, "the file \"" + tmpbase + ".m40\" could not be written", "", 0, 2);
    // Makes the atom count in memory agree with the new file before trm4050 runs.
    cm4.NAtInd = n;
  }
  if (ok) {
    std::string name(Name);
    // Points trm4050 to the temporary structure for this one call; the name is set back right
    // after it.
    trm4050tmpstructure(tmpbase);
    trm4050(Format, name, text, Ich);
    trm4050tmpstructure("#tmp#");
  } else {
    Ich = 1;
  }
  // Noted before readback, which works with units.ErrFlag itself; the flag is set again at the end
  // so that the caller still sees the failure.
  const bool failed = !ok || units.ErrFlag != 0;
  cleanup();
  readback();
  if (failed) units.ErrFlag = 1;
}

}  // namespace vorn::exchange
