// Image of one molecule position under an operation of the work area trma.
#pragma once

namespace vorn {

// Writes into position slot pdst (20 (m - 1) + j) the image of position psrc under operation k
// with the matrices of composite part isw; pdst = psrc in place. The frame of the molecule is
// moved and turned, its waves only rephased. With rephaseatoms the waves of the molecule's
// model atoms are rephased too. Keys of the target are 0.
void em40trmol(int psrc, int pdst, int isw, int k, bool rephaseatoms);

}  // namespace vorn
