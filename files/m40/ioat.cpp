/*
 * Reads or writes the atom records of M40, with klic 0 for reading and any other value for
 * writing. For each atom ioat handles the fixed lines first and then the optional groups, whose
 * presence follows from the type, level and wave counts in those lines. cm4.NextParam moves along
 * with the values and ties each one to its key, so the groups must be processed in file order.
 * Displacements are kept in internal form and converted at the file boundary when AdpInB is 0.
 * ioats goes through the standard uncertainties in the same layout but without keys, using the
 * counts already held in cm4.
 */
#include "files/m40/ioat.h"

#include <cmath>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/keys.h"
#include "crystal/atoms/localsystem.h"
#include "crystal/metrics/qbyx.h"
#include "files/records/iost.h"
#include "files/m40/wavecountsfit.h"
#include "files/records/testparamstring.h"
#include "files/records/valuetoowide.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Independent components of a symmetric tensor of order n, (n+1)(n+2)/2: order 3 gives 4*5/2 = 10
// and order 6 gives 7*8/2 = 28.
constexpr int TensorSize[7] = {0, 0, 0, 10, 15, 21, 28};  // anharmonic orders 3..6

// Points to the first component; group then takes TensorSize values from there, so they must lie
// one after another. Callers pass orders 3 to 6, and 6 falls to the default.
float* tensor(int order, int i) {
  switch (order) {
    case 3: return &cm4.C3(1, i);
    case 4: return &cm4.D4(1, i);
    case 5: return &cm4.E5(1, i);
    default: return &cm4.F6(1, i);
  }
}
// The same for the sine or cosine part of wave w.
float* tensorwave(int order, int w, int i, bool cosine) {
  switch (order) {
    case 3: return cosine ? &cm4.C3Cos(1, w, i) : &cm4.C3Sin(1, w, i);
    case 4: return cosine ? &cm4.D4Cos(1, w, i) : &cm4.D4Sin(1, w, i);
    case 5: return cosine ? &cm4.E5Cos(1, w, i) : &cm4.E5Sin(1, w, i);
    default: return cosine ? &cm4.F6Cos(1, w, i) : &cm4.F6Sin(1, w, i);
  }
}
// Counterpart of tensor in the block of standard uncertainties, with the same orders and sizes.
float* stensor(int order, int i) {
  switch (order) {
    case 3: return &csm4.sC3(1, i);
    case 4: return &csm4.sD4(1, i);
    case 5: return &csm4.sE5(1, i);
    default: return &csm4.sF6(1, i);
  }
}
float* stensorwave(int order, int w, int i, bool cosine) {
  switch (order) {
    case 3: return cosine ? &csm4.sC3Cos(1, w, i) : &csm4.sC3Sin(1, w, i);
    case 4: return cosine ? &csm4.sD4Cos(1, w, i) : &csm4.sD4Sin(1, w, i);
    case 5: return cosine ? &csm4.sE5Cos(1, w, i) : &csm4.sE5Sin(1, w, i);
    default: return cosine ? &csm4.sF6Cos(1, w, i) : &csm4.sF6Sin(1, w, i);
  }
}

bool modulated() { return modul.NDim > 3; }

// Multiplies (U to internal) or divides (internal to U) six displacement values.
void convert(float* v, int order, int i, bool tointernal) {
  // An isotropic atom has one value, so the other five are not touched. With 8 pi squared about
  // 78.96, U = 0.02 becomes 1.579.
  if (order == 1) {
    v[0] = tointernal ? v[0] * konst.EightPiSq : v[0] / konst.EightPiSq;
    return;
  }
  // A part number outside the table falls back to part 1, so AtPart should be set before a
  // conversion.
  const int part = cm4.AtPart(i) >= 1 && cm4.AtPart(i) <= MaxComp ? cm4.AtPart(i) : 1;
  for (int j = 1; j <= 6; ++j) {
    const float f = metrics.UToBetaFactor(j, part, metrics.KPhase);
    // A zero factor leaves the value alone in both directions, which avoids a division by zero and
    // keeps the two directions inverse.
    if (f != 0.f) v[j - 1] = tointernal ? v[j - 1] * f : v[j - 1] / f;
  }
}

// A value too wide for its columns is refused with the atom and parameter number, so that the
// caller keeps the old file.
bool toowide(int i, int parameter, float value, const char* field, int tisk) {
  // Returns false in every case, so that a caller can report and fail in one statement.
  std::string owner, name = std::to_string(parameter);
  const std::string known = parametername(parameter, owner);
  if (!known.empty()) name += " (" + known + ")";
  valuetoowide("M40", "atom " + std::string(usedpart(cm4.Atom(i))), name, value, field, tisk);
  return false;
}

int writing = 0;  // the atom being written, for the message of a value too wide

// One group of values with the keys of the next parameter numbers.
bool group(float* v, int n, int klic, int tisk) {
  // Checked before any line of the group is written. The position counts from 1: with NextParam
  // 21, the third value is reported as parameter 23.
  if (klic != 0) {
    const int k = iostoverflow(v, n);
    if (k > 0) return toowide(writing, cm4.NextParam + k - 1, v[k - 1], "of 9 columns", tisk);
  }
  // The keys lie in one run parallel to the parameter numbers, so one pointer serves the whole
  // group.
  iost(v, &keys.Key(cm4.NextParam), n, klic, tisk);
  cm4.NextParam += n;
  // ErrFlag is the sole sign of failure from iost, so a flag already set on entry would make the
  // group fail too.
  return units.ErrFlag == 0;
}

// A group whose values lie apart in the blocks: gathered for writing, scattered after reading.
bool gathered(float** v, int n, int klic, int tisk) {
  // Room for twelve values; the groups passed here have at most six.
  float buffer[12];
  for (int j = 0; j < n; ++j) buffer[j] = *v[j];
  if (!group(buffer, n, klic, tisk)) return false;
  for (int j = 0; j < n; ++j) *v[j] = buffer[j];
  return true;
}

// Crenel width and centres: the last occupancy waves hold the centres.
void crenel(int i) {
  const int n = cm4.NWave(i, 1);
  const int ni = modul.NDimI;
  // Nothing to do without a special occupancy function, with fewer waves than modulation
  // dimensions, or without modulation.
  if (cm4.ModFun(i, 1) == 0 || n < ni || ni < 1) return;
  if (ni == 1) {
    cm4.OccCos(n, i) = 0.f;
    return;
  }
  float product = 1.f;
  for (int w = 1; w <= ni; ++w) product *= cm4.OccCos(w, i);
  if (std::fabs(product) >= 0.0001f) {
    cm4.A0(i) = product;
  } else {
    const float side = std::pow(cm4.A0(i), 1.f / static_cast<float>(ni));
    for (int w = n - ni + 1; w <= n; ++w) cm4.OccCos(w, i) = side;
  }
}

// Decides whether the phason line exists, in both directions.
bool anywave(int i) {
  for (int k = 1; k <= MaxModKind; ++k)
    if (cm4.NWave(i, k) > 0) return true;
  return false;
}

// Groups after the displacement line, in file order.
bool groups(int i, int klic, int tisk) {
  // Each test here decides whether a line exists in the file, so reading and writing must go
  // through the same tests in the same order. The first failure ends the atom.
  const int order = cm4.AdpType(i);
  for (int o = 3; o <= order && o <= 6; ++o)
    if (!group(tensor(o, i), TensorSize[o], klic, tisk)) return false;
  if (cm4.AdpExtra(i) > 0 && !group(&cm4.AtRfree(i), 1, klic, tisk)) return false;
  if (!modulated()) {
    // Level 0 has no multipole lines, level 1 has three core values, and from level 2 on there are
    // four, followed by the local system and the populations.
    const int level = cm4.MultOrder(i);
    if (level <= 0) return true;
    float* core[4] = {&cm4.A0(i), &cm4.Phason(i), &cm4.Kappa(i), &cm4.KappaP(i)};
    if (!gathered(core, level >= 2 ? 4 : 3, klic, tisk)) return false;
    if (level < 2) return true;
    // One format serves both directions; a change of columns has to be made in both branches.
    const int code = klic == 0 ? unitread(units.M40Unit, "(2a27,2x,a2,a1,1x,a8)",
                                          {RecIn(cm4.AtLocAtoms(1, i)), RecIn(cm4.AtLocAtoms(2, i)),
                                           RecIn(cm4.AtLocAxes(i)), RecIn(cm4.AtLocSign(i)), RecIn(cm4.AtLocPG(i))})
                               : unitwrite(units.M40Unit, "(2a27,2x,a2,a1,1x,a8)",
                                           {cm4.AtLocAtoms(1, i), cm4.AtLocAtoms(2, i), cm4.AtLocAxes(i),
                                            cm4.AtLocSign(i), cm4.AtLocPG(i)});
    if (code != RecOk) {
      units.ErrFlag = 1;
      return false;
    }
    if (klic == 0) {
      mala(cm4.AtLocAxes(i));
      mala(cm4.AtLocPG(i));
    }
    // Level 2 gives 1 population, level 3 gives 4 and level 5 gives 16.
    const int npop = (level - 1) * (level - 1);
    if (!group(&cm4.MultPop(1, i), npop, klic, tisk)) return false;
    // The monopole is carried by the valence population.
    if (cm4.MultPop(1, i) != 0.f) {
      // Done after the group has been read or written. Clearing the monopole keeps a later pass
      // from adding it twice.
      cm4.Phason(i) += cm4.MultPop(1, i);
      cm4.MultPop(1, i) = 0.f;
    }
    return true;
  }
  // The mean occupancy has a line just when occupancy waves exist; otherwise reading sets it to 1
  // and uses up no parameter number.
  if (cm4.NWave(i, 1) > 0) {
    if (!group(&cm4.A0(i), 1, klic, tisk)) return false;
  } else if (klic == 0) {
    cm4.A0(i) = 1.f;
  }
  for (int w = 1; w <= cm4.NWave(i, 1); ++w) {
    float* occ[2] = {&cm4.OccSin(w, i), &cm4.OccCos(w, i)};
    if (!gathered(occ, 2, klic, tisk)) return false;
  }
  // Has to follow the loop above, since it works on the occupancy waves just read.
  crenel(i);
  for (int w = 1; w <= cm4.NWave(i, 2); ++w) {
    // The three sines and three cosines of a wave form one line in the file but are apart in
    // memory.
    float* pos[6] = {&cm4.PosSin(1, w, i), &cm4.PosSin(2, w, i), &cm4.PosSin(3, w, i),
                     &cm4.PosCos(1, w, i), &cm4.PosCos(2, w, i), &cm4.PosCos(3, w, i)};
    if (!gathered(pos, 6, klic, tisk)) return false;
  }
  const bool inu = cm4.AdpInB == 0;
  for (int w = 1; w <= cm4.NWave(i, 3); ++w) {
    float* half[2] = {&cm4.AdpSin(1, w, i), &cm4.AdpCos(1, w, i)};
    for (float* v : half) {
      // Before writing, the values go to U in place; after reading they are still in U here and
      // need no step.
      if (klic != 0 && inu) convert(v, 2, i, false);
      const bool ok = group(v, 6, klic, tisk);
      // Brings the values to internal form in both directions. It stands before the test of ok so
      // that a failed write does not leave U values in memory.
      if (inu) convert(v, 2, i, true);
      if (!ok) return false;
    }
  }
  // Order o uses wave kind o + 1, so third order is kind 4 and sixth order kind 7. All components
  // of the sine part come before those of the cosine part.
  for (int o = 3; o <= 6; ++o)
    for (int w = 1; w <= cm4.NWave(i, o + 1); ++w)
      if (!group(tensorwave(o, w, i, false), TensorSize[o], klic, tisk) ||
          !group(tensorwave(o, w, i, true), TensorSize[o], klic, tisk))
        return false;
  if (anywave(i) && !group(&cm4.Phason(i), 1, klic, tisk)) return false;
  return true;
}

void echoatom(int i, int code) {
  int shown[10];
  for (int j = 0; j < 10; ++j) {
    // Relies on AtParFirst, which ioat sets before readbasic is called. Negative keys are shown as
    // 0 to fit their single column.
    const int k = keys.Key(cm4.AtParFirst(i) + j);
    shown[j] = k < 0 ? 0 : k;
  }
  // Announces the two records written below.
  newln(2);
  std::string line;
  if (modulated()) {
    recwrite("(1x,a8,2i3,4x,4f9.6,3x,'>>',3i1,3i3,'<<')",
             {cm4.Atom(i), cm4.AtType(i), code, cm4.Ai(i), recarr(&cm4.AtX(1, i), 3), cm4.ModFun(i, 1),
              cm4.ModFun(i, 2), cm4.ModFun(i, 3), cm4.NWave(i, 1), cm4.NWave(i, 2), cm4.NWave(i, 3)},
             line);
  } else {
    recwrite("(1x,a8,2i3,4x,4f9.6)", {cm4.Atom(i), cm4.AtType(i), code, cm4.Ai(i), recarr(&cm4.AtX(1, i), 3)}, line);
  }
  unitwriterecord(units.ListingUnit, line);
  recwrite("(1x,6f9.6,3x,'=>',10i1,'<=')", {recarr(&cm4.Beta(1, i), 6), recarr(shown, 10)}, line);
  unitwriterecord(units.ListingUnit, line);
}

// Main line, second wave line and displacement line of slot i; false with ErrFlag set.
bool readbasic(int i, int part, int posref, int tisk) {
  // Fills the slot from the fixed lines but does not move NextParam; ioat adds the ten numbers
  // afterwards.
  int code = 0;
  std::string name;
  int fun[3] = {0, 0, 0}, nw[3] = {0, 0, 0};
  if (unitread(units.M40Unit, "(a8,3i3,1x,4f9.6,6x,3i1,3i3)",
               {RecIn(name), cm4.AtType(i), code, cm4.MultOrder(i), cm4.Ai(i), recarrin(&cm4.AtX(1, i), 3),
                recarrin(fun, 3), recarrin(nw, 3)}) != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  name.resize(8, ' ');
  cm4.Atom(i) = name;
  // A code of 0 is accepted just when posref is at least 1. This is where a wrong atom count tends
  // to show, as the line read then belongs to something else.
  if (cm4.AtType(i) < 1 || (posref < 1 && code < 1)) {
    fechybne(-1.f, -1.f, "incorrect atomic or ADP parameter type for atom " + std::string(usedpart(name)),
             "You have probably incorrect number of atoms ...", tisk, 2);
    units.ErrFlag = 2;
    return false;
  }
  // Code 12 means extra 1 and type 2; writebasic puts the two together again.
  cm4.AdpExtra(i) = code / 10;
  cm4.AdpType(i) = code % 10;
  if (modulated()) {
    // The wave counts index the wave tables: one outside them is a damaged record.
    if (!wavecountsfit(nw, 3)) {
      units.ErrFlag = 1;
      return false;
    }
    for (int k = 1; k <= 3; ++k) {
      cm4.ModFun(i, k) = fun[k - 1];
      cm4.NWave(i, k) = nw[k - 1];
    }
    // Kinds 4 to 7 have their own line, which is present for types above 2 alone. writebasic
    // writes it under the same condition.
    if (cm4.AdpType(i) > 2) {
      int fun2[4] = {0, 0, 0, 0}, nw2[4] = {0, 0, 0, 0};
      std::string skip;
      if (unitread(units.M40Unit, "(a8,52x,4i1,4i3)", {RecIn(skip), recarrin(fun2, 4), recarrin(nw2, 4)}) != RecOk ||
          !wavecountsfit(nw2, 4)) {
        units.ErrFlag = 1;
        return false;
      }
      for (int k = 4; k <= 7; ++k) {
        cm4.ModFun(i, k) = fun2[k - 4];
        cm4.NWave(i, k) = nw2[k - 4];
      }
    }
    // A function without waves has no meaning, so its number is cleared.
    for (int k = 1; k <= MaxModKind; ++k)
      if (cm4.NWave(i, k) < 1) cm4.ModFun(i, k) = 0;
    // The kinds that belong to the type: type 2 covers kinds 1 to 3. One wave among them is enough
    // to clear NoModWaves.
    for (int k = 1; k <= cm4.AdpType(i) + 1 && k <= MaxModKind; ++k)
      if (cm4.NWave(i, k) > 0) modul.NoModWaves = 0;
  } else {
    if (cm4.MultOrder(i) > cm4.MultipoleMax) cm4.MultipoleMax = cm4.MultOrder(i);
  }
  // The ten keys go straight to the places of the ten basic parameters, starting at NextParam.
  if (unitread(units.M40Unit, "(6f9.6,6x,10i1)", {recarrin(&cm4.Beta(1, i), 6), recarrin(&keys.Key(cm4.NextParam), 10)}) !=
      RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  if (cm4.AdpType(i) == 1)
    for (int j = 2; j <= 6; ++j) cm4.Beta(j, i) = 0.f;
  // Set before the conversion below, because convert picks its factors by AtPart.
  cm4.AtPart(i) = part;
  cm4.AtPhase(i) = metrics.KPhase;
  cm4.AtMolFlag(i) = posref;
  // Echoed before the conversion, so the listing shows the displacements as they stand in the
  // file.
  if (tisk == 1) echoatom(i, code);
  if (cm4.AdpInB == 0 && cm4.AdpType(i) >= 1) convert(&cm4.Beta(1, i), cm4.AdpType(i), i, true);
  return true;
}

// The values of the main and displacement lines in six decimals; the first too wide and its
// value as written.
int widebasic(int i, float& wide) {
  // Returns the position from 1 to 10, or 0 when all fit. The order is that of the parameter
  // numbers, so position 5, the first displacement value, is AtParFirst + 4.
  std::string text;
  const float* v[10] = {&cm4.Ai(i), &cm4.AtX(1, i), &cm4.AtX(2, i), &cm4.AtX(3, i)};
  for (int j = 0; j < 6; ++j) v[4 + j] = &cm4.Beta(j + 1, i);
  for (int j = 0; j < 10; ++j) {
    float value = *v[j];
    // The width has to be judged in the units that will be written. The conversion works on a copy
    // and leaves memory as it is.
    if (j >= 4 && cm4.AdpInB == 0 && cm4.AdpType(i) >= 1) {
      float beta[6];
      for (int l = 0; l < 6; ++l) beta[l] = cm4.Beta(l + 1, i);
      convert(beta, cm4.AdpType(i), i, false);
      value = beta[j - 4];
    }
    // A number too wide for its field comes out as asterisks, so these are looked for as well as
    // an error code.
    if (recwrite("(f9.6)", {value}, text) != RecOk || text.find('*') != std::string::npos) {
      wide = value;
      return j + 1;
    }
  }
  return 0;
}

bool writebasic(int i, int tisk) {
  // Read by group when it reports a value too wide, so it must be set before groups runs for this
  // atom.
  writing = i;
  float value = 0.f;
  const int wide = widebasic(i, value);
  // Tested before the first record of the atom, so that no partial atom is written for this
  // reason.
  if (wide > 0) return toowide(i, cm4.AtParFirst(i) + wide - 1, value, "f9.6", tisk);
  const int order = cm4.AdpType(i);
  const int code = 10 * cm4.AdpExtra(i) + order;
  if (cm4.AdpInB != 0 && order == 1)
    for (int j = 2; j <= 6; ++j) cm4.Beta(j, i) = 0.f;
  int code40 = RecOk;
  if (modulated()) {
    // Drops waves of kinds the type does not have: type 2 clears kinds 4 to 7. This changes the
    // counts in memory, so that groups later writes exactly the lines announced here.
    for (int k = order + 2; k <= MaxModKind; ++k) cm4.NWave(i, k) = 0;
    for (int k = 1; k <= MaxModKind; ++k)
      if (cm4.NWave(i, k) < 1) cm4.ModFun(i, k) = 0;
    code40 = unitwrite(units.M40Unit, "(a8,2i3,4x,4f9.6,6x,3i1,3i3)",
                       {cm4.Atom(i), cm4.AtType(i), code, cm4.Ai(i), recarr(&cm4.AtX(1, i), 3), cm4.ModFun(i, 1),
                        cm4.ModFun(i, 2), cm4.ModFun(i, 3), cm4.NWave(i, 1), cm4.NWave(i, 2), cm4.NWave(i, 3)});
    // The continuation line repeats the name and leaves the columns up to the functions blank.
    if (code40 == RecOk && order > 2)
      code40 = unitwrite(units.M40Unit, "(a8,52x,4i1,4i3)",
                         {cm4.Atom(i), cm4.ModFun(i, 4), cm4.ModFun(i, 5), cm4.ModFun(i, 6), cm4.ModFun(i, 7),
                          cm4.NWave(i, 4), cm4.NWave(i, 5), cm4.NWave(i, 6), cm4.NWave(i, 7)});
  } else if (baskeys.MultipoleModel != 0 || cm4.MultOrder(i) > 0) {
    // The level announces the multipole lines, so it stays even without charge density.
    code40 = unitwrite(units.M40Unit, "(a8,3i3,1x,4f9.6)",
                       {cm4.Atom(i), cm4.AtType(i), code, cm4.MultOrder(i), cm4.Ai(i), recarr(&cm4.AtX(1, i), 3)});
  } else {
    code40 = unitwrite(units.M40Unit, "(a8,2i3,4x,4f9.6)",
                       {cm4.Atom(i), cm4.AtType(i), code, cm4.Ai(i), recarr(&cm4.AtX(1, i), 3)});
  }
  if (code40 != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  int shown[10];
  for (int j = 0; j < 10; ++j) {
    // A negative key would not fit the one-digit field and is written as 0; the key in memory
    // keeps its value.
    const int k = keys.Key(cm4.NextParam + j);
    shown[j] = k < 0 ? 0 : k;
  }
  float* beta = &cm4.Beta(1, i);
  const bool inu = cm4.AdpInB == 0 && order >= 1;
  if (inu) convert(beta, order, i, false);
  code40 = unitwrite(units.M40Unit, "(6f9.6,6x,10i1)", {recarr(beta, 6), recarr(shown, 10)});
  // Restored before the result is tested, so that memory is in internal form after a failure too.
  if (inu) convert(beta, order, i, true);
  if (code40 != RecOk) {
    units.ErrFlag = 1;
    return false;
  }
  return true;
}

// Six-to-a-line groups of standard uncertainties, without keys.
bool sgroup(float* v, int n, int klic) {
  // Ten values make a line of six and a line of four; the format is built for the number left.
  for (int first = 0; first < n; first += 6) {
    const int m = n - first < 6 ? n - first : 6;
    const std::string format = "(" + std::to_string(m) + "f9.6)";
    const int code = klic == 0 ? unitread(units.M40Unit, format, {recarrin(v + first, m)})
                               : unitwrite(units.M40Unit, format, {recarr(v + first, m)});
    if (code != RecOk) return false;
  }
  return true;
}
bool sgathered(float** v, int n, int klic) {
  // Large enough for the six sine and six cosine values of a displacement wave, the longest group
  // passed here.
  float buffer[12];
  for (int j = 0; j < n; ++j) buffer[j] = *v[j];
  if (!sgroup(buffer, n, klic)) return false;
  for (int j = 0; j < n; ++j) *v[j] = buffer[j];
  return true;
}

// Follows the layout of the parameter groups, so a line added there needs its counterpart here.
// Type, level and wave counts come from cm4 and must be in place before this runs, for reading as
// well.
bool satom(int i, int klic) {
  const int order = cm4.AdpType(i);
  float* sbeta = &csm4.sBeta(1, i);
  // Writing alters the values in place and may set some to zero, which converting back could not
  // undo; the copy restores them exactly.
  float saved[6];
  for (int j = 0; j < 6; ++j) saved[j] = sbeta[j];
  if (klic != 0 && cm4.AdpInB == 0) {
    // Type 0 has no displacement values of its own, so zeros are written for it; type 1 keeps just
    // the first.
    if (order == 0)
      for (int j = 0; j < 6; ++j) sbeta[j] = 0.f;
    else
      convert(sbeta, order, i, false);
    if (order == 1)
      for (int j = 1; j < 6; ++j) sbeta[j] = 0.f;
  }
  // Reading puts the name into this local string, so the atom's own name is not changed by the
  // file.
  std::string name = cm4.Atom(i);
  // The slash in the format makes two lines of one call: the name with occupancy and position,
  // then the six displacement values.
  const int code = klic == 0 ? unitread(units.M40Unit, "(a8,10x,4f9.6,/,6f9.6)",
                                        {RecIn(name), csm4.sAi(i), recarrin(&csm4.sAtX(1, i), 3), recarrin(sbeta, 6)})
                             : unitwrite(units.M40Unit, "(a8,10x,4f9.6,/,6f9.6)",
                                         {name, csm4.sAi(i), recarr(&csm4.sAtX(1, i), 3), recarr(sbeta, 6)});
  if (klic != 0)
    for (int j = 0; j < 6; ++j) sbeta[j] = saved[j];
  else if (cm4.AdpInB == 0 && order >= 1)
    convert(sbeta, order, i, true);
  if (code != RecOk) return false;
  // Unlike groups, failures here are passed back as false without setting ErrFlag.
  for (int o = 3; o <= order && o <= 6; ++o)
    if (!sgroup(stensor(o, i), TensorSize[o], klic)) return false;
  if (cm4.AdpExtra(i) > 0 && !sgroup(&csm4.sAtRfree(i), 1, klic)) return false;
  if (!modulated()) {
    const int level = cm4.MultOrder(i);
    if (level <= 0) return true;
    float* core[4] = {&csm4.sA0(i), &csm4.sPhason(i), &csm4.sKappa(i), &csm4.sKappaP(i)};
    if (!sgathered(core, level >= 2 ? 4 : 3, klic)) return false;
    return level < 2 || sgroup(&csm4.sMultPop(1, i), (level - 1) * (level - 1), klic);
  }
  if (cm4.NWave(i, 1) > 0 && !sgroup(&csm4.sA0(i), 1, klic)) return false;
  for (int w = 1; w <= cm4.NWave(i, 1); ++w) {
    float* occ[2] = {&csm4.sOccSin(w, i), &csm4.sOccCos(w, i)};
    if (!sgathered(occ, 2, klic)) return false;
  }
  for (int w = 1; w <= cm4.NWave(i, 2); ++w) {
    float* pos[6] = {&csm4.sPosSin(1, w, i), &csm4.sPosSin(2, w, i), &csm4.sPosSin(3, w, i),
                     &csm4.sPosCos(1, w, i), &csm4.sPosCos(2, w, i), &csm4.sPosCos(3, w, i)};
    if (!sgathered(pos, 6, klic)) return false;
  }
  const bool inu = cm4.AdpInB == 0;
  for (int w = 1; w <= cm4.NWave(i, 3); ++w) {
    // Sines and cosines are gathered into one run of twelve, which sgroup splits into two lines of
    // six. The halves below point at the same values for convert, which takes six at a time.
    float* sv[12];
    for (int j = 0; j < 6; ++j) {
      sv[j] = &csm4.sAdpSin(j + 1, w, i);
      sv[j + 6] = &csm4.sAdpCos(j + 1, w, i);
    }
    float* halves[2] = {&csm4.sAdpSin(1, w, i), &csm4.sAdpCos(1, w, i)};
    if (klic != 0 && inu)
      for (float* h : halves) convert(h, 2, i, false);
    const bool ok = sgathered(sv, 12, klic);
    // Serves reading and the undoing of the conversion for writing, before a failure can return.
    if (inu)
      for (float* h : halves) convert(h, 2, i, true);
    if (!ok) return false;
  }
  for (int o = 3; o <= 6; ++o)
    for (int w = 1; w <= cm4.NWave(i, o + 1); ++w)
      if (!sgroup(stensorwave(o, w, i, false), TensorSize[o], klic) ||
          !sgroup(stensorwave(o, w, i, true), TensorSize[o], klic))
        return false;
  if (anywave(i) && !sgroup(&csm4.sPhason(i), 1, klic)) return false;
  return true;
}

}  // namespace

namespace {

// The local systems of the multipole atoms; the orthogonalisation of part 1 for the others.
void localsystems(int first, int last) {
  // Both matrices get the defaults first, so an atom without a local system still has valid ones.
  const int kp = metrics.KPhase;
  for (int i = first; i <= last; ++i) {
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) {
        cm4.AtLocMat(r, c, i) = metrics.OrthoMat(r, c, 1, kp);
        cm4.AtLocMatInv(r, c, i) = metrics.OrthoMatInv(r, c, 1, kp);
      }
    // Levels 0 and 1 have no local system line and keep the defaults.
    if (cm4.MultOrder(i) <= 1) continue;
    std::string defs[2] = {cm4.AtLocAtoms(1, i), cm4.AtLocAtoms(2, i)};
    int ierr = 0;
    crlmaketrmattolocal(&cm4.AtX(1, i), std::string(usedpart(cm4.Atom(i))), cm4.AtLocAxes(i), defs,
                        cm4.AtLocSign(i), &cm4.AtLocMat(1, 1, i), &cm4.AtLocMatInv(1, 1, i), 0, ierr);
    if (ierr != 0) {
      // The first failure stops the loop, and the atoms after it are not set up.
      units.ErrFlag = 2;  // the message is shown
      return;
    }
  }
}

}  // namespace

// When reading, the caller must have NextParam at the first free number. A failure returns at
// once, leaving the later atoms unprocessed and NAtCalc as it was.
void ioat(int first, int last, int part, int posref, int klic, int tisk) {
  for (int i = first; i <= last; ++i) {
    if (klic == 0) {
      cm4.AtParFirst(i) = cm4.NextParam;
      // readbasic fills kinds 1 to 3 just for modulated structures and 4 to 7 just for higher
      // types. Counts left from an earlier atom in this slot would make groups expect lines that
      // are not there.
      for (int k = 1; k <= MaxModKind; ++k) {
        cm4.ModFun(i, k) = 0;
        cm4.NWave(i, k) = 0;
      }
      if (!readbasic(i, part, posref, tisk)) return;
      uprat(cm4.Atom(i));
      qbyx(&cm4.AtX(1, i), &cm4.AtX4(1, i), part);
    } else {
      // Writing takes its numbers from the atom itself, so it does not depend on where NextParam
      // was left.
      cm4.NextParam = cm4.AtParFirst(i);
      if (!writebasic(i, tisk)) return;
    }
    // The basic parameters: one occupancy, three coordinates and six displacement values. groups
    // numbers its own values after these.
    cm4.NextParam += 10;
    if (cm4.AdpType(i) > cm4.MaxAdpOrder) cm4.MaxAdpOrder = cm4.AdpType(i);
    if (!groups(i, klic, tisk)) return;
    // A plain atom of type 2 has 10 parameters; with a third-order tensor it has 20.
    cm4.AtParCount(i) = cm4.NextParam - cm4.AtParFirst(i);
  }
  cm4.NAtCalc = cm4.NAtAll;
  // Runs after the loop because it needs the positions and axis definitions that readbasic and
  // groups have read.
  if (klic == 0 && baskeys.MultipoleModel != 0) localsystems(first, last);
}

// Returns 1 at the first atom that fails and 0 when all went through.
int ioats(int first, int last, int klic) {
  for (int i = first; i <= last; ++i)
    if (!satom(i, klic)) return 1;
  return 0;
}

}  // namespace vorn
