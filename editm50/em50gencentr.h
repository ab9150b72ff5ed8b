// Lattice centring of the current phase from the front of a generator string.
#pragma once
#include <string>

namespace vorn {

// gen loses its sign ("-" sets ICentro 1, otherwise 2) and its lattice letter; ilatt the
// letter's place in "PABCIRFX". Result 0 done, 1 not a lattice letter, 2 dialog cancelled.
int em50gencentr(std::string& gen, int& ilatt, bool ask);
// NLattVec and CentrVec of part 1 for lattice ilatt; an X lattice keeps the present vectors.
void em50genveccentr(int ilatt, bool ask, int& ierr);

// The "Centring vectors" dialog over the centring of part 1; ich 0 after Ok (the vectors were
// stored), non-zero after Esc.
void em50readcellcentr(int& ich);

}  // namespace vorn
