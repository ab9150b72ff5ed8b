// Shared block `okno`: small drawing state of the graph windows.
#pragma once

namespace vorn {

struct Okno {
  // 1 solid, 2 dashes of 2.0, 3 dashes of 1.0, 4 a dot every 3 pixels, other a dot every 2.
  int LineType = 1;
};
extern Okno okno;
void resetokno();

}  // namespace vorn
