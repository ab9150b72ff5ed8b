/*
 * Integrates the transmission of the crystal for one reflection over the prepared grid.
 * length2sums sorts the faces into those the incident beam can enter by and those the diffracted
 * beam can leave by, then hands the lists to a vectorised or a plain summing loop, depending on
 * the processor. Both loops take the shortest distance to a listed face as the path, look the
 * exponential up in two tables and add weighted sums. The grid from grit and the tables from
 * fillexptables must be in place first; length2 turns the sums into the record's values.
 */
#include "datred/corrections/length2.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

#include "datred/corrections/gauss.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/m95refl.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/zakladd.h"

namespace vorn {

namespace {

// Finite, so that times an exponential of 0 it gives 0, where infinity would give NaN.
constexpr float Far = 1e30f;
// Keeps the index k, and k + 1 after a carry, inside the 3000 entries.
constexpr float AMax = 2990.f;  // 0.1 a beyond the end of the exponential: E = 0

// The sums over the grid, eight points at a time: T0 and T1 the shortest distances along the
// beams (rin, rout: 1/|c| of the incidence and exit faces; din, dout: their rows of
// FaceDist), a = scale (T0 + T1) and E from the two tables. Each of the eight lanes adds its
// points in double precision; the lanes are summed at the end.
struct Lists {
  const float* din[MaxFaces];
  const float* dout[MaxFaces];
  float rin[MaxFaces], rout[MaxFaces];
  int nin = 0, nout = 0;
};

// Eight points from p on, added into the four double accumulators.
__attribute__((target("avx2,fma"))) inline void block(const Lists& l, const float* w, int p, __m256 scale, __m256d* acc) {
  const __m256 far = _mm256_set1_ps(Far), zero = _mm256_setzero_ps(), amax = _mm256_set1_ps(AMax),
               thousand = _mm256_set1_ps(1000.f), half = _mm256_set1_ps(.5f);
  const __m256i i999 = _mm256_set1_epi32(999), i1000 = _mm256_set1_epi32(1000);
  // Two chains of minima per list, so that the additions of the minima overlap.
  __m256 t0 = far, t0b = far, t1 = far, t1b = far;
  int j = 0;
  for (; j + 1 < l.nin; j += 2) {
    t0 = _mm256_min_ps(t0, _mm256_mul_ps(_mm256_loadu_ps(l.din[j] + p), _mm256_set1_ps(l.rin[j])));
    t0b = _mm256_min_ps(t0b, _mm256_mul_ps(_mm256_loadu_ps(l.din[j + 1] + p), _mm256_set1_ps(l.rin[j + 1])));
  }
  if (j < l.nin) t0 = _mm256_min_ps(t0, _mm256_mul_ps(_mm256_loadu_ps(l.din[j] + p), _mm256_set1_ps(l.rin[j])));
  for (j = 0; j + 1 < l.nout; j += 2) {
    t1 = _mm256_min_ps(t1, _mm256_mul_ps(_mm256_loadu_ps(l.dout[j] + p), _mm256_set1_ps(l.rout[j])));
    t1b = _mm256_min_ps(t1b, _mm256_mul_ps(_mm256_loadu_ps(l.dout[j + 1] + p), _mm256_set1_ps(l.rout[j + 1])));
  }
  if (j < l.nout) t1 = _mm256_min_ps(t1, _mm256_mul_ps(_mm256_loadu_ps(l.dout[j] + p), _mm256_set1_ps(l.rout[j])));
  t0 = _mm256_min_ps(t0, t0b);
  t1 = _mm256_min_ps(t1, t1b);
  // Rounding can put a point slightly outside a face; its path then counts as 0, not negative.
  const __m256 t = _mm256_add_ps(_mm256_max_ps(t0, zero), _mm256_max_ps(t1, zero));
  const __m256 a = _mm256_min_ps(_mm256_mul_ps(t, scale), amax);
  // The whole part of a counts tenths of the exponent and its fraction the steps of 0.0001. With
  // mi 0.5 and t 0.0234, a is 1.17: k 1 and m 170 give exp(-0.1) exp(-0.017).
  __m256i k = _mm256_cvttps_epi32(a);
  const __m256 f = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(a, _mm256_cvtepi32_ps(k)), thousand), half);
  __m256i m = _mm256_cvttps_epi32(f);
  // An a of 1.9996 rounds to m 1000, past the table, and becomes k 2, m 0. The mask is -1 where
  // true, so subtracting it adds 1 to k.
  const __m256i over = _mm256_cmpgt_epi32(m, i999);
  m = _mm256_sub_epi32(m, _mm256_and_si256(over, i1000));
  k = _mm256_sub_epi32(k, over);
  const __m256 e = _mm256_mul_ps(_mm256_i32gather_ps(gauss.ExpTab1, k, 4), _mm256_i32gather_ps(gauss.ExpTab2, m, 4));
  const __m256 we = _mm256_mul_ps(_mm256_loadu_ps(w + p), e), tw = _mm256_mul_ps(we, t);
  acc[0] = _mm256_add_pd(acc[0], _mm256_cvtps_pd(_mm256_castps256_ps128(tw)));
  acc[1] = _mm256_add_pd(acc[1], _mm256_cvtps_pd(_mm256_extractf128_ps(tw, 1)));
  acc[2] = _mm256_add_pd(acc[2], _mm256_cvtps_pd(_mm256_castps256_ps128(we)));
  acc[3] = _mm256_add_pd(acc[3], _mm256_cvtps_pd(_mm256_extractf128_ps(we, 1)));
}

// Called only when HasAvx2 holds, since other processors lack these instructions.
__attribute__((target("avx2,fma"))) void sumsavx2(const Lists& l, const float* w, int npad, float scale, double& s1,
                                                  double& s2) {
  __m256d acc[8];
  for (__m256d& x : acc) x = _mm256_setzero_pd();
  const __m256 vscale = _mm256_set1_ps(scale);
  // Two blocks of eight at a time (npad is a multiple of 16).
  for (int p = 0; p < npad; p += 16) {
    block(l, w, p, vscale, acc);
    block(l, w, p + 8, vscale, acc + 4);
  }
  double v[8][4];
  for (int i = 0; i < 8; i++) _mm256_storeu_pd(v[i], acc[i]);
  s1 = s2 = 0.;
  for (int h = 0; h < 2; h++)
    for (int i = 0; i < 4; i++) {
      s1 += v[4 * h][i] + v[4 * h + 1][i];
      s2 += v[4 * h + 2][i] + v[4 * h + 3][i];
    }
}

// The same sums with ordinary instructions, for processors without AVX2 or FMA; a change to the
// arithmetic belongs in both.
void sumsplain(const Lists& l, const float* w, int npad, float scale, double& s1, double& s2) {
  const float* e1 = gauss.ExpTab1;
  const float* e2 = gauss.ExpTab2;
  double a1[8] = {}, a2[8] = {};
  for (int p = 0; p < npad; p += 8)
    for (int i = 0; i < 8; i++) {
      float t0 = Far, t1 = Far;
      for (int j = 0; j < l.nin; j++) t0 = std::min(t0, l.din[j][p + i] * l.rin[j]);
      for (int j = 0; j < l.nout; j++) t1 = std::min(t1, l.dout[j][p + i] * l.rout[j]);
      const float t = std::max(t0, 0.f) + std::max(t1, 0.f);
      const float a = std::min(t * scale, AMax);
      int k = static_cast<int>(a);
      int m = static_cast<int>((a - static_cast<float>(k)) * 1000.f + .5f);
      if (m > 999) {
        m -= 1000;
        k++;
      }
      const float we = w[p + i] * (e1[k] * e2[m]);
      a2[i] += we;
      a1[i] += we * t;
    }
  s1 = s2 = 0.;
  for (int i = 0; i < 8; i++) {
    s1 += a1[i];
    s2 += a2[i];
  }
}

const bool HasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");

}  // namespace

// Until this has run the tables are zero and so is every sum, which length2 reports as CorrAbs95
// 1e30.
void fillexptables() {
  float x = 0.f;
  for (int k = 0; k < 3000; k++) {
    gauss.ExpTab1[k] = x < 70.f ? std::exp(-x) : 0.f;
    x += 0.1f;
  }
  float y = 0.f;
  for (int m = 0; m < 1000; m++) {
    gauss.ExpTab2[m] = std::exp(-y);
    y += 0.0001f;
  }
}

void length2sums(const float* beamin, const float* beamout, float mi, double& s1, double& s2) {
  const Gauss& gs = gauss;
  Lists l;
  for (int f = 1; f <= plochy.NFaces; f++) {
    const float h1 = plochy.FaceRec(1, f), h2 = plochy.FaceRec(2, f), h3 = plochy.FaceRec(3, f);
    const float c0 = beamin[0] * h1 + beamin[1] * h2 + beamin[2] * h3;
    const float c1 = beamout[0] * h1 + beamout[1] * h2 + beamout[2] * h3;
    const float* row = &gs.FaceDist[static_cast<std::size_t>(f - 1) * gs.NGridPad];
    // The normals point outwards, so a beam enters where its component along h is negative; a face
    // parallel to it can't end the path and joins neither list. Stored as 1 / |c|, the factor
    // turns a FaceDist entry into the length along the beam.
    if (c0 < 0.f) {
      l.din[l.nin] = row;
      l.rin[l.nin++] = -1.f / c0;
    }
    if (c1 > 0.f) {
      l.dout[l.nout] = row;
      l.rout[l.nout++] = 1.f / c1;
    }
  }
  s1 = s2 = 0.;
  if (gs.NGridPt <= 0) return;
  // mi is per mm and t in cm, which makes the exponent 10 mi t; another 10 counts it in tenths for
  // the tables.
  if (HasAvx2) sumsavx2(l, gs.GridWeight.data(), gs.NGridPad, 100.f * mi, s1, s2);
  else sumsplain(l, gs.GridWeight.data(), gs.NGridPad, 100.f * mi, s1, s2);
}

void length2() {
  double s1 = 0., s2 = 0.;
  length2sums(&zakladd.BeamIn(1), &zakladd.BeamOut(1), m94info.mi, s1, s2);
  // The mean path is weighted by the transmission, and A* is the volume over s2: 2 against 0.5
  // gives 4. The cap keeps the quotient within float.
  if (s2 > 0.) {
    m95refl.TBar95 = static_cast<float>(s1 / s2);
    m95refl.CorrAbs95 = static_cast<float>(std::min(gauss.GridVolume / s2, 1e30));
  } else {
    m95refl.TBar95 = 0.f;
    m95refl.CorrAbs95 = 1e30f;
  }
}

}  // namespace vorn
