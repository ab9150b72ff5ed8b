// A P 1 21/a 1 structure for the space-group tests: its basic data, and a 2/m data set with the
// absences of the group (h0l: h odd; 0k0: k odd) written as s.m91.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "datred/reflfile/reflrecord.h"
#include "platform/files/fileunits.h"

namespace p21atest {

inline const char* const P21a =
    "title P21/a\nlambda 0.71073 radtype 1 lpfactor 1 monangle 0\ncell 7.2 9.3 11.1 90 104 90\n"
    "spgroup P21/a 14 2\nlattice P\nsymmetry x y z\nsymmetry -x+1/2 y+1/2 -z\nsymmetry -x -y -z\n"
    "symmetry x+1/2 -y+1/2 z\nend\n";

// Indices |h| <= hmax, 0 <= k <= kmax, |l| <= lmax; intensities invariant under 2/m.
inline void writem91(int hmax, int kmax, int lmax) {
  ASSERT_EQ(vorn::unitopen(91, "s.m91", vorn::UnitForm::Formatted, "unknown"), vorn::UnitOk);
  for (int h = -hmax; h <= hmax; ++h)
    for (int k = 0; k <= kmax; ++k)
      for (int l = -lmax; l <= lmax; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const bool absent = (k == 0 && h % 2 != 0) || (h == 0 && l == 0 && k % 2 != 0);
        const unsigned key = unsigned(std::abs(h) * 1009 + k * 131 + std::abs(l) * 17 + (h * l >= 0 ? 7 : 0));
        vorn::ReflRecord r;
        r.ih[0] = h;
        r.ih[1] = k;
        r.ih[2] = l;
        r.ri = absent ? float(key % 7) - 3.f : 200.f + float((key * 2654435761u) % 5000u);
        r.rs = std::sqrt(std::fabs(r.ri) + 100.f);
        ASSERT_TRUE(vorn::writereflrecord(91, r, vorn::ReflFieldsAll));
      }
  vorn::writereflend(91);
  vorn::unitclose(91);
}

}  // namespace p21atest
