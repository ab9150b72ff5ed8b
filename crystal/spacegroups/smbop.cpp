#include "crystal/spacegroups/smbop.h"

#include <cmath>

#include "crystal/spacegroups/keyor.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

namespace vorn {

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Component k of y, as the glide classes count it.
enum class Part3 { Zero, Half, Quarter, Other };
Part3 classify(float y) {
  const float a = std::fabs(y);
  if (std::fabs(a - 0.5f) < 0.01f) return Part3::Half;
  if (a < 0.01f) return Part3::Zero;
  if (std::fabs(std::fabs(a - 0.5f) - 0.25f) < 0.01f) return Part3::Quarter;
  return Part3::Other;
}

// What the steps of smbop find of the operator: its rotation part W (signed), the projector s
// onto its invariant space and its order n, its axis u, and its intrinsic translation y with
// the centring vector that gives it.
struct OpParts {
  float w[3][3];
  int iw[3][3];
  float trace = 0.f, det = 0.f;
  float s[3][3] = {};
  int n = 0;
  int u[3] = {0, 0, 0};
  float ybest[3] = {0.f, 0.f, 0.f};
  int mbest = 1 << 30, cbest = 1;
};

// Order and the projector onto the invariant space: the average of W, W^2, ..., W^n = E.
// Crystallographic orders end by 6; false for a longer run, which is no crystallographic
// rotation.
bool orderandprojector(OpParts& o) {
  float m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = o.w[i][j];
  int n = 0;
  bool finite = false;
  while (n < 6) {
    ++n;
    bool unit = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        o.s[i][j] += m[i][j];
        if (std::fabs(m[i][j] - (i == j ? 1.f : 0.f)) > 0.0001f) unit = false;
      }
    if (unit) {
      finite = true;
      break;
    }
    float p[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) p[i][j] = m[i][0] * o.w[0][j] + m[i][1] * o.w[1][j] + m[i][2] * o.w[2][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = p[i][j];
  }
  if (!finite) return false;
  o.n = n;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) o.s[i][j] /= static_cast<float>(n);
  return true;
}

// Axis: the first small integral vector fixed by the rotation part, doubled vectors skipped.
void fixedaxis(OpParts& o) {
  bool found = false;
  const int sgn = o.det > 0.f ? 1 : -1;
  for (int u1 = 0; u1 <= 2 && !found; ++u1)
    for (int u2 = u1 == 0 ? 0 : -2; u2 <= 2 && !found; ++u2)
      for (int u3 = (u1 == 0 && u2 == 0) ? 0 : -2; u3 <= 2 && !found; ++u3) {
        const int v[3] = {u1, u2, u3};
        bool doubled = true;
        for (int k : v)
          if (k != 0 && k != 2 && k != -2) doubled = false;
        if (doubled) continue;
        bool fixed = true;
        for (int i = 0; i < 3 && fixed; ++i)
          if (sgn * (o.iw[i][0] * v[0] + o.iw[i][1] * v[1] + o.iw[i][2] * v[2]) != v[i]) fixed = false;
        if (fixed) {
          for (int k = 0; k < 3; ++k) o.u[k] = v[k];
          found = true;
        }
      }
}

// Intrinsic translation: the smallest projection over the centring and unit shifts.
void intrinsictranslation(OpParts& o, const float* Trans, int Part, int UseCentr, int kphase) {
  const int ncentr = UseCentr == 0 ? 1 : symm.NLattVec;
  int zbest = -1;
  for (int ic = 1; ic <= ncentr && o.mbest > 0; ++ic)
    for (int l3 = -1; l3 <= 1 && o.mbest > 0; ++l3)
      for (int l2 = -1; l2 <= 1 && o.mbest > 0; ++l2)
        for (int l1 = -1; l1 <= 1 && o.mbest > 0; ++l1) {
          const int l[3] = {l1, l2, l3};
          float v[3];
          for (int k = 0; k < 3; ++k) v[k] = Trans[k] + symm.CentrVec(k + 1, ic, Part, kphase) + l[k];
          float y[3];
          for (int i = 0; i < 3; ++i) y[i] = o.s[i][0] * v[0] + o.s[i][1] * v[1] + o.s[i][2] * v[2];
          od0do1(y, y, 3);
          const int mm =
              static_cast<int>(std::lround(96.f * (std::fabs(y[0]) + std::fabs(y[1]) + std::fabs(y[2]))));
          int z = 0;
          for (float c : y)
            if (std::fabs(c) < 0.0001f) ++z;
          if (mm < o.mbest || (mm == o.mbest && z > zbest)) {
            o.mbest = mm;
            zbest = z;
            o.cbest = ic;
            for (int k = 0; k < 3; ++k) o.ybest[k] = y[k];
          }
        }
}

// The glide of a reflection with a translation: by the halves, quarters and zeros of its
// translation and the unit components of its normal; false for none.
bool glidesymbol(const OpParts& o, std::string& Symbol) {
  int nonzero = 0, k1 = 0;
  for (int k : o.u) {
    if (k != 0) ++nonzero;
    if (k == 1 || k == -1) ++k1;
  }
  if (nonzero < 1 || nonzero > 2) return false;
  int halves = 0, zeros = 0, quarters = 0, h = 0;
  for (int k = 0; k < 3; ++k) switch (classify(o.ybest[k])) {
      case Part3::Half:
        ++halves;
        h = k + 1;
        break;
      case Part3::Zero:
        ++zeros;
        break;
      case Part3::Quarter:
        ++quarters;
        break;
      case Part3::Other:
        break;
    }
  if (zeros == 3) {
    Symbol = "m ";
  } else if (halves == 1 && zeros == 2) {
    Symbol = std::string(1, static_cast<char>('a' + h - 1)) + " ";
  } else if (halves == 2 && zeros == 1) {
    Symbol = "n ";
  } else if (quarters == 2 && zeros == 1 && k1 == 1) {
    Symbol = "d ";
  } else if (quarters == 2 && zeros == 1 && k1 == 2) {
    Symbol = "g1";
  } else if (quarters == 3 && k1 == 2) {
    Symbol = "d ";
  } else if (quarters == 2 && halves == 1 && k1 == 2) {
    Symbol = "g2";
  } else {
    return false;
  }
  return true;
}

// The symbol of the operator by its order, the sign of its determinant and the screw part g of
// its translation along the axis; false for an operator that has none.
bool operatorsymbol(const OpParts& o, std::string& Symbol, int* Axis) {
  const float Det = o.det, trace = o.trace;
  const int(&iw)[3][3] = o.iw;
  const float f = static_cast<float>(o.mbest) / 96.f;
  float g = static_cast<float>(o.u[0]) * o.ybest[0] + static_cast<float>(o.u[1]) * o.ybest[1] +
            static_cast<float>(o.u[2]) * o.ybest[2];
  const int dir = keyor(o.u);
  // Row of IW whose sum tells the sense of a 3- or 6-fold.
  const int r = (dir + 1) % 3;
  const int rowsum = iw[r][0] + iw[r][1] + iw[r][2];
  switch (o.n) {
    case 1:
      Symbol = "1 ";
      for (int k = 0; k < 3; ++k) Axis[k] = 0;
      break;
    case 2:
      if (Det > 0.f) {
        Symbol = std::fabs(g - 0.5f) < 0.01f ? "21" : "2 ";
      } else if (trace < -2.99f) {
        Symbol = "-1";
        for (int k = 0; k < 3; ++k) Axis[k] = 0;
      } else if (f < 0.01f) {
        Symbol = "m ";
      } else if (!glidesymbol(o, Symbol)) {
        return false;
      }
      break;
    case 3:
      if (Det <= 0.f) {
        Symbol = "-3";
        break;
      }
      if (std::fabs(g) > 0.01f && rowsum != 0) g = 1.f - g;
      if (std::fabs(g) < 0.01f) Symbol = "3 ";
      else if (near(g, 0.333333f)) Symbol = "31";
      else if (near(g, 0.666667f)) Symbol = "32";
      else Symbol = "3?";
      break;
    case 4:
      if (Det <= 0.f) {
        Symbol = "-4";
        break;
      }
      if (std::fabs(g) > 0.01f &&
          ((iw[0][1] == 1 && dir == 3) || (iw[2][0] == 1 && dir == 2) || (iw[1][2] == 1 && dir == 1)))
        g = 1.f - g;
      if (std::fabs(g) < 0.01f) Symbol = "4 ";
      else if (near(g, 0.25f)) Symbol = "41";
      else if (near(g, 0.5f)) Symbol = "42";
      else if (near(g, 0.75f)) Symbol = "43";
      else Symbol = "4?";
      break;
    case 6:
      if (Det <= 0.f) {
        Symbol = std::fabs(trace) >= 0.1f ? "-6" : "-3";
        break;
      }
      if (std::fabs(g) > 0.01f && rowsum == 0) g = 1.f - g;
      if (std::fabs(g) < 0.01f) Symbol = "6 ";
      else if (near(g, 0.166667f)) Symbol = "61";
      else if (near(g, 0.333333f)) Symbol = "62";
      else if (near(g, 0.5f)) Symbol = "63";
      else if (near(g, 0.666667f)) Symbol = "64";
      else if (near(g, 0.833333f)) Symbol = "65";
      else Symbol = "6?";
      break;
    default:
      break;
  }
  return true;
}

// The superspace character of a (3+1)-dimensional operator: the translation along the fourth
// axis less that of the rational part of q.
void superspacechar(const float* Rot, const float* Trans, int Part, float Sign, int cbest, int kphase,
                    std::string& SsChar) {
  if (modul.NDim != 4) {
    SsChar = " ";
    return;
  }
  if (Sign * Rot[4 * 4 - 1] < 0.f) {
    SsChar = "0";
    return;
  }
  float v[4];
  for (int k = 0; k < 4; ++k) v[k] = Trans[k] + symm.CentrVec(k + 1, cbest, Part, kphase);
  float tau = v[3] - (modul.QRational(1, 1, kphase) * v[0] + modul.QRational(2, 1, kphase) * v[1] +
                      modul.QRational(3, 1, kphase) * v[2]);
  od0do1(&tau, &tau, 1);
  if (std::fabs(tau) < 0.01f) SsChar = "0";
  else if (near(tau, 0.5f)) SsChar = "s";
  else if (near(tau, 0.333333f)) SsChar = "t";
  else if (near(tau, 0.25f) || near(tau, 0.75f)) SsChar = "q";
  else if (near(tau, 0.166667f)) SsChar = "h";
}

}  // namespace

void smbop(const float* Rot, const float* Trans, int Part, float Sign, int UseCentr,
           std::string& Symbol, std::string& SsChar, int* Axis, int& Order, float& Det) {
  const int ndim = modul.NDim;
  const int kphase = metrics.KPhase;
  OpParts o;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      o.w[i][j] = Sign * Rot[j * ndim + i];
      o.iw[i][j] = static_cast<int>(std::lround(o.w[i][j]));
    }
  const float(&w)[3][3] = o.w;
  o.trace = w[0][0] + w[1][1] + w[2][2];
  Det = w[0][0] * (w[1][1] * w[2][2] - w[1][2] * w[2][1]) -
        w[0][1] * (w[1][0] * w[2][2] - w[1][2] * w[2][0]) +
        w[0][2] * (w[1][0] * w[2][1] - w[1][1] * w[2][0]);
  o.det = Det;
  if (std::fabs(Det) < 0.001f || !orderandprojector(o)) {
    Symbol = "? ";
    SsChar = "?";
    return;
  }
  Order = o.n;
  fixedaxis(o);
  for (int k = 0; k < 3; ++k) Axis[k] = o.u[k];
  Symbol = "? ";
  intrinsictranslation(o, Trans, Part, UseCentr, kphase);
  if (!operatorsymbol(o, Symbol, Axis)) {
    Symbol = "? ";
    SsChar = "?";
    return;
  }
  superspacechar(Rot, Trans, Part, Sign, o.cbest, kphase, SsChar);
}

}  // namespace vorn
