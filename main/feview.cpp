#include "main/feview.h"

#include "platform/session/fesystem.h"
#include "platform/blocks/grc.h"
#include "toolkit/output/felistview.h"

namespace vorn {

// This platform has no view command of its own, so the editor stands in for the viewer.
void feview(std::string_view name) {
  if (grc.UseViewer) felistview(name);
  else feedit(name, false);
}

}  // namespace vorn
