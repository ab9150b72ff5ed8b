// Hall symbols of space groups: the operators of a symbol, and a symbol for a set of
// operators in any setting that the symbol's axes and an origin shift can express.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// x' = R x + t, R by rows, t in 1/24 (0..23).
struct HallOp {
  int r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int t[3] = {0, 0, 0};
};

// All operators (lattice and inversion included) of a Hall symbol such as "-P 2ybc",
// "P 61 2 (0 0 -1)" or "-P 2yb (x+1/24,y,z)"; false for a text it cannot read.
bool hallsymbolops(std::string_view hall, std::vector<HallOp>& ops);
// A Hall symbol whose operators are exactly ops (the whole group, centring and inversion
// included), "" when none is found.
std::string hallsymbolfromops(const std::vector<HallOp>& ops);
// The same operators, translations taken modulo 1.
bool samehallops(const std::vector<HallOp>& a, const std::vector<HallOp>& b);
// An operator from a real matrix (by rows) and translation; false when a translation is no
// multiple of 1/24 or an element no integer.
bool hallop(const float* rot, const float* trans, HallOp& op);

// An operator from a triplet such as "-x+y+1/6,z,x"; false for a text it cannot read.
bool hallopfromtriplet(std::string_view text, HallOp& op);

}  // namespace vorn
