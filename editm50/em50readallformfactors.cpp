/*
 * Fills the scattering data of the atom types by looking up each value under an atom name and a
 * keyword. Both entry points end in readtype, one looping over the types of the formula, the other
 * taking a single named type. The current phase, the radiation, the tube line and the multipole
 * switch decide which entries are read and where they go, so they must be set before the call.
 */
#include "editm50/em50readallformfactors.h"

#include "crystal/scattering/atomdata.h"
#include "crystal/atoms/atomnames.h"
#include "crystal/model/atomy.h"
#include "editm50/em50formfactors.h"
#include "editm50/em50readanom.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "crystal/model/metrics.h"

namespace vorn {

namespace {

// Reads into a local first, so that a failed lookup cannot disturb value.
void real(const std::string& type, const char* key, int n, float& value) {
  float v = 0.f;
  int ierr = 0;
  realfromatomfile(type, key, v, n, ierr);
  if (ierr == 0) value = v;
}

// Reads the data of type k under name; anom.dat under sym. blankcolour: a colour that does
// not read is blanked.
void readtype(const std::string& name, const std::string& sym, int k, bool blankcolour) {
  const int p = metrics.KPhase;
  real(name, "atweight", 0, atomy.AtWeight(k, p));
  real(name, "atradius", 0, atomy.AtRadius(k, p));
  std::string colour(15, ' ');
  int ierr = 0;
  stringfromatomfile(name, "color", colour, 0, ierr);
  if (ierr == 0)
    atomy.AtColor(k, p) = tofield(usedpart(colour), 15);
  else if (blankcolour)
    atomy.AtColor(k, p) = std::string(15, ' ');
  if (atomy.Radiation == 1) {
    // LamType is also the position of the wanted value under the key. Below 1 the terms come from
    // the wave length instead, and em50readanom zeroes both before it searches, so on this path a
    // miss gives 0 and does not keep the old values.
    if (atomy.LamType >= 1) {
      real(name, "Xray_f'", atomy.LamType, atomy.FFra(k, p));
      real(name, "Xray_f\"", atomy.LamType, atomy.FFia(k, p));
    } else {
      em50readanom(usedpart(sym), atomy.FFra(k, p), atomy.FFia(k, p));
    }
    if (baskeys.MultipoleModel != 0) {
      float dz[8], pc[28], pv[28];
      int ns[8];
      // Each array is read whole into a local and copied only on success. ierr is reused, so every
      // test has to follow its own read directly.
      realafromatomfile(name, "DzSlater", dz, 8, ierr);
      if (ierr == 0)
        for (int i = 1; i <= 8; ++i) atomy.ZSlater(i, k, p) = dz[i - 1];
      intafromatomfile(name, "NSlater", ns, 8, ierr);
      if (ierr == 0)
        for (int i = 1; i <= 8; ++i) atomy.NSlater(i, k, p) = ns[i - 1];
      realafromatomfile(name, "PopCore", pc, 28, ierr);
      if (ierr == 0)
        for (int i = 1; i <= 28; ++i) atomy.PopCore(i, k, p) = pc[i - 1];
      realafromatomfile(name, "PopVal", pv, 28, ierr);
      if (ierr == 0)
        for (int i = 1; i <= 28; ++i) atomy.PopVal(i, k, p) = pv[i - 1];
    }
  } else if (atomy.Radiation == 2) {
    real(name, "Neutron_scattering_length_real", 2, atomy.FFn(k, p));
    real(name, "Neutron_scattering_length_imaginary", 2, atomy.FFni(k, p));
  }
}

}  // namespace

void em50readallformfactors() {
  const int p = metrics.KPhase;
  for (int i = 1; i <= atomy.NAtFormula; ++i) {
    // The symbol serves as both names here, and a colour that does not read keeps its old value.
    const std::string sym(usedpart(atomy.AtTypeName(i, p)));
    readtype(sym, sym, i, false);
  }
}

void em50formfactorsfromfile(const std::string& name, int k, bool quiet) {
  if (baskeys.MultipoleModel != 0) em50formfactorstakewavefile();
  const std::string full(usedpart(name));
  std::string sym;
  getpureattype(full, sym);
  readtype(full, std::string(usedpart(sym)), k, true);
  if (!quiet) em50formfactorsshowtype();
}

}  // namespace vorn
