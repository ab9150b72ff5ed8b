#include "contour/topology/chdsearchsource.h"

#include <cmath>
#include <vector>

#include "contour/topology/chdgetrhoanddrho.h"
#include "contour/topology/topolc.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/messages/feinterrupt.h"

namespace vorn {

namespace {

constexpr int BatchSize = 400;
constexpr float WanderLimit = 15.f;  // A without capture before a path counts as lost

// Unit gradient directions u(p) at the running points of p(3, n); 0 where the gradient
// vanishes.
void directions(const float* p, const int* st, int n, float* u) {
  std::vector<float> val(4 * static_cast<std::size_t>(n));
  chdgetrhoarrayforselected(val.data(), p, st, n, 1);
  for (int i = 0; i < n; ++i) {
    if (st[i] != 0) continue;
    const float* g = &val[4 * i + 1];
    const float len = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    for (int k = 0; k < 3; ++k) u[3 * i + k] = len > 0.f ? g[k] / len : 0.f;
  }
}

bool userbreak() {
  bool brk = false;
  feeventinterrupt(brk);
  if (brk) units.ErrFlag = 1;
  return brk;
}

}  // namespace

int chdcapturedby(const float* x, float* at) {
  const float* g = &metrics.MetricDir(1, 1, 1, metrics.KPhase);
  for (int j = 1; j <= atchd.NAtChd; ++j) {
    float e[3];
    for (int k = 0; k < 3; ++k) {
      e[k] = atchd.XChd(k + 1, j) - x[k];
      e[k] -= std::nearbyint(e[k]);
    }
    float q = 0.f;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) q += e[a] * g[b * 3 + a] * e[b];
    const float r = intprop.BetaRad(atchd.IAtChd(j));
    if (q <= r * r) {
      if (at)
        for (int k = 0; k < 3; ++k) at[k] = x[k] + e[k];
      return j;
    }
  }
  return 0;
}

void chdcheckifcaptured(const float* xyz, int* state, int n, int& ncapt, int step) {
  const int ia = intprop.IAtInt;
  const float* oi = &metrics.OrthoMatInv(1, 1, 1, 1);
  const float* o = &metrics.OrthoMat(1, 1, 1, 1);
  for (int i = 0; i < n; ++i) {
    if (state[i] != 0) continue;
    const float* p = &xyz[3 * i];
    float d2 = 0.f;
    for (int k = 0; k < 3; ++k) {
      const float d = p[k] - intprop.XCart(k + 1, ia);
      d2 += d * d;
    }
    if (d2 <= intprop.BetaRad(ia) * intprop.BetaRad(ia)) {
      state[i] = 1;
      ++ncapt;
      continue;
    }
    float x[3], at[3];
    for (int k = 0; k < 3; ++k) x[k] = oi[k] * p[0] + oi[k + 3] * p[1] + oi[k + 6] * p[2];
    int k = chdcapturedby(x, at);
    // A path that meets the sphere of the atom itself right on its surface (a start a whole
    // number of steps out along a radial path does) may pass the test above by rounding only
    // in its fractional form: the nucleus it has reached decides.
    if (k != 0 && atchd.IAtChd(k) == ia) {
      float d2 = 0.f;
      for (int c = 0; c < 3; ++c) {
        const float d = o[c] * at[0] + o[c + 3] * at[1] + o[c + 6] * at[2] - intprop.XCart(c + 1, ia);
        d2 += d * d;
      }
      if (d2 < 1e-6f) {
        state[i] = 1;
        ++ncapt;
        continue;
      }
    }
    // A path that did not converge ends as another atom's and is counted with the basin.
    if (k == 0 && static_cast<float>(step) * intprop.PathStep > WanderLimit) {
      ++intprop.NLost;
      k = 1;
    }
    if (k == 0) continue;
    state[i] = 2;
    ++ncapt;
  }
}

void chdsearchsource(const float* xyz, const bool* done, int n, int nsub, int* state) {
  for (int i = 0; i < n; ++i) state[i] = 0;
  if (nsub < 1) nsub = 1;
  const float bigstep = intprop.PathStep, h = bigstep / static_cast<float>(nsub);
  std::vector<int> traced;
  for (int i = 0; i < n; ++i)
    if (!done[i]) traced.push_back(i);
  // Adams-Bashforth and Adams-Moulton of six steps: G[0] the newest direction.
  static constexpr float ab[6] = {4277.f, -7923.f, 9982.f, -7298.f, 2877.f, -475.f};
  static constexpr float am[7] = {19087.f, 65112.f, -46461.f, 37504.f, -20211.f, 6312.f, -863.f};
  const int ntraced = static_cast<int>(traced.size());
  std::vector<float> p(3 * BatchSize), prev(3 * BatchSize), u(3 * BatchSize), dprev(3 * BatchSize);
  std::vector<float> hist(6 * 3 * BatchSize);  // hist[k][i]: G_{k+1} of point i
  std::vector<int> st(BatchSize);
  auto G = [&](int k, int i) { return &hist[(static_cast<std::size_t>(k) * BatchSize + i) * 3]; };
  for (int first = 0; first < ntraced; first += BatchSize) {
    const int nb = std::min(BatchSize, ntraced - first);
    for (int i = 0; i < nb; ++i) {
      for (int k = 0; k < 3; ++k) p[3 * i + k] = xyz[3 * traced[first + i] + k];
      st[i] = 0;
      for (int k = 0; k < 3; ++k) dprev[3 * i + k] = 0.f;
    }
    int ncapt = 0;
    bool finished = false;
    // On a break the paths that have ended keep their state.
    auto keep = [&]() {
      for (int i = 0; i < nb; ++i) state[first + i] = st[i];
    };
    // Start-up: six steps of nsub Euler sub-steps; the directions after them fill the history.
    for (int k = 6; k >= 1 && !finished; --k) {
      for (int s = 0; s < nsub; ++s) {
        directions(p.data(), st.data(), nb, u.data());
        for (int i = 0; i < nb; ++i)
          if (st[i] == 0)
            for (int c = 0; c < 3; ++c) p[3 * i + c] += h * u[3 * i + c];
        if (userbreak()) return keep();
      }
      chdcheckifcaptured(p.data(), st.data(), nb, ncapt, 0);
      if (units.ErrFlag != 0) return keep();
      if (ncapt >= nb) {
        finished = true;
        break;
      }
      directions(p.data(), st.data(), nb, u.data());
      for (int i = 0; i < nb; ++i)
        if (st[i] == 0)
          for (int c = 0; c < 3; ++c) G(k - 1, i)[c] = u[3 * i + c];
    }
    for (int m = 1; !finished; ++m) {
      if (userbreak()) return keep();
      directions(p.data(), st.data(), nb, G(0, 0));
      // A point whose direction turned back is moved on by single Euler sub-steps.
      for (int i = 0; i < nb; ++i) {
        if (st[i] != 0) continue;
        const float* g1 = G(0, i);
        const float* d = &dprev[3 * i];
        if (g1[0] * d[0] + g1[1] * d[1] + g1[2] * d[2] >= 0.f) continue;
        int one = 0;
        for (int s = 0; s < nsub; ++s) {
          float dir[3];
          directions(&p[3 * i], &one, 1, dir);
          for (int c = 0; c < 3; ++c) p[3 * i + c] += h * dir[c];
        }
        directions(&p[3 * i], &one, 1, G(0, i));
      }
      chdcheckifcaptured(p.data(), st.data(), nb, ncapt, m);
      if (units.ErrFlag != 0) return keep();
      if (ncapt >= nb) break;
      for (int i = 0; i < nb; ++i) {
        if (st[i] != 0) continue;
        for (int c = 0; c < 3; ++c) {
          prev[3 * i + c] = p[3 * i + c];
          dprev[3 * i + c] = G(0, i)[c];
          float s = 0.f;
          for (int k = 0; k < 6; ++k) s += ab[k] * G(k, i)[c];
          p[3 * i + c] = prev[3 * i + c] + bigstep * s / 1440.f;
        }
      }
      directions(p.data(), st.data(), nb, u.data());
      for (int i = 0; i < nb; ++i) {
        if (st[i] != 0) continue;
        for (int c = 0; c < 3; ++c) {
          float s = am[0] * u[3 * i + c];
          for (int k = 0; k < 6; ++k) s += am[k + 1] * G(k, i)[c];
          p[3 * i + c] = prev[3 * i + c] + bigstep * s / 60480.f;
        }
        for (int k = 5; k >= 1; --k)
          for (int c = 0; c < 3; ++c) G(k, i)[c] = G(k - 1, i)[c];
      }
    }
    keep();
  }
}

void chdcalcproperties(const float* val, const float* xyz, float* props, int n) {
  (void)xyz;
  for (int i = 0; i < n; ++i) {
    if (intprop.ProgInt >= 0) {
      // one poll of the progress window that leaves its count where it was (also where no
      // window counts the step)
      const int count = intprop.ProgInt;
      --intprop.ProgInt;
      int ich = 0;
      feflowchartevent(intprop.ProgInt, ich);
      intprop.ProgInt = count;
      if (ich != 0) {
        units.ErrFlag = 1;
        return;
      }
    }
    props[60 * i] = val[10 * i];
  }
}

}  // namespace vorn
