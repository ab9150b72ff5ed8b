#include "editm50/editm50.h"

#include "crystal/em50services.h"
#include "editm50/em50gensym.h"
#include "editm50/em50readabsor.h"
#include "editm50/tablefftoequidistant.h"

namespace vorn {

Em50basic em50basic;

void resetem50basic() { em50basic = Em50basic{}; }

void installem50services() {
  em50services.gensym = em50gensym;
  em50services.readabsor = em50readabsor;
  em50services.tablefftoequidistant = tablefftoequidistant;
}

}  // namespace vorn
