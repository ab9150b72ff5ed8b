// Screen areas under pop-ups: saved into one of 19 memory slots (the file FILE then holds the
// slot number), or into the image file FILE when every slot is taken; put back on closing.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The rectangle x1..x2, y1..y2 (canvas units) under the name FILE.
void fesaveimage(float x1, float x2, float y1, float y2, std::string_view file);
// Mode 0 restores and forgets FILE (file deleted, slot freed); mode 1 draws the picture FILE
// of the installation's "bmp/" folder; any other mode restores and keeps everything.
void feloadimage(float x1, float x2, float y1, float y2, std::string_view file, int mode);
// The installation's picture file FILE, as mode 1 of feloadimage reads it.
std::string fepicturefile(std::string_view file);

}  // namespace vorn
