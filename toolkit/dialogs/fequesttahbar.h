// Drag bars of the current dialog.
#pragma once

namespace vorn {

// Bar WIDTH x HEIGHT with its left edge at X and its lower edge on the centre of LINE (or at Y,
// relative to the dialog's lower edge) of dialog ID; drawn at once. A fifth bar is refused with
// a message and ErrFlag set.
void fequesttahbarmake(int id, float x, int line, float width, float height, int orient, int n, int nvis,
                       int step, int first);
void fequestabstahbarmake(int id, float x, float y, float width, float height, int orient, int n, int nvis,
                          int step, int first);
// By dialog-local number.
void fequesttahbarremove(int i);

}  // namespace vorn
