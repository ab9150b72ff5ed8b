// The Dist routines that are not built yet answer with the stand-in error.
#include "dist/distat.h"
#include "dist/disttorpl.h"
#include "main/standins.h"

namespace vorn {

void distpairagainstt(int, int, bool& keep) {
  keep = false;
  notbuilt("distances against t");
}
void distbondvalsums() { notbuilt("bond-valence sums"); }
void distcoordinationtables() { notbuilt("coordination tables against t"); }
void disttorsionangle(const std::string*, std::string_view) { notbuilt("disttorsionangle"); }
void distbestplane(const std::string*, int, int, int, int, int& nplanes, float*, float*) {
  (void)nplanes;
  notbuilt("distbestplane");
}

}  // namespace vorn
