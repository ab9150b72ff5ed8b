#include "datred/cell/cellinfo.h"

#include <cmath>

#include "platform/blocks/konst.h"
#include "platform/strings/records.h"
#include "platform/blocks/worksp.h"
#include "toolkit/output/listingwindow.h"

namespace vorn {

std::string cellinfoline(const float* cell) {
  const double ca = std::cos(cell[3] * kToRad), cb = std::cos(cell[4] * kToRad), cg = std::cos(cell[5] * kToRad);
  const double dd = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
  // Angles that cannot form a cell make dd negative and give volume 0 instead of NaN. A 10 x 10 x
  // 10 cell with right angles has dd = 1 and volume 1000.0.
  const float v = static_cast<float>(static_cast<double>(cell[0]) * cell[1] * cell[2] * std::sqrt(dd > 0.0 ? dd : 0.0));
  std::string line;
  recwrite("(3f8.4,3f8.3,f10.1)", {cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], v}, line);
  return line;
}

void cellinfo(const float* cell) {
  felstmake(-1.f, worksp.YMaxGrWin - 15.f, 60, 5, "             Original cell parameters - Volume");
  felstwriteline(cellinfoline(cell), 2);
  felstwriteline("", 3);
  felstwriteline("            Transformed cell parameters - Volume", 4);
  felstwriteline(cellinfoline(cell), 5);
}

void cellinfocont(const float* cell) { felstwriteline(cellinfoline(cell), 5); }

}  // namespace vorn
