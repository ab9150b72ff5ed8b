// Full and compressed local numbering of the parameters of an atom and of a molecular
// position, and the resolution of the generic codes of the name parser (last wave, crenel
// and sawtooth parameters) into full local indices.
#pragma once

namespace vorn {

// mode 0: full to compressed, otherwise compressed to full. err 0 done, 1 no counterpart.
void changeatcompress(int kin, int& kout, int i, int mode, int& err);
// p: the position code 20 (m - 1) + position.
void changemolcompress(int kin, int& kout, int p, int mode, int& err);

// k in/out: a code of ktera turned into a full local index of atom i (position p). t40 is 1
// when the code named "t40"; err is set to 1 when the code cannot be resolved, else left.
// ortho non-zero resolves in the orthogonalised representation of the waves.
void refgetnparat(int& k, int i, int ortho, int& t40, int& err);
void refgetnparmol(int& k, int p, int ortho, int& t40, int& err);

// Last-wave offsets of the codes of ktera.
constexpr int AtLastWaveCode = 5531;
constexpr int MolLastWaveCode = 1822;

}  // namespace vorn
