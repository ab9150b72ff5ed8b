/*
 * Puts the shared data blocks back to their start-up state, either in full or from stored images.
 * The first quick reset runs the full one and records images of the large blocks; later calls
 * reset the small blocks and restore the large ones from those images. Both ways must cover the
 * same blocks, so a large block added to the full reset needs an image as well, or the quick way
 * leaves old data in it.
 */
#include "files/reset/resetstructureblocks.h"

#include <memory>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/const.h"
#include "crystal/model/keys.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "crystal/model/waves.h"
#include "files/m40/label.h"
#include "files/m50/meze.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/baskeys.h"
#include "platform/memory/blockimage.h"
#include "platform/blocks/file.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"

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
  // The size must match the highest index filled below: eight blocks, 0 to 7.
  std::vector<BlockImage> images(8);
  images[0].take<Cm4>(cm4, [](BlockImage& b, Cm4& c) {
    b.hold(c.Atom);
    b.hold(c.AtLocAtoms);
    b.hold(c.AtLocAxes);
    b.hold(c.AtLocSign);
    b.hold(c.AtLocPG);
  });
  images[1].take<Commen>(commen, [](BlockImage& b, Commen& c) {
    // Gives a callback that rebuilds the member in place with its default constructor. The
    // callback refers to the member itself, so the block must outlive the image.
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
// Empty until the first quick reset, which is how that call recognises itself.
std::vector<BlockImage> images;
}

void quickresetstructureblocks() {
  if (images.empty()) {
    resetstructureblocks();
    // Taken straight after the full reset, because whatever the blocks hold at this moment is what
    // later calls bring back.
    images = takeimages();
    return;
  }
  resetsmallblocks();
  for (const BlockImage& b : images) b.restore();
}

const std::vector<BlockImage>& structureblockimages() { return images; }

}  // namespace vorn
