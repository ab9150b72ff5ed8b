// The movie over the sections of the displayed map.
#pragma once

namespace vorn {

// Runs the movie of the record movie; format 1-5 the picture format of the frame files (with
// a base name in movie.FrameFile), 0 none. Escape asks whether to stop, a space pauses.
void conmovie(int format);

}  // namespace vorn
