// Automatic refinement keys, the fixing of the origin along polar directions and x4, and the
// "fixed" commands of the refine block.
#pragma once

namespace vorn {

// The harmonic-ADP switch of the structure editor (dir 0 to U, 1 back; atom < 1 all atoms of
// the current phase), installed by the editor at start.
struct SetKeysHooks {
  void (*switchbetau)(int dir, int atom) = nullptr;
};
extern SetKeysHooks setkeyshooks;

void setkeys();
// Atoms i1..i2; those outside a1..a2 get every key 0. satkey: the key of modulation terms.
void setatkeys(int i1, int i2, int a1, int a2, int satkey);
// Molecules m1..m2 with their model atoms; those outside ma..mb get every key 0.
void setmolkeys(int m1, int m2, int ma, int mb, int satkey);

// The stacked rows R - I of the operators of part isw of the current phase in row-echelon
// form (columns z, y, x): polar[0..2] tells which of x, y, z no operator fixes. Returns the
// rank, 3 as soon as the operators fix the origin.
int polardirections(int isw, bool* polar);

}  // namespace vorn
