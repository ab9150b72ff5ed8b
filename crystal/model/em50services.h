// Services of the basic-data editor that the library calls: the group-symbol parser, the
// absorption table and the conversion of stepped form-factor tables. The editor's folder is
// built after this library and installs them here; a null slot means the service is absent.
#pragma once
#include <string_view>

namespace vorn {

struct Em50Services {
  // Parses GroupSymbol of the current phase into its operators and centring; ierr 0 success.
  void (*gensym)(bool fromcell, bool checkq, bool askdelta, int& ierr) = nullptr;
  // X-ray absorption cross-section (barns) of an element at LamAve.
  float (*readabsor)(std::string_view element) = nullptr;
  // 62 values on the stepped grid into 121 values at s = 0, 0.05, ..., 6.
  void (*tablefftoequidistant)(const float* src, float* dst, std::string_view name) = nullptr;
};
extern Em50Services em50services;
void resetem50services();

}  // namespace vorn
