// Shared block `em50basic` of the basic-data editor: its pages, and the state of the symmetry
// generation that the group-symbol parser, the operator builder and the generator signs share.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

struct Em50basic {
  // Dialog slots of the editor's four pages, 0 while the card is not built.
  int PageCell = 0, PageSymmetry = 0, PageRadiation = 0, PageFormFactors = 0;
  // 1: the additional translations of a superspace symbol belong to the generators in the
  // order of the string; 0: to the axes a, b, c (orthorhombic groups).
  int TauByGenerator = 1;
  int FourFold = 0;  // a four-fold rotation among the generators just built
  // em50irrtype of the irrational part of the first modulation vector.
  int QiType = 0;
  // The origin shift given with the tabulated generators ("#" part of the record).
  Arr1<float, 6> SgTableShift;
  // The card's width and that of a page's inside.
  float CardWidth = 270.f, PageWidth = 260.f;
  // 1 after a return of the card's loop; a page clears it when no pending event should be
  // acted on.
  int Resume = 0;
};
extern Em50basic em50basic;
void resetem50basic();

// The basic-data editor: the tab card "Edit M50 file" over the current phase, the basic data
// completed first from data reduction, and the files written on Ok.
void editm50();
// Page switch of the card: the page entered is brought up to date.
void em50updatelistek(int left);

// Puts the editor's services into the slots of the library (group parser, absorption table,
// stepped-table conversion) and the editor into the main program's slot.
void installem50services();

}  // namespace vorn
