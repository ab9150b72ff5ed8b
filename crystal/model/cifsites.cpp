#include "crystal/model/cifsites.h"

namespace vorn {

CifSites cifsites;

}  // namespace vorn
