// The "Cell" page of the basic-data editor: title, phase label, cell and its s.u., twinning,
// composite parts, dimension, modulation vectors and the commensurate description.
#pragma once

namespace vorn {

// Shared block `em50cellc`: the page's item numbers (dialog-local, 0 when not made) and the
// counts of matrices confirmed, which the editor compares before it closes.
struct Em50cellc {
  int EdwTitle = 0, EdwPhaseName = 0, EdwCell = 0, EdwCellEsd = 0;
  int EdwQu1 = 0;  // the first modulation vector; the second and third follow it
  int EdwTZero = 0, EdwSupercell = 0;
  int ButtTwMatrices = 0;  // 0 for powder data
  int ButtCompMatrices = 0;
  int NTwinDefined = 1, NCompDefined = 1, NTwinStart = 1;
  // Private to the page.
  int Id = 0;  // the page's dialog slot
  int CrwTwinning = 0, EdwNTwin = 0;
  int EdwDimension = 0;  // 0 when the dimension is shown as fixed text
  int EdwNComp = 0, CrwCommen = 0;
  int ButtShowSuper = 0, ButtSelectSuper = 0, ButtSelectOrigin = 0;
  // The operator adaptation to a new dimension: done, or waiting from PendingDim for the
  // modulation vectors to be filled in.
  bool Adapted = true;
  int PendingDim = 3;
};
extern Em50cellc em50cellc;
void resetem50cellc();

// Builds the page in dialog slot id (the page's dialog of the tab card).
void em50cellmake(int id);
// Acts on the check point of the event record; may leave an edit event (focus) pending.
void em50cellcheck();
// Reads the page back into the model; ich 0 valid, 1 after the message (focus on the field).
void em50cellupdate(int& ich);
// The W matrices of composite parts 2..NComp; ich 0 when every one was accepted.
void em50readcompmat(int& ich);

}  // namespace vorn
