// The General page of the MEM export dialog: title, file names, pixel division, what is
// performed, the structure factors and the presets.
#include <string>

#include "fourier/memexport.h"
#include "fourier/memexportdialog.h"
#include "platform/blocks/but.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/kart.h"
#include "crystal/model/modul.h"
#include "platform/blocks/file.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestlabel.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

namespace {

// Stored in MemVoxel(1) alone when the division is blank; it lies just below the limit of -111111
// that memgeneralopen and memgeneralcomplete test.
constexpr int VoxelUndefined = -111112;

// Item numbers of the page, set by memgeneralmake; the three perform boxes are reached as perform
// + k, so they must be made one after another.
struct General {
  int id = 0;
  int title = 0, file = 0, voxel = 0, output = 0;  // edit windows
  int refl = 0, perform = 0, phased = 0, unphased = 0, obs = 0, calc = 0;  // boxes (perform: first of 3)
  int solution = 0, prior = 0;  // buttons
};
General g;

// Valid for a box just made; it must be read before the next one.
int lastbox() { return cross.CrwLastMade; }

// Obs and Calc belong to phased data, so they are closed for an unphased source even while the
// source boxes are shown.
void reflitems(bool show) {
  const Memexportcmn& m = memexportcmn;
  if (!show) {
    for (int i : {g.phased, g.unphased, g.obs, g.calc}) fequestcrwclose(i);
    return;
  }
  const bool phased = m.MemReflSource < 2.f;
  fequestcrwopen(g.phased, phased);
  fequestcrwopen(g.unphased, !phased);
  if (phased) {
    fequestcrwopen(g.obs, m.MemReflKind == 1.f);
    fequestcrwopen(g.calc, m.MemReflKind != 1.f);
  } else {
    fequestcrwclose(g.obs);
    fequestcrwclose(g.calc);
  }
}

// The choice of Phased/Unphased and Obs/Calc as the boxes show it.
void storerefl() {
  Memexportcmn& m = memexportcmn;
  // For unphased data MemReflKind is left alone, so the earlier choice of Obs or Calc returns when
  // the source is phased again.
  if (!crwlogicquest(g.phased)) {
    m.MemReflSource = 2.f;
  } else {
    m.MemReflSource = 1.f;
    m.MemReflKind = crwlogicquest(g.obs) ? 1.f : 2.f;
  }
}

// One of the structure's own files, which the export must never replace.
bool structurefile(const std::string& name) {
  // With the base "abc", "abc.m80" is one of the structure's files and "abc.mem" is not.
  const std::string base = structurebase();
  for (const char* ext : {".m40", ".m41", ".m50", ".m80", ".m81", ".m90", ".m91", ".m95", ".l51"})
    if (name == base + ext) return true;
  return false;
}

void presetbutton(int button, int mode) {
  fequestbuttonon(button);
  // Both modes passed here are above 0, so the open dialog is shown again with the new settings
  // and the General page ends in front, ready for the button to be released.
  mempresets(mode);
  fequestbuttonoff(button);
  // The press has been dealt with, so no pending event is left for the dialog loop.
  event.EventType = event.EventNumber = event.EventNumberAbs = 0;
}

}  // namespace

void memgeneralmake(int page) {
  (void)page;
  g = General{};
  g.id = kart.KartLastId;
  const float xe = 70.f, we = 140.f;
  const char* labels[] = {"%Title", "%File name", "%Pixel Division", "%Output file"};
  int* items[] = {&g.title, &g.file, &g.voxel, &g.output};
  for (int k = 0; k < 4; ++k) {
    // Just the file name gets 1 as the last argument; it is also the one window whose event
    // memgeneralcheck handles.
    fequestedwmake(g.id, 5.f, k + 1, xe, k + 1, labels[k], "L", we, defsize.EdwYd, k == 1 ? 1 : 0);
    *items[k] = edw.EdwLastMade;
  }
  fequestlinemake(g.id, 5);
  fequestlabelmake(g.id, 5.f, 6, "Perform:", "L");
  const float xr = 120.f;
  // The box stands to the right of its label here, so its place is worked out from the label's
  // width plus 3.
  fequestcrwmake(g.id, xr, 6, xr + fetxlength("Include structure factors:") + 3.f, 6,
                 "Include structure factors:", "L", defsize.CheckXd, defsize.CheckYd, 1, 0);
  g.refl = lastbox();
  // The order must match MemPerform: box k stands for the value k + 1, so "MEM:" at k = 1 is 2.
  const char* perform[] = {"Charge flipping:", "MEM:", "Charge flipping + MEM:"};
  for (int k = 0; k < 3; ++k) {
    fequestcrwmake(g.id, 15.f, k + 7, 5.f, k + 7, perform[k], "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
    if (k == 0) g.perform = lastbox();
  }
  // Groups 5 and 6 keep the source and the kind of structure factor as two separate choices.
  fequestcrwmake(g.id, xr + 10.f, 7, xr, 7, "Phased (m80)", "L", defsize.CrwXd, defsize.CrwYd, 1, 5);
  g.phased = lastbox();
  fequestcrwmake(g.id, xr + 10.f, 8, xr, 8, "Unphased (m91)", "L", defsize.CrwXd, defsize.CrwYd, 1, 5);
  g.unphased = lastbox();
  fequestcrwmake(g.id, xr + 60.f, 7, xr + 50.f, 7, "Obs", "L", defsize.CrwXd, defsize.CrwYd, 0, 6);
  g.obs = lastbox();
  fequestcrwmake(g.id, xr + 60.f, 8, xr + 50.f, 8, "Calc", "L", defsize.CrwXd, defsize.CrwYd, 0, 6);
  g.calc = lastbox();
  fequestlinemake(g.id, 10);
  fequestlabelmake(g.id, 5.f, 11, "Presets:", "L");
  fequestbuttonmake(g.id, 40.f, 11, 70.f, defsize.ButYd, "%Structure solution");
  g.solution = but.ButtonLastMade;
  fequestbuttonmake(g.id, 120.f, 11, 70.f, defsize.ButYd, "%MEM with prior");
  g.prior = but.ButtonLastMade;
}

void memgeneralopen() {
  const Memexportcmn& m = memexportcmn;
  fequeststringedwopen(g.title, usedpart(m.MemTitle));
  fequeststringedwopen(g.file, usedpart(m.MemInputFile));
  // The first element speaks for the whole division; otherwise NDim numbers are shown.
  if (m.MemVoxel(1) < -111111) fequeststringedwopen(g.voxel, "");
  else fequestintaedwopen(g.voxel, m.MemVoxel.data(), modul.NDim, false);
  fequeststringedwopen(g.output, usedpart(m.MemOutputFile));
  for (int k = 0; k < 3; ++k) fequestcrwopen(g.perform + k, m.MemPerform == k + 1);
  fequestcrwopen(g.refl, m.MemUseRefl != 0);
  reflitems(m.MemUseRefl != 0);
  fequestbuttonopen(g.solution, 1);
  fequestbuttonopen(g.prior, 1);
}

void memgeneralupdate() {
  Memexportcmn& m = memexportcmn;
  m.MemTitle = tofield(edwstringquest(g.title), MemTextLen);
  m.MemInputFile = tofield(edwstringquest(g.file), MemTextLen);
  m.MemOutputFile = tofield(edwstringquest(g.output), MemTextLen);
  m.MemUseRefl = crwlogicquest(g.refl) ? 1 : 0;
  if (memblank(g.voxel)) {
    m.MemVoxel(1) = VoxelUndefined;
  } else {
    // Read into a scratch array so that just the first NDim elements change: in three dimensions
    // MemVoxel(4) to MemVoxel(6) keep their values.
    int n[6] = {};
    fequestintafromedw(g.voxel, n);
    for (int j = 1; j <= modul.NDim; ++j) m.MemVoxel(j) = n[j - 1];
  }
  // MemPerform keeps its value if none of the three boxes is set.
  for (int k = 0; k < 3; ++k)
    if (crwlogicquest(g.perform + k)) m.MemPerform = k + 1;
  storerefl();
}

void memgeneralcheck(int& end) {
  Memexportcmn& m = memexportcmn;
  end = 0;
  const int type = event.CheckType, n = event.CheckNumber;
  if (type == kEventButton && n == g.solution) {
    presetbutton(g.solution, 1);
  } else if (type == kEventButton && n == g.prior) {
    presetbutton(g.prior, 2);
  } else if (type == kEventCheckBox && n == g.refl) {
    if (!crwlogicquest(g.refl)) {
      // The choice is stored while its boxes are still open, and reflitems brings it back from the
      // settings when the box is checked again.
      storerefl();
      reflitems(false);
    } else {
      reflitems(true);
    }
  } else if (type == kEventCheckBox && (n == g.phased || n == g.unphased)) {
    if (n == g.unphased) {
      // Obs or Calc is read before its boxes close, so that a return to Phased can restore it.
      m.MemReflKind = crwlogicquest(g.obs) ? 1.f : 2.f;
      fequestcrwclose(g.obs);
      fequestcrwclose(g.calc);
      m.MemReflSource = 2.f;
    } else {
      fequestcrwopen(g.obs, m.MemReflKind == 1.f);
      fequestcrwopen(g.calc, m.MemReflKind != 1.f);
      m.MemReflSource = 1.f;
    }
  } else if (type == kEventEditWindow && n == g.file) {
    const std::string text(usedpart(edwstringquest(g.file)));
    // An unchanged name is passed over, so the user is not asked again about the same file.
    if (text != usedpart(m.MemInputFile)) {
      // The new name is kept even if the user declines to read the file; the dialog then goes on
      // with it as the file to write.
      m.MemInputFile = tofield(text, MemTextLen);
      // The tests run from left to right, so the question appears just for an existing file that
      // is not one of the structure's own.
      if (!structurefile(text) && existfile(text) && feyesno(-1.f, -1.f, "The MEM input file exists. Read the file?", 1)) {
        // memexport hands MemReadFile back as the name once end has closed the dialog.
        m.MemReadFile = m.MemInputFile;
        end = 1;
      }
    }
  }
}

void memgeneralcomplete(int& failed) {
  const Memexportcmn& m = memexportcmn;
  const int page = m.MemPageGeneral;
  // Set before the checks so that a return through memrefuse counts as a failure; the last line
  // clears it.
  failed = 1;
  const std::string file(usedpart(m.MemInputFile));
  if (file.empty()) return memrefuse(page, g.file, "The filename must not be empty!", "");
  if (structurefile(file)) return memrefuse(page, g.file, "The file name is used by the structure.", "");
  if (usedpart(m.MemOutputFile).empty())
    return memrefuse(page, g.output, "The name of the output file", "must not be empty!");
  // The undefined mark is also below 1, so it is tested first to get its own message.
  if (m.MemVoxel(1) < -111111) return memrefuse(page, g.voxel, "Define the division", "of the grid.");
  // In three dimensions 32 0 32 is refused at j = 2. Elements beyond NDim are not looked at.
  for (int j = 1; j <= modul.NDim; ++j)
    if (m.MemVoxel(j) < 1) return memrefuse(page, g.voxel, "The number of pixels", "must be positive.");
  // The symmetry test comes last, when the NDim divisions are known to be positive.
  if (memcheckdivision(m.MemVoxel.data()) != 1)
    return memrefuse(page, g.voxel, "The pixel division is inconsistent", "with the symmetry");
  failed = 0;
}

}  // namespace vorn
