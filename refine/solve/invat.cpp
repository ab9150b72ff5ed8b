// Shifts of the atoms and molecules of the current phase: each parameter goes through the
// change list, which applies the damped shift and stores the new s.u.
#include <string>

#include "crystal/atoms.h"
#include "crystal/molec.h"
#include "crystal/metrics/tensors.h"
#include "files/commands/keywordtables.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/konst.h"
#include "refine/solve/atomwalk.h"
#include "refine/solve/inver.h"
#include "refine/commands/nactirefine.h"
#include "refine/pass/rfact.h"
#include "refine/solve/zmena.h"

namespace vorn {

namespace {

class ShiftWalker final : public AtomWalker {
 public:
  void atom(int i) override {
    owner_ = cm4.Atom(i);
    index_ = cm4.AtParFirst(i) - 1;
    venc.Line(1) = tofield(owner_, VencLength);
  }
  void position(int ip, const std::string& name) override {
    owner_ = name;
    index_ = molecp.PosParFirst(ip) - 1;
    venc.Line(1) = tofield(name, VencLength);
  }
  void cell(const std::string& label, float& value, float& su, float factor) override {
    std::string name = label;
    float v = value * factor, s = 0.f;
    zmena(name, v, s, 2, owner_, index_, factor);
    value = v / factor;
    su = s / factor;
  }
  void equivalent(const std::string& label, float value, float su) override {
    vencput(venc.Line(1), zmeny.Column + 4, label);
    const int m = zmeny.Column / 10;
    pridej(value, su, venc.Line(2), venc.Line(3));
    // The equivalent value is no parameter: never the largest change of its block.
    if (m >= 1 && m <= ZmenyColumns) {
      zmeny.Ratio(m) = 0.f;
      zmeny.ColKey(m) = 0;
    }
  }
  void skip(int n) override { index_ += n; }
  void print() override { tisk(); }
  void isotropic(int i) override {
    const float lim = cmdref.RealValue(RefUisoLim);
    if (lim <= 0.f || cm4.Ai(i) <= 0.f || cm4.Beta(1, i) <= konst.EightPiSq * lim) return;
    cm4.Ai(i) = 0.f;
    for (int k = 0; k < 5; ++k) keys.Key(cm4.AtParFirst(i) + k) = 0;
    rfact.LargeUiso(i) = 1;
  }
  void stensor(float* s, int isw) override { crlsettraces(s, isw); }

 private:
  std::string owner_;
  int index_ = 0;
};

}  // namespace

void invat(int first, int last, int isw) {
  ShiftWalker w;
  walkatoms(first, last, isw, w);
}

void invmol() {
  ShiftWalker w;
  walkmolecules(w);
}

}  // namespace vorn
