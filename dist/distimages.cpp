#include "dist/distimages.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/koinc.h"
#include "crystal/atoms/scode.h"
#include "crystal/atoms/symms.h"
#include "dist/disorderparts.h"
#include "dist/dist.h"
#include "dist/distcomposite.h"
#include "dist/distlisting.h"
#include "dist/distpairlimit.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// The codes of the images met while a search runs, by operator, inversion pass, centring,
// whole translation and part: they do not change within one search.
struct CodeKey {
  int v[7];
  bool operator==(const CodeKey& o) const { return std::equal(v, v + 7, o.v); }
};
struct CodeHash {
  std::size_t operator()(const CodeKey& k) const {
    std::size_t h = 0;
    for (int x : k.v) h = h * 1000003u + static_cast<std::size_t>(static_cast<unsigned>(x));
    return h;
  }
};
std::unordered_map<CodeKey, std::pair<std::string, std::string>, CodeHash> codes;
// True while a search keeps its tables (distimagesprepare .. distimagesforget).
bool searching();

}  // namespace

void distimagecodes(const DistImage& im, int isw, std::string& text, std::string& cif) {
  CodeKey key{{im.Op, im.Sign, im.Centring, 0, 0, 0, isw}};
  for (int k = 0; k < 3; ++k) key.v[3 + k] = im.Latt[k] + static_cast<int>(std::lround(im.Shift[k]));
  if (searching()) {
    const auto hit = codes.find(key);
    if (hit != codes.end()) {
      text = hit->second.first;
      cif = hit->second.second;
      return;
    }
  }
  float total[3];
  int whole[3];
  for (int k = 0; k < 3; ++k) {
    total[k] = im.Trans[k] + static_cast<float>(im.Latt[k]) + im.Shift[k];
    whole[k] = im.Latt[k] + static_cast<int>(std::lround(im.Shift[k]));
  }
  std::string triplet, shortcode;
  scode(im.Op, im.Sign, im.Centring, total, whole, isw, triplet, shortcode);
  text = std::string(usedpart(triplet)) + "#" + std::string(usedpart(shortcode));
  zhusti(text);
  scodecif(im.Op, im.Sign, im.Centring, whole, isw, cif);
  if (searching()) codes.emplace(key, std::make_pair(text, cif));
}

namespace {

float metriclength2(const float* d, int isw) {
  float s = 0.f;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) s += d[r - 1] * metrics.MetricDir(r, c, isw, metrics.KPhase) * d[c - 1];
  return s;
}

float metricproduct(const float* a, const float* b, int isw) {
  float s = 0.f;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) s += a[r - 1] * metrics.MetricDir(r, c, isw, metrics.KPhase) * b[c - 1];
  return s;
}

// The images of another part along the coupling: translations along the two completing axes
// and, along the coupling direction L, every step from the lowest to the highest that can come
// within dlim over the t window.
void alongcoupling(int I, const float* img0, DistImage& im, float dlim2, DistImageSink& sink) {
  const DistCompRelation& r = distcomprelation;
  const int iswc = disuhl.ISWCentral, iswn = disuhl.ISWNeighbour, kp = metrics.KPhase;
  const int nd = modul.NDim;
  (void)I;
  // The central atom seen from the neighbour's part: the image moved next to it.
  float cs[6] = {0.f, 0.f, 0.f, 0.f, 0.f, 0.f}, cq[3];
  for (int k = 0; k < 3; ++k) cs[k] = disuhl.X0Central(k + 1);
  for (int k = 0; k < modul.NDimI; ++k) cs[3 + k] = disuhl.X4Central(k + 1);
  for (int row = 0; row < 3; ++row) {
    float v = 0.f;
    for (int c = 0; c < nd; ++c) v += r.MInv[c * nd + row] * cs[c];
    cq[row] = v;
  }
  int n0[3];
  for (int k = 0; k < 3; ++k) n0[k] = static_cast<int>(std::lround(cq[k] - img0[k]));
  int range[2];
  for (int a = 0; a < 2; ++a) {
    const int* f = a == 0 ? r.F1 : r.F2;
    int axis = 0;
    for (int k = 0; k < 3; ++k)
      if (f[k] != 0) axis = k + 1;
    range[a] = static_cast<int>(metrics.CellRec(axis, iswn, kp) * std::sqrt(dlim2) + 1.f);
  }
  const float vgv = metriclength2(r.V, iswc);
  auto offset = [&](const float* z, float t, float* dx) {
    float X[3];
    distcompposition(z, t, X);
    for (int k = 0; k < 3; ++k) dx[k] = X[k] - disuhl.X0Central(k + 1);
  };
  // t of the closest approach of the line through z.
  auto closest = [&](const float* z) {
    float dx[3];
    offset(z, 0.f, dx);
    return -r.A * metricproduct(dx, r.V, iswc) / vgv;
  };
  const float shadowoff[3] = {im.Shadow[0] - img0[0], im.Shadow[1] - img0[1], im.Shadow[2] - img0[2]};
  for (int l1 = -range[0]; l1 <= range[0]; ++l1)
    for (int l2 = -range[1]; l2 <= range[1]; ++l2) {
      int latt[3];
      float z[3];
      for (int k = 0; k < 3; ++k) {
        latt[k] = n0[k] + l1 * r.F1[k] + l2 * r.F2[k];
        z[k] = img0[k] + static_cast<float>(latt[k]);
      }
      float dx[3];
      offset(z, 0.f, dx);
      const float along = metricproduct(dx, r.V, iswc);
      const float perp2 = metriclength2(dx, iswc) - along * along / vgv;
      if (perp2 > dlim2) continue;
      const float mu = -r.A * along / vgv;
      const int s0 = static_cast<int>(std::floor(mu));
      for (int k = 0; k < 3; ++k) {
        latt[k] -= s0 * r.L[k];
        z[k] -= static_cast<float>(s0 * r.L[k]);
      }
      // The steps of the line that can come within dlim over the window.
      auto reach = [&](int dir) {
        int last = 0;
        for (int j = dir; std::abs(j) <= 1000; j += dir) {
          float zj[3];
          for (int k = 0; k < 3; ++k) zj[k] = z[k] + static_cast<float>(j * r.L[k]);
          const float m = closest(zj);
          const float t = std::fmin(std::fmax(m, r.TFirst), r.TLast);
          float d[3];
          offset(zj, t, d);
          if (metriclength2(d, iswc) >= dlim2 && (m > r.TLast || m < r.TFirst)) break;
          last = j;
        }
        return last;
      };
      const int high = reach(1), low = reach(-1);
      for (int j = low; j <= high; ++j) {
        ++im.Candidate;
        for (int k = 0; k < 3; ++k) {
          im.Latt[k] = latt[k] + j * r.L[k];
          im.Zs[k] = z[k] + static_cast<float>(j * r.L[k]);
          im.ZShadow[k] = im.Zs[k] + shadowoff[k];
          im.Shift[k] = 0.f;
        }
        offset(im.Zs, closest(im.Zs), im.V);
        for (int row = 1; row <= 3; ++row) {
          im.GV[row - 1] = 0.f;
          for (int c = 1; c <= 3; ++c) im.GV[row - 1] += metrics.MetricDir(row, c, iswc, kp) * im.V[c - 1];
        }
        im.VSq = std::fmax(perp2, 0.f);
        sink.take(im);
        if (units.ErrFlag != 0) return;
      }
    }
}

}  // namespace

namespace {

constexpr int MaxBoxes = 40;  // grid boxes along an axis

// Per atom the rotated positions R x0 + s + c of every operator, inversion pass and centring,
// reduced into the cell and sorted into a grid of boxes; for the central atom last asked about
// which atoms have an image within the box.
struct Position {
  float x[3];  // reduced into the cell
  float umax;  // UMax of the atom
  int atom;
  bool siteop;  // the operator and inversion pass are in the atom's site list
};
struct Rotated {
  int kp = 0;
  std::vector<int> first;  // atom j's positions are first[j] .. first[j + 1] - 1
  std::vector<Position> pos;
  float umaxall = 0.f;
  int nbox[3] = {1, 1, 1};
  std::vector<int> boxfirst;  // the positions of box b are order[boxfirst[b] .. boxfirst[b + 1] - 1]
  std::vector<int> order;
  int central = 0;
  float c[3] = {}, rec[3] = {}, base = 0.f;  // the central atom reduced into the cell, a*_k, its reach
  std::vector<unsigned char> near;
};
Rotated rotated;

bool searching() { return !rotated.first.empty(); }

int boxof(float p, int n) {
  const int b = static_cast<int>(p * static_cast<float>(n));
  return b < 0 ? 0 : (b >= n ? n - 1 : b);
}

// The boxes along one axis that hold the positions within h of c (periodic), into list.
int boxrange(float c, float h, int n, int* list) {
  const float lo = c - h, hi = c + h;
  if (hi - lo >= 1.f || n == 1) {
    for (int b = 0; b < n; ++b) list[b] = b;
    return n;
  }
  const int b0 = static_cast<int>(std::floor(lo * static_cast<float>(n)));
  const int b1 = static_cast<int>(std::floor(hi * static_cast<float>(n)));
  int m = 0;
  for (int b = b0; b <= b1 && m < n; ++b) list[m++] = ((b % n) + n) % n;
  return m;
}

// The axes along which position p lies farther than a*_k dlim from the central atom (one bit
// per axis), the distance to the nearest lattice plane along an axis being min(|d|, 1 - |d|).
// The 1e-4 slack keeps every position that the lattice steps of distimages can bring within
// its box.
inline int outside(const Rotated& t, const Position& p) {
  int mask = 0;
  for (int k = 0; k < 3; ++k) {
    const float d = std::fabs(p.x[k] - t.c[k]), d1 = 1.f - d;
    mask |= static_cast<int>((d < d1 ? d : d1) - t.rec[k] * (t.base + p.umax) > 1e-4f) << k;
  }
  return mask;
}

// The positions in the boxes near the central atom against its box: an atom is near when one
// of its positions lies within the box along every axis.
void nearcentral(int I) {
  Rotated& t = rotated;
  t.base = disuhl.UMax(I) + distreachlimit();
  for (int k = 0; k < 3; ++k) {
    const float x0 = disuhl.X0Central(k + 1);
    t.c[k] = x0 - std::floor(x0);
    t.rec[k] = disuhl.RecLen(k + 1);
  }
  const int nat = static_cast<int>(t.first.size()) - 2;
  t.near.assign(static_cast<std::size_t>(nat) + 1, 0);
  // The boxes are searched a little wider than the test, which decides alone.
  int list[3][MaxBoxes];
  int n[3];
  for (int k = 0; k < 3; ++k)
    n[k] = boxrange(t.c[k], t.rec[k] * (t.base + t.umaxall) + 1e-3f, t.nbox[k], list[k]);
  for (int a = 0; a < n[0]; ++a)
    for (int b = 0; b < n[1]; ++b)
      for (int q = 0; q < n[2]; ++q) {
        const int box = (list[0][a] * t.nbox[1] + list[1][b]) * t.nbox[2] + list[2][q];
        for (int o = t.boxfirst[box]; o < t.boxfirst[box + 1]; ++o) {
          const Position& p = t.pos[t.order[o]];
          if (!t.near[p.atom] && outside(t, p) == 0) t.near[p.atom] = 1;
        }
      }
  t.central = I;
}

// False when no image of atom j can come within the box that distimages tests: a fractional
// distance to the nearest lattice point larger than a*_k dlim along some axis for every image.
bool reachable(int I, int j) {
  if (!searching() || rotated.kp != metrics.KPhase || j + 1 >= static_cast<int>(rotated.first.size()))
    return true;
  if (rotated.central != I) nearcentral(I);
  return rotated.near[j] != 0;
}

}  // namespace

void distimagesprepare(int nat) {
  codes.clear();
  const int kp = metrics.KPhase;
  Rotated& t = rotated;
  t.kp = kp;
  t.central = 0;
  t.first.assign(static_cast<std::size_t>(nat) + 2, 0);
  t.pos.clear();
  t.umaxall = 0.f;
  const int nsign = symm.ICentro == 1 ? 2 : 1;
  for (int j = 1; j <= nat; ++j) {
    t.first[j] = static_cast<int>(t.pos.size());
    int m = 0;
    const int isw = cm4.AtPart(j) >= 1 ? cm4.AtPart(j) : 1;
    for (int i = 1; i <= symm.NSymm; ++i) {
      float y0[3];
      for (int r = 1; r <= 3; ++r) {
        float a = 0.f;
        for (int c = 1; c <= 3; ++c) a += symm.SymmRot3(r, c, i, isw, kp) * disuhl.X0(c, j);
        y0[r - 1] = a;
      }
      for (int sg = 1; sg <= nsign; ++sg) {
        ++m;
        const bool siteop = m <= MaxSymmVariant && symms.SiteOpList(m, j) > 0;
        for (int l = 1; l <= symm.NLattVec; ++l) {
          Position p;
          for (int k = 1; k <= 3; ++k) {
            const float x = (sg == 1 ? y0[k - 1] : -y0[k - 1]) + symm.SymmTrans(k, i, isw, kp) +
                            symm.CentrVec(k, l, isw, kp);
            p.x[k - 1] = x - std::floor(x);
          }
          p.umax = disuhl.UMax(j);
          p.atom = j;
          p.siteop = siteop;
          t.pos.push_back(p);
          t.umaxall = std::max(t.umaxall, disuhl.UMax(j));
        }
      }
    }
  }
  t.first[nat + 1] = static_cast<int>(t.pos.size());
  // Boxes about as wide as the longest search reach.
  const float reach = std::max(distreachlimit() + 2.f * t.umaxall, 1.f);
  for (int k = 0; k < 3; ++k) {
    const float rec = metrics.CellRec(k + 1, 1, kp);
    const float boxes = rec > 0.f ? 1.f / (rec * reach) : 1.f;
    t.nbox[k] = boxes >= static_cast<float>(MaxBoxes) ? MaxBoxes : std::max(static_cast<int>(boxes), 1);
  }
  const int nboxes = t.nbox[0] * t.nbox[1] * t.nbox[2];
  const int n = static_cast<int>(t.pos.size());
  std::vector<int> box(static_cast<std::size_t>(n));
  t.boxfirst.assign(static_cast<std::size_t>(nboxes) + 1, 0);
  for (int e = 0; e < n; ++e) {
    const float* x = t.pos[e].x;
    box[e] = (boxof(x[0], t.nbox[0]) * t.nbox[1] + boxof(x[1], t.nbox[1])) * t.nbox[2] + boxof(x[2], t.nbox[2]);
    ++t.boxfirst[box[e] + 1];
  }
  for (int b = 0; b < nboxes; ++b) t.boxfirst[b + 1] += t.boxfirst[b];
  t.order.assign(static_cast<std::size_t>(n), 0);
  std::vector<int> fill(t.boxfirst.begin(), t.boxfirst.end() - 1);
  for (int e = 0; e < n; ++e) t.order[fill[box[e]]++] = e;
}

void distimagesforget() {
  codes.clear();
  rotated.first.clear();
  rotated.pos.clear();
  rotated.order.clear();
  rotated.boxfirst.clear();
  rotated.central = 0;
}

bool distimagesreachable(int I, int J) { return disuhl.ISWNeighbour != disuhl.ISWCentral || reachable(I, J); }

void distimages(int I, int J, DistImageSink& sink) {
  const int kp = metrics.KPhase;
  const int iswc = disuhl.ISWCentral;
  const int iswn = disuhl.ISWNeighbour;
  if (!distimagesreachable(I, J) || disorderseparated(I, J)) return;
  const float dlim = disuhl.UMax(I) + distpairlimit(J) + disuhl.UMax(J);
  const float dlim2 = dlim * dlim;
  const float dmin2 = disuhl.DMinCentral * disuhl.DMinCentral;
  float bound[3];
  int range[3];
  for (int k = 1; k <= 3; ++k) {
    bound[k - 1] = disuhl.RecLen(k) * dlim;
    range[k - 1] = static_cast<int>(metrics.CellRec(k, iswn, kp) * dlim + 1.f);
  }
  const Arr4<float, 3, 3, MaxComp, MaxPhase>& G = metrics.MetricDir;
  const int nsign = symm.ICentro == 1 ? 2 : 1;
  const bool other = iswn != iswc;
  // The kept positions of atom J, one per operator, inversion pass and centring, when they
  // were tested against this central atom.
  const int nvariant = symm.NSymm * nsign * symm.NLattVec;
  const Rotated& kept = rotated;
  const bool boxed = !other && searching() && kept.central == I && J + 1 < static_cast<int>(kept.first.size()) &&
                     kept.first[J + 1] - kept.first[J] == nvariant;
  DistImage im;
  im.OtherPart = other;
  int m = 0;
  for (int i = 1; i <= symm.NSymm; ++i) {
    // The rotated position; the rotated shadow position and its s.u. only for an operator
    // that brings an image within reach.
    float y0[3], y[3], sy[3];
    bool rotated = false;
    auto rotate = [&] {
      for (int r = 1; r <= 3; ++r) {
        float b = 0.f, q = 0.f;
        for (int c = 1; c <= 3; ++c) {
          const float e = symm.SymmRot3(r, c, i, iswn, kp);
          b += e * cm4.AtX(c, J);
          q += e * e * csm4.sAtX(c, J) * csm4.sAtX(c, J);
        }
        y[r - 1] = b;
        sy[r - 1] = std::sqrt(q);
      }
      rotated = true;
    };
    for (int r = 1; r <= 3; ++r) {
      float a = 0.f;
      for (int c = 1; c <= 3; ++c) a += symm.SymmRot3(r, c, i, iswn, kp) * disuhl.X0(c, J);
      y0[r - 1] = a;
    }
    for (int sg = 1; sg <= nsign; ++sg) {
      ++m;
      // The site list of J as kept (one column of the list per atom is far apart in memory).
      const int e0 = boxed ? kept.first[J] + (m - 1) * symm.NLattVec : 0;
      if (boxed ? !kept.pos[e0].siteop : m > MaxSymmVariant || symms.SiteOpList(m, J) <= 0) continue;
      const float sign = sg == 1 ? 1.f : -1.f;
      for (int l = 1; l <= symm.NLattVec; ++l) {
        if (disorderimageapart(I, J, i, sg, l)) continue;
        bool repeated = false;
        for (int l2 = 1; l2 < l && !repeated; ++l2) {
          bool same = true;
          for (int k = 1; k <= 3; ++k)
            same = same && std::fabs(symm.CentrVec(k, l, iswn, kp) - symm.CentrVec(k, l2, iswn, kp)) <= 0.001f;
          repeated = same;
        }
        if (repeated) continue;
        // Outside the box along the first or the second axis: no lattice step below comes
        // within it, and no candidate is counted.
        if (boxed) {
          if ((outside(kept, kept.pos[e0 + l - 1]) & 3) != 0) continue;
        }
        float img0[3], D[3], DS[3];
        im.Op = i;
        im.Sign = sg;
        im.Centring = l;
        for (int k = 1; k <= 3; ++k) {
          im.Trans[k - 1] = symm.SymmTrans(k, i, iswn, kp) + symm.CentrVec(k, l, iswn, kp);
          img0[k - 1] = sign * y0[k - 1] + im.Trans[k - 1];
        }
        auto shadow = [&] {
          if (!rotated) rotate();
          for (int k = 0; k < 3; ++k) {
            im.Shadow[k] = sign * y[k] + im.Trans[k];
            im.Su[k] = sy[k];
          }
        };
        if (other) {
          shadow();
          alongcoupling(I, img0, im, dlim2, sink);
          if (units.ErrFlag != 0) return;
          continue;
        }
        bunka(img0, im.Shift, 1);
        for (int k = 0; k < 3; ++k) D[k] = img0[k] - disuhl.X0Central(k + 1);
        // Lattice steps within the box along each axis; none along the last leaves only the
        // count of the candidates the loops below would pass.
        int within[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
          for (int n = -range[k]; n <= range[k]; ++n) within[k] += std::fabs(n + D[k]) <= bound[k];
        if (within[0] == 0 || within[1] == 0) continue;
        if (within[2] == 0) {
          im.Candidate += within[0] * within[1] * (2 * range[2] + 1);
          continue;
        }
        shadow();
        for (int k = 0; k < 3; ++k) {
          im.Shadow[k] += im.Shift[k];
          DS[k] = im.Shadow[k] - disuhl.XCentral(k + 1);
        }
        for (int n1 = -range[0]; n1 <= range[0]; ++n1) {
          if (std::fabs(n1 + D[0]) > bound[0]) continue;
          for (int n2 = -range[1]; n2 <= range[1]; ++n2) {
            if (std::fabs(n2 + D[1]) > bound[1]) continue;
            for (int n3 = -range[2]; n3 <= range[2]; ++n3) {
              ++im.Candidate;
              if (std::fabs(n3 + D[2]) > bound[2]) continue;
              const int n[3] = {n1, n2, n3};
              for (int k = 0; k < 3; ++k) {
                im.Latt[k] = n[k];
                im.V[k] = D[k] + static_cast<float>(n[k]);
                im.VShadow[k] = DS[k] + static_cast<float>(n[k]);
              }
              for (int r = 1; r <= 3; ++r)
                im.GV[r - 1] = G(r, 1, iswc, kp) * im.V[0] + G(r, 2, iswc, kp) * im.V[1] + G(r, 3, iswc, kp) * im.V[2];
              im.VSq = im.V[0] * im.GV[0] + im.V[1] * im.GV[1] + im.V[2] * im.GV[2];
              if (im.VSq < dmin2 || im.VSq > dlim2) continue;
              // The central atom itself; another atom at the same place is kept.
              if (J == I && im.VSq <= 1e-12f) continue;
              sink.take(im);
              if (units.ErrFlag != 0) return;
            }
          }
        }
      }
    }
  }
}

}  // namespace vorn
