// The critical-point program: its parameter dialog, the region and atoms of each kind of
// search, and the search.
#pragma once

namespace vorn {

void tpcriticalpoints();
// The kind of search and the point texts back to their start (a new structure, tests).
void resettpcriticalpoints();

}  // namespace vorn
