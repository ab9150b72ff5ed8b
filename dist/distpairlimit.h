// The distance limit of a pair of atoms: with limits by chemical type a pair is listed when its
// distance lies within the limit of either type, so that both atoms list it.
#pragma once

namespace vorn {

// The limit of the current central atom (DMaxCentral) and atom j: the larger of the two types'.
float distpairlimit(int j);
// The largest limit of any type: how far the search must reach around any central atom.
float distreachlimit();

}  // namespace vorn
