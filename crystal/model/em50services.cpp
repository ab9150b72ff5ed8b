/*
 * Holds the service slots, null at start; a reset uninstalls every service.
 */
#include "crystal/model/em50services.h"

namespace vorn {

Em50Services em50services;

void resetem50services() { em50services = Em50Services{}; }

}  // namespace vorn
