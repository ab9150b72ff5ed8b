// Conversions of an atom's displacement description and multipole level, keeping values
// equivalent where possible and the key record consistent.
#pragma once

namespace vorn {

void zmtf12(int i);             // isotropic B to the six beta
void zmtf21(int i);             // beta to the equivalent isotropic B
void zmtf20(int i, int isw);    // own ADP to the TLS of the atom's molecule
void zmtf02(int i);             // the molecule's TLS to an own anisotropic ADP
void zmanhi(int i, int order);  // ADP order 1..6
void zmmult(int i, int level);  // multipole level: 0 none, 1 kappa only, n + 2 up to order n
// Core population of the multipole model for atomic number n.
int corepopulation(int n);

}  // namespace vorn
