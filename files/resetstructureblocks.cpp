/*
 * Returns the data blocks of a structure to their start-up state. One routine resets each block in
 * full; the other does so on its first call only, takes images of the eight large blocks, and from
 * then on restores these images while still resetting the small blocks directly. The images are
 * kept in a vector local to the file, and its being empty is the sign that no quick reset has run
 * yet.
 */
#include "files/resetstructureblocks.h"

#include <memory>

#include "crystal/atomy.h"
#include "crystal/cabs.h"
#include "crystal/cm4.h"
#include "crystal/commen.h"
#include "crystal/comp.h"
#include "crystal/const.h"
#include "crystal/keys.h"
#include "crystal/molecp.h"
#include "crystal/ortho.h"
#include "crystal/scal.h"
#include "crystal/twin.h"
#include "crystal/waves.h"
#include "files/label.h"
#include "files/meze.h"
#include "files/pwdc.h"
#include "platform/baskeys.h"
#include "platform/blockimage.h"
#include "platform/file.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "platform/symm.h"
#include "platform/title.h"
#include "platform/units.h"

namespace vorn {

namespace {

// The small blocks, reset in full by both routines.
void resetsmallblocks() {
  resetunits();
  resetbaskeys();
  resetfile();
  resettitle();
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcabs();
  resettwin();
  resetscal();
  resetmeze();
  resetpwdc();
  resetformc();
  resetlabel();
}

}  // namespace

// The large blocks here have their image in takeimages() below.
void resetstructureblocks() {
  resetsmallblocks();
  resetsymm();
  resetcommen();
  resetatomy();
  resetwaves();
  resetcm4();
  resetmolecp();
  resetkeys();
  resetortho();
}

namespace {

// The large blocks; the others are cheap to reset in full.
std::vector<BlockImage> takeimages() {
  // Each index is filled once below; another large block needs a larger size here and its own take
  // call, besides its line in resetstructureblocks().
  std::vector<BlockImage> images(8);
  images[0].take<Cm4>(cm4, [](BlockImage& b, Cm4& c) {
    b.hold(c.Atom);
    b.hold(c.AtLocAtoms);
    b.hold(c.AtLocAxes);
    b.hold(c.AtLocSign);
    b.hold(c.AtLocPG);
  });
  images[1].take<Commen>(commen, [](BlockImage& b, Commen& c) {
    // Builds the reset action for members that are renewed by destroying and constructing them at
    // the same address. It keeps a reference, not a copy, so it acts on the live block at restore
    // time.
    auto fresh = [](auto& m) {
      return [&m] {
        std::destroy_at(&m);
        std::construct_at(&m);
      };
    };
    b.hold(c.CommenGenAnhRot3, fresh(c.CommenGenAnhRot3));
    b.hold(c.CommenGenAnhRot4, fresh(c.CommenGenAnhRot4));
    b.hold(c.CommenGenAnhRot5, fresh(c.CommenGenAnhRot5));
    b.hold(c.CommenGenAnhRot6, fresh(c.CommenGenAnhRot6));
    b.hold(c.CommenSinPhi, fresh(c.CommenSinPhi));
    b.hold(c.CommenCosPhi, fresh(c.CommenCosPhi));
  });
  images[2].take<Symm>(symm, [](BlockImage& b, Symm& s) {
    b.hold(s.LatticeSymbol);
    b.hold(s.GroupSymbol);
    b.hold(s.LatticeSymbolPhase);
    b.hold(s.GroupSymbolPhase);
    b.hold(s.SymmText);
  });
  images[3].take<Molecp>(molecp, [](BlockImage& b, Molecp& m) {
    b.hold(m.MolName);
    b.hold(m.MolRefAtom);
    b.hold(m.PosRefAtom);
    b.hold(m.MolLocDef);
    b.hold(m.MolLocAxes);
    b.hold(m.PosLocDef);
    b.hold(m.PosLocAxes);
    b.hold(m.PointGroup);
  });
  images[4].take<Atomy>(atomy, [](BlockImage& b, Atomy& a) {
    b.hold(a.TubeAnode);
    b.hold(a.AtTypeName);
    b.hold(a.AtTypeFull);
    b.hold(a.AtColor);
  });
  images[5].take<Ortho>(ortho, [](BlockImage& b, Ortho& o) { b.hold(o.OrthoName); });
  images[6].take(waves);
  images[7].take(keys);
  return images;
}

}  // namespace

namespace {
std::vector<BlockImage> images;
}

void quickresetstructureblocks() {
  if (images.empty()) {
    resetstructureblocks();
    // No other code may write to the blocks between the full reset and this line, or its values
    // would become part of the restored state.
    images = takeimages();
    return;
  }
  // The small blocks have no image, so leaving this out would carry their old values into the next
  // structure.
  resetsmallblocks();
  for (const BlockImage& b : images) b.restore();
}

const std::vector<BlockImage>& structureblockimages() { return images; }

}  // namespace vorn
