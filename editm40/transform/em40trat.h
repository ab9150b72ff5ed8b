// Image of one atom under an operation of the work area trma.
#pragma once

namespace vorn {

// Writes into slot idst the image of atom isrc under operation k with the matrices of
// composite part isw. idst = isrc transforms in place; otherwise idst is a fresh slot that
// gets the copy's name, the source's descriptors and a key record with all keys 0. The wave
// map TrWaveMap must cover the atom's waves.
void em40trat(int isrc, int idst, int isw, int k);

// Internal coordinate reduced into [0, 1): the integer part towards zero taken off, one more
// when the value is negative.
float em40reducex4(float x);

// A new orthogonalised-function set with the interval and choices of set io; its number.
int em40copyortho(int io);

}  // namespace vorn
