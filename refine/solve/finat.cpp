// The final values and s.u.'s of the atoms and molecules of the current phase, in the order
// and units of the shift listing, two lines at a time (values, s.u.'s).
#include <string>

#include "refine/solve/atomwalk.h"
#include "refine/solve/inver.h"
#include "refine/solve/zmena.h"

namespace vorn {

namespace {

class FinalWalker final : public AtomWalker {
 public:
  void atom(int) override {}
  void position(int, const std::string&) override {}
  void cell(const std::string&, float& value, float& su, float factor) override {
    pridej(value * factor, su * factor, venc.Line(1), venc.Line(2));
  }
  void equivalent(const std::string&, float value, float su) override {
    pridej(value, su, venc.Line(1), venc.Line(2));
  }
  void skip(int) override {}
  void print() override { tiskfinal(); }
  void isotropic(int) override {}
  void stensor(float*, int) override {}
};

}  // namespace

void finat(int first, int last, int isw) {
  FinalWalker w;
  walkatoms(first, last, isw, w);
}

void finmol() {
  FinalWalker w;
  walkmolecules(w);
}

}  // namespace vorn
