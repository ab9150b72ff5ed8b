/*
 * Searches the neighbours of each selected central atom and writes what it accepts to record
 * files, the listing and the summary fragment. For each pair of atoms the image search hands its
 * finds to a sink, which passes them to accept; that computes the distance and its s.u., writes
 * the records, follows the pair along t if modulated, and starts the angle search. The central
 * atom's data must stand in the shared blocks disuhl, angles and kliced before its neighbours are
 * visited. In a Dist run the .l62 records are read back at the end to build the fragment; for
 * other callers just .l61 is written.
 */
#include "dist/distat.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crystal/atoms/addspec.h"
#include "crystal/model/atomy.h"
#include "crystal/atoms/atsym.h"
#include "crystal/scattering/bondval.h"
#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/atoms/koinc.h"
#include "crystal/model/ortho.h"
#include "crystal/metrics/qbyx.h"
#include "crystal/atoms/scode.h"
#include "crystal/atoms/specpos.h"
#include "crystal/atoms/symms.h"
#include "dist/dist.h"
#include "dist/distagainstt.h"
#include "dist/distcomposite.h"
#include "dist/distimages.h"
#include "dist/distlisting.h"
#include "dist/distrecords.h"
#include "dist/nactidist.h"
#include "editm40/transform/em40tr.h"
#include "editm40/trma.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Writes one record without counting it: callers first announce the number of lines through newln,
// and the two have to agree.
void line(std::string_view text) { unitwriterecord(units.ListingUnit, text); }

// The type is used as an index from 1 into the limit tables, so atoms without a positive type are
// left out, as are those of other phases.
bool usable(int i) { return cm4.AtPhase(i) == metrics.KPhase && cm4.AtType(i) > 0; }

// OccMult: operators of the site (0.01 A) times the occupancy.
float occmult(int i) {
  float x[3] = {cm4.AtX(1, i), cm4.AtX(2, i), cm4.AtX(3, i)};
  int n = 1;
  // A part number below 1 is taken as part 1. A site with n = 2 and Ai = 0.5 gives a multiplier of
  // 1.
  specpos(x, cm4.AtPart(i) >= 1 ? cm4.AtPart(i) : 1, 0.01f, n);
  return static_cast<float>(n) * cm4.Ai(i);
}

// Atom I replaced by its image under the operator of CentralAtomRef, its record kept in the
// spare slot behind the last atom; text and code of the operator for the records.
bool transformcentral(int I, int& spare, std::string& text, std::string& code) {
  const std::string ref(usedpart(kliced.CentralAtomRef));
  int ia = 0, isym = 1, icenter = 1, ierr = 0;
  float t[6] = {};
  int shift[3] = {};
  atomsymcode(ref, ia, isym, icenter, t, shift, ierr);
  if (ierr != 0) {
    fechybne(-1.f, -1.f, "atom \"" + ref + "\"",
             ierr == 1 ? "isn't on the file M40" : "has incorrect symmetry part", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  // NAtAll is not raised, so loops over the atoms do not meet the spare copy.
  spare = cm4.NAtAll + 1;
  if (spare > MaxAtAll) {
    fechybne(-1.f, -1.f, "the transformed central atom \"" + ref + "\" has no spare slot",
             "the atom list already holds the maximum of " + std::to_string(MaxAtAll) + " atoms", 0, 2);
    units.ErrFlag = 1;
    spare = 0;
    return false;
  }
  atcopy(I, spare);
  const int isw = cm4.AtPart(I) >= 1 ? cm4.AtPart(I) : 1;
  const int n = modul.NDim;
  // A negative isym means the operator combined with inversion, hence the sign on the whole
  // matrix.
  const float sg = isym < 0 ? -1.f : 1.f;
  trma.NTrMat = 1;
  for (int k = 1; k <= n * n; ++k) trma.TrMat(k, 1, 1) = sg * symm.SymmRot(k, std::abs(isym), isw, metrics.KPhase);
  for (int k = 1; k <= n; ++k) trma.TrShift(k, 1, 1) = t[k - 1];
  // The operator is that of the atom's own part, so every part takes it as it is.
  em40settr(0);
  int ich = 0;
  em40transatfromto(I, I, ich);
  if (units.ErrFlag != 0) {
    // The atom is restored here because the caller leaves its loop on false and does not copy it
    // back.
    atcopy(spare, I);
    spare = 0;
    return false;
  }
  std::string triplet, shortcode;
  scode(std::abs(isym), isym < 0 ? 2 : 1, icenter, t, shift, isw, triplet, shortcode);
  // Same layout as the caller's default "x,y,z#": triplet, separator, short code.
  text = std::string(usedpart(triplet)) + "#" + std::string(usedpart(shortcode));
  zhusti(text);
  scodecif(std::abs(isym), isym < 0 ? 2 : 1, icenter, shift, isw, code);
  return true;
}

// State of one distat call; go sets the switches before anything else here reads them.
struct Search {
  int l61 = DistL61Unit, l62 = DistL62Unit;
  bool run = false;      // the Dist run
  bool columns = false;  // the column layout
  bool modulated = false;
  // True while the progress window is open, so that it is removed just once.
  bool progress = false;
  int count = 0;

  bool record(int unit, const DistRecord& r) { return distrecordout(unit, r); }

  void heading() {
    const bool full = distint(KeyFullCoor) == 1;
    newln(5);
    line("");
    line(full ? "Full coordination of atoms will be printed" : "Reduced coordination of atoms will be printed");
    line("");
    line(columns ? "The results will be printed in columns without symmetry codes"
                 : "The results will be printed in one column with symmetry codes");
    line(distint(KeyAngles) == 0 ? "Distances will be calculated" : "Distances and angles will be calculated");
    if (modul.NDim > 3 && kliced.NT(1, 1) > 0) distagainsttheading();
    // One line per atom type plus the blank line before them.
    newln(atomy.NAtFormula + 1);
    line("");
    for (int t = 1; t <= atomy.NAtFormula && t <= MaxAtType; ++t) {
      std::string l;
      recwrite("('Limits for atom type : ',a7,' from ',f6.3,' to ',f6.3)",
               {tofield(atomy.AtTypeFull(t, metrics.KPhase), 7), disuhl.DMinType(t), disuhl.DMaxType(t)}, l);
      line(l);
    }
    newln(1);
    line("");
  }

  // Images of atom J around central atom I within the same composite part.
  struct Images : DistImageSink {
    // The sink borrows the search and the central name, so both have to outlive the distimages
    // call.
    Search* search;
    int I, J;
    const std::string* central;
    void take(const DistImage& im) override { search->accept(I, J, *central, im); }
  };
  void neighbours(int I, int J, const std::string& central) {
    Images sink;
    sink.search = this;
    sink.I = I;
    sink.J = J;
    sink.central = &central;
    distimages(I, J, sink);
  }

  // Takes one image through distance, records, t dependence and angles in that order; a failed
  // record or a rejected image ends it before the angles.
  void accept(int I, int J, const std::string& central, const DistImage& im) {
    Angles& a = angles;
    for (int k = 1; k <= 3; ++k) {
      a.DistVec(k) = im.V[k - 1];
      a.GDistVec(k) = im.GV[k - 1];
    }
    a.DistSq = im.VSq;
    const float d = std::sqrt(im.VSq);
    for (int k = 1; k <= 3; ++k) {
      // Derivatives of the distance by the fractional coordinates, central atom first and then the
      // image with the opposite sign. In an orthogonal cell with a = 10 A, V = (0.2, 0, 0) gives
      // GV = 20, d = 2 and derivatives of -10 and 10 along a. A zero distance has no direction and
      // gets zeros.
      a.DistDer(k) = d > 0.f ? -im.GV[k - 1] / d : 0.f;
      a.DistDer(k + 3) = d > 0.f ? im.GV[k - 1] / d : 0.f;
      // Elements 4 to 6 belong to the image; go has already filled 1 to 3 for the central atom.
      a.DistSig(k + 3) = im.Su[k - 1];
    }
    float su = sigma(&a.DistDer(1), &a.DistSig(1), 6);
    // Across composite parts the distance is that of the closest approach, without s.u.
    if (su < 1e-5f || im.OtherPart) su = 0.f;
    float pos[3];
    for (int k = 0; k < 3; ++k) pos[k] = im.OtherPart ? im.ZShadow[k] : im.Shadow[k] + static_cast<float>(im.Latt[k]);
    qbyx(pos, &disuhl.X4Neighbour(1), disuhl.ISWNeighbour);
    std::string text, cif;
    distimagecodes(im, disuhl.ISWNeighbour, text, cif);
    // A pair of two central atoms can turn up from both sides, and the flag marks the second time:
    // I = 5, J = 3 gives 0, I = 3, J = 5 gives 1. If atom 3 is not central, the pair turns up just
    // from 5 and keeps 1.
    const int pairflag = (J < I && kliced.CentralFlag(J) == 1) ? 0 : 1;
    if (run && !columns && !modulated) distm61distheader(central, cm4.Atom(J), d, su, text);
    DistRecord r;
    r.Tag = "#2";
    r.Name = cm4.Atom(J);
    r.NInt = 2;
    r.I1 = cm4.AtType(J);
    r.I2 = disuhl.ISWNeighbour;
    r.R = {disuhl.OccMult(J), d, su, 0.f, 0.f, 0.f, 0.f};
    r.Text = text;
    r.Code = cif;
    r.Flag = pairflag;
    if (!record(l61, r)) return;
    ++count;
    if (run) {
      // The .l62 records carry one integer, those of .l61 two, which is why NInt goes back to 2
      // before the record is used along t.
      r.NInt = 1;
      if (!record(l62, r)) return;
      if (columns) {
        std::string value;
        distroundesd(value, d, su, 4);
        distcell(distnamecell(cm4.Atom(J)) + "....." + value);
      }
    }
    if (modulated) {
      bool keep = true;
      r.NInt = 2;
      distpairagainstt(I, J, im, r, keep);
      // An image rejected along t also gets no angles, though its "#2" record is already written.
      if (units.ErrFlag != 0 || !keep) return;
    }
    if (distint(KeyAngles) == 1) {
      // Tells the angle routine which candidate is the first atom.
      disuhl.ImageFirst = im.Candidate;
      uhelat(I, J);
      if (units.ErrFlag != 0) return;
      if (run && columns) fflush();
    }
  }

  // Summary-fragment lines from .l62.
  void fragment() {
    // Closing and reopening brings the unit back to the first record, now for reading.
    unitclose(l62);
    openfile(l62, structurebase() + ".l62", "unformatted", "old");
    if (units.ErrFlag != 0) return;
    // For a modulated structure the fragment takes its values from the records along t, six
    // numbers each instead of two.
    const char* first = modulated ? "#4" : "#2";
    const char* second = modulated ? "#5" : "#3";
    std::string central, neighbour, code;
    int centralflag = 0;
    DistRecord r;
    while (readdistrecord(l62, r)) {
      std::string l;
      if (r.Tag == "#1") {
        central = r.Name;
        centralflag = r.Flag;
      } else if (r.Tag == first) {
        // Name and code are stored before the flags are tested, because the angles that follow
        // have flags of their own and need them even when the distance is skipped as a repeat.
        neighbour = r.Name;
        code = r.Code;
        if (centralflag != 1 || r.Flag != 1) continue;
        if (modulated)
          recwrite("('distance: ',2(a8,1x),6f9.4,' .',7x,a7)", {central, r.Name, recarr(&r.R[1], 6), r.Code}, l);
        else
          recwrite("('distance: ',2(a8,1x),2f9.4,' .',7x,a7)", {central, r.Name, r.R[1], r.R[2], r.Code}, l);
        unitwriterecord(DistFragmentUnit, l);
      } else if (r.Tag == second) {
        if (centralflag != 1 || r.Flag != 1) continue;
        if (modulated)
          recwrite("('angle: ',3(a8,1x),6f9.4,1x,a7,' .',7x,a7)",
                   {neighbour, central, r.Name, recarr(&r.R[1], 6), code, r.Code}, l);
        else
          recwrite("('angle: ',3(a8,1x),2f9.4,1x,a7,' .',7x,a7)",
                   {neighbour, central, r.Name, r.R[1], r.R[2], code, r.Code}, l);
        unitwriterecord(DistFragmentUnit, l);
      }
    }
  }

  void go() {
    const int kp = metrics.KPhase;
    run = kliced.DistRun == 1;
    columns = distint(KeyLstType) == 0;
    modulated = distmodulated();
    disuhl.CompPairKey = 0;
    const float dmin = distreal(KeyDMin), dmax = distreal(KeyDMax);
    float sum = 0.f;
    for (int t = 1; t <= atomy.NAtFormula && t <= MaxAtType; ++t) {
      disuhl.DMinType(t) = dmin;
      // A negative upper limit selects the radius of the atom type instead.
      disuhl.DMaxType(t) = dmax < 0.f ? atomy.AtRadius(t, kp) : dmax;
      // An upper limit below the lower one switches the type off: 1.5 to 1.2 becomes 0. When this
      // leaves the sum at zero, a Dist run ends here.
      if (disuhl.DMaxType(t) < disuhl.DMinType(t)) disuhl.DMaxType(t) = 0.f;
      sum += disuhl.DMaxType(t);
    }
    if (run && sum <= 0.f) {
      newln(2);
      line("");
      line("Distances and angles will not be calculated");
      return;
    }
    if (run) {
      resetvencd();
      heading();
      if (units.ListingLines >= 41) newpg(0);
      if (columns) {
        // The first page has room just for the cells below the heading: with 10 lines used, 208 -
        // 4 * 7 = 180 cells remain.
        vencd.ColumnCapacity = units.ListingLines < 41 ? DistCells - 4 * (units.ListingLines - 3) : DistCells;
        units.ListingLines = 0;
      }
    }
    if (run) {
      openfile(l62, structurebase() + ".l62", "unformatted", "unknown");
      if (units.ErrFlag != 0) return;
    }
    openfile(l61, structurebase() + ".l61", "unformatted", "unknown");
    if (units.ErrFlag != 0) return;
    const int nat = std::min(cm4.NAtAll, MaxAtAll);
    // Computed for the whole list beforehand, since an atom's value is needed as neighbour as well
    // as centre.
    for (int i = 1; i <= nat; ++i) disuhl.OccMult(i) = usable(i) ? occmult(i) : 0.f;
    setscode();
    const bool full = distint(KeyFullCoor) == 1;
    int npairs = 0;
    if (run) {
      for (int i = 1; i <= nat; ++i) {
        if (!usable(i) || kliced.CentralFlag(i) != 1) continue;
        // The reduced count starts at i itself, because an atom can be a neighbour of its own
        // images. It has to match the loop over candidates below, which makes one progress step
        // per pair.
        for (int j = full ? 1 : i; j <= nat; ++j)
          if (usable(j) && kliced.NeighbourFlag(j) == 1) ++npairs;
      }
      if (npairs == 0) return;
      if (npairs >= 2) {
        feflowchartopen(-1.f, -1.f, 1, npairs, "Distance calculation", "", "");
        progress = true;
      }
    }
    // The usable neighbour atoms in order (their flags stay during the search).
    std::vector<int> candidates;
    for (int j = 1; j <= nat; ++j)
      if (usable(j) && kliced.NeighbourFlag(j) == 1) candidates.push_back(j);
    distimagesprepare(nat);
    // Releases the prepared image data on each exit from here on, breaks and returns alike.
    struct Forget {
      ~Forget() { distimagesforget(); }
    } forget;
    int steps = 0;
    for (int I = 1; I <= nat && units.ErrFlag == 0; ++I) {
      if (!usable(I) || kliced.CentralFlag(I) != 1) continue;
      const int type = cm4.AtType(I);
      // A type beyond the limit tables gets a zero range instead of an index outside them.
      disuhl.DMinCentral = type <= MaxAtType ? disuhl.DMinType(type) : 0.f;
      disuhl.DMaxCentral = type <= MaxAtType ? disuhl.DMaxType(type) : 0.f;
      disuhl.ISWCentral = cm4.AtPart(I) >= 1 ? cm4.AtPart(I) : 1;
      // A single central atom under the operator of the caller's reference: the atom is set
      // aside in the spare slot, transformed for the central data, and put back after them.
      std::string symtext = "x,y,z#", symcode = ".";
      int spare = 0;
      std::unique_ptr<Ortho> savedortho;
      if (!run && idel(kliced.CentralAtomRef) > 0) {
        if (!transformcentral(I, spare, symtext, symcode)) break;
        savedortho = std::make_unique<Ortho>(ortho);
      }
      const int iswc = disuhl.ISWCentral;
      for (int k = 1; k <= 3; ++k) {
        disuhl.RecLen(k) = metrics.CellRec(k, iswc, kp);
        // The saved basic position is that of the original atom, so a transformed centre takes its
        // coordinates from slot I.
        disuhl.X0Central(k) = spare > 0 ? cm4.AtX(k, I) : disuhl.X0(k, I);
        disuhl.XCentral(k) = cm4.AtX(k, I);
        angles.DistSig(k) = csm4.sAtX(k, I);
      }
      float cell[3];
      bunka(&disuhl.X0Central(1), cell, 0);
      qbyx(&disuhl.X0Central(1), &disuhl.X4Central(1), iswc);
      // The neighbours are followed on the grid of the central atom's part, so this copy has to
      // precede distcentralagainstt.
      for (int k = 1; k <= 3; ++k) {
        kliced.TGridFirst(k) = kliced.TFirst(k, iswc);
        kliced.TGridStep(k) = kliced.DT(k, iswc);
        kliced.TGridN(k) = kliced.NT(k, iswc);
      }
      if (modulated) distcentralagainstt(I);
      DistRecord c;
      c.Tag = "#1";
      c.Name = cm4.Atom(I);
      if (spare > 0) {
        atcopy(spare, I);
        ortho = *savedortho;
      }
      c.NInt = 2;
      c.I1 = type;
      c.I2 = iswc;
      c.R = {disuhl.OccMult(I), 0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
      c.Text = symtext;
      c.Code = symcode;
      c.Flag = 1;
      if (!record(l61, c)) break;
      if (run) {
        c.NInt = 1;
        if (!record(l62, c)) break;
        std::string cl;
        if (columns) {
          distcell(std::string(26, '*'));
          recwrite("('* atom ',a8,10x,'*',6x)", {cm4.Atom(I)}, cl);
          distcell(cl);
          distcell(std::string(26, '*'));
        } else {
          newln(2);
          if (distint(KeyAngles) == 0)
            recwrite("('Distances concerning atom ',a8,/,34('='))", {cm4.Atom(I)}, cl);
          else
            recwrite("('Distances and angles concerning atom ',a8,/,45('='))", {cm4.Atom(I)}, cl);
          // The "/" in the format yields a line break, and the two halves are written as separate
          // records to match newln(2).
          const std::size_t nl = cl.find('\n');
          line(cl.substr(0, nl));
          line(nl == std::string::npos ? "" : cl.substr(nl + 1));
        }
      }
      // The candidates are in ascending order, so a binary search finds the start. With candidates
      // 2, 5, 9 and I = 5 the reduced search begins at 5, the full one at 2.
      for (auto at = std::lower_bound(candidates.begin(), candidates.end(), full ? 1 : I);
           at != candidates.end() && units.ErrFlag == 0; ++at) {
        const int J = *at;
        disuhl.ISWNeighbour = cm4.AtPart(J) >= 1 ? cm4.AtPart(J) : 1;
        if (progress && !distprogressstep(steps)) {
          progress = false;
          break;
        }
        // Atoms of different composite parts need the data of that pair of parts before their
        // images can be tested.
        if (disuhl.ISWNeighbour != iswc && !distcompprepare(iswc, disuhl.ISWNeighbour)) break;
        // Pairs ruled out beforehand skip the image search but have already counted as a progress
        // step.
        if (distimagesreachable(I, J)) neighbours(I, J, cm4.Atom(I));
      }
      if (units.ErrFlag != 0) break;
      if (run) {
        if (columns) {
          distcell("*");
        } else {
          newln(1);
          line(std::string(126, '-'));
        }
      }
    }
    if (progress) feflowchartremove();
    // Other callers need just the .l61 records and stop here.
    if (units.ErrFlag != 0 || !run) return;
    if (columns) {
      if (units.ListingLines > 0) outst();
      units.ListingLines = 55;
    }
    if (bondval.NBondValPairs != 0) {
      distbondvalsums();
      if (units.ErrFlag != 0) return;
    }
    // Reads .l62 back, so it has to come after the last record of the search.
    fragment();
    if (units.ErrFlag != 0) return;
    if (distint(KeyTTables) != 0) distcoordinationtables();
  }
};

}  // namespace

void distat() {
  Search s;
  s.go();
  // Closing here covers the early returns inside go.
  unitclose(DistL61Unit);
  unitclose(DistL62Unit);
}

}  // namespace vorn
