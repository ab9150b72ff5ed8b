#include "crystal/model/cifsites.h"

#include <memory>

namespace vorn {

CifSites cifsites;

void resetcifsites() {
  std::destroy_at(&cifsites);
  std::construct_at(&cifsites);
}

}  // namespace vorn
