// The dialog "Edit modulation amplitudes" of one kind of waves of an atom or of a molecular
// position, one harmonic (or half of one) per page.
#pragma once

namespace vorn {

// i: atom slot (mode 0) or position slot (mode 1..6: occupation, rotation, translation, T, L,
// S); first: the object's first key; kind: 1..7 for an atom, 1..3 (occupation, position, TLS)
// for a position; sines, cosines: c amplitudes per wave, wave after wave.
void em40editmodpar(int i, int first, int kind, float* sines, float* cosines, int c, int mode);
// The rows of page p (windows nedw.., boxes ncrw..) into the page's amplitudes and the keys
// from k on; h 2: c sines then c cosines, h 1: c sines (p odd) or c cosines (p even).
void em40readnewmod(float* sines, float* cosines, int k, int nedw, int ncrw, int c, int p, int h);

}  // namespace vorn
