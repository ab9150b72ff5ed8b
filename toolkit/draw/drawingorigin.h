// Where a text drawn with a window number is placed from.
#pragma once

namespace vorn {

// The lower-left corner of dialog id (id > 0) or of labelled image -id (id < 0) in the dialog
// table and the image block; (0, 0) for id 0 and for an image not shown.
void drawingorigin(int id, float& x0, float& y0);

}  // namespace vorn
