// Entries of the components built after the main program, filled by their install routines
// at start-up. An empty slot answers that its component is not built yet.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

struct ComponentSlots {
  void (*pwdimport)() = nullptr;
  void (*pwdlebail)(int code) = nullptr;  // Tools -> Powder -> Make LeBail (code 0)
  void (*pwdsavebackground)() = nullptr;
  void (*pwdsimulation)() = nullptr;      // Tools -> Special tools -> Powder simulation
  void (*pwdresetpowderpar)() = nullptr;  // Tools -> Powder -> Reset powder parameters
  void (*pwdoptions)(int& ich) = nullptr;  // the structure editor's powder options
  void (*pwdprf)(int mode) = nullptr;      // Tools -> Powder -> Profile viewer, and after Le Bail
  void (*dist)() = nullptr;
  void (*fourier)() = nullptr;
  void (*setcommandsfourier)() = nullptr;  // the "fourier" command dialogs
  void (*setcommandsdist)() = nullptr;     // the "dist" command dialogs
  void (*setcommandsrefine)() = nullptr;   // the "refine" command editor
  void (*zshelxe)(int code) = nullptr;
  void (*zkovrex)() = nullptr;
  void (*zxd)() = nullptr;
  void (*readcif)(int code) = nullptr;  // also the batch bond-valence tool's import of a block
  void (*exportm91)() = nullptr;
  void (*editm50)() = nullptr;  // the basic-data editor: Run -> EditM50 and its other callers
  void (*editm40)() = nullptr;  // the structure editor: Run -> EditM40
  void (*importreflections)() = nullptr;  // File -> Reflection file -> Import
  void (*crlexclrefl)() = nullptr;  // File -> Reflection file -> Exclude reflections from m95
  void (*makefinalcif)() = nullptr;  // File -> Export structure to -> CIF
  void (*refine)(int mode) = nullptr;  // 0 Run -> Refine, 1 the preparation only
  void (*memexport)(std::string& name) = nullptr;  // the MEM export dialog
  void (*updateciffile)() = nullptr;  // Tools -> specialities, line 10: the CIF item list
  void (*refsummary)() = nullptr;     // Tools -> specialities, line 9: the Fo/Fc summary run
  void (*bondvalbatch)() = nullptr;   // Tools -> specialities, line 5: the CIF bond-valence tool
  void (*zmatm)(int& ich) = nullptr;  // atoms of molecules to the atomic part
  void (*zmatmall)(int& ich) = nullptr;  // the same for every atom of every molecule (the supercell's)
  // The structure editor's transformations for the structure-wide tools: operation k of part 1
  // set (the store then holds k), the derived fields, the transformation or expansion of the
  // current phase, the merging of coinciding atoms, the molecule-position names and the moves
  // of molecule records.
  void (*em40settrop)(int k, const float* rot, const float* shift) = nullptr;
  void (*em40settr)(int mode) = nullptr;
  void (*em40transall)(int& ich) = nullptr;
  void (*em40expandall)(int& ich) = nullptr;
  void (*mergat)(int klic, int& ich) = nullptr;
  void (*setmolname)() = nullptr;
  void (*molsun)(int first, int last, int target) = nullptr;
  // The "refine" and "dist" blocks loaded for editing and written back.
  void (*opencommandsrefine)() = nullptr;
  void (*rewritecommandsrefine)(int ich) = nullptr;
  void (*opencommandsdist)() = nullptr;
  void (*rewritecommandsdist)(int ask) = nullptr;
  void (*distselectall)() = nullptr;  // every atom a central and a neighbour atom
  void (*em40editparameters)(int menu, int item) = nullptr;  // the Parameters pull-down
  void (*drkumaindex)(int source) = nullptr;  // Tools -> specialities, line 8: indexing (source 0)
  void (*kuma)() = nullptr;  // Tools -> specialities, line 1: the KUMA tools
  void (*datred)() = nullptr;                 // Run -> Datred
  void (*drsgtest)(int& status) = nullptr;    // File -> Reflection file -> Space group test
  void (*celltr)() = nullptr;                 // Tools -> Transformations: cell
  void (*drchngmodvec)() = nullptr;           // Tools -> Transformations: modulation vectors
  void (*drbruker)() = nullptr;              // Tools -> specialities, line 2: the Bruker tools
  void (*cad4)() = nullptr;                  // Tools -> specialities, line 3: CAD4 reflection lists
  void (*drtestdiffractometer)() = nullptr;  // Tools -> specialities, line 6: the axis-convention test
  void (*simulace)() = nullptr;  // Tools -> Reciprocal space viewer: the precession photographs
  void (*latticeview)(int mode) = nullptr;  // Tools -> specialities, line 4: the layer viewer (mode 1)
  void (*contour)() = nullptr;  // Run -> Contour
  // The structure solution by the outside program in ProgDir (blank: the current directory).
  void (*runsir)(std::string_view ProgDir, std::string_view ProgName) = nullptr;
  // The export of the structure to outside formats.
  void (*trm4050)(int format, std::string& name, std::string_view text, int& ich) = nullptr;
  void (*drexport)(int mode, std::string_view name) = nullptr;  // File -> Export structure to -> SHELX (mode -1)
  void (*tpcriticalpoints)() = nullptr;  // Tools -> Topological analysis -> Find critical points
  void (*tpintegration)() = nullptr;     // Tools -> Topological analysis -> Basin integration
  void (*transtls)() = nullptr;  // Tools -> Special tools -> Transform TLS
  void (*maketables)() = nullptr;  // Tools -> Special tools -> Tables for publication
  // The approximant of a modulated structure handed to the export of that format.
  void (*graphicoutput)(int format, std::string_view name, int namemode, int& ich) = nullptr;
  void (*rivavo)() = nullptr;      // Run -> Rivavo
  void (*graphmapa)() = nullptr;   // Tools -> Special tools -> 2d displacement map
};
extern ComponentSlots componentslots;
void resetcomponentslots();

// The Error "<name> is not built yet", ErrFlag set: the answer of an empty slot.
void notbuilt(std::string_view name);
// Runs the entry in slot, or tells that name is not built yet.
void runslot(void (*slot)(), const char* name);
// The same for an entry that takes a caller code.
void runslot(void (*slot)(int), int code, const char* name);

// The powder options of the structure editor; ich 1 when the dialog is not built.
void callpwdoptions(int& ich);
// Run -> EditM40.
void calleditm40();
// Run -> EditM50 and the other calls of the basic-data editor from the main program.
void calleditm50();
// Run -> Dist.
void calldist();
// Run -> Fourier, and the refinement's call of the Fourier component.
void runfourier();
// File -> Reflection file -> Create refinement file m91, and the other makings of .m91.
void callexportm91();
// Run -> Refine and the other callers of a refinement run.
void callrefine(int mode);
// Atoms of molecules made independent atoms; ich 1 when cancelled or not built.
void callzmatm(int& ich);
// Line menu (item: its second level) of the Parameters pull-down.
void callem40editparameters(int menu, int item);
// The structure editor's services of the transformations; each sets ErrFlag and tells that it
// is not built when its slot is empty (callem40settrop, callem40expand and callmergat then
// leave ich 1).
void callem40settrop(int k, const float* rot, const float* shift);
void callem40settr(int mode);
void callem40expandall(int& ich);
void callem40transall(int& ich);
void callmergat(int klic, int& ich);
void callsetmolname();
void callmolsun(int first, int last, int target);
void callopencommandsrefine();
void callrewritecommandsrefine(int ich);
void callopencommandsdist();
void callrewritecommandsdist(int ask);
// Run, line 10 (which 1) or 11 (2): the solution program of the settings for the data.
void runsir(int which);
// The export to outside formats: format 0 asks, name blank asks (and comes back without its
// extension); ich non-zero when the user cancelled.
void trm4050(int format, std::string& name, std::string_view text, int& ich);
// The MEM export: the dialog again with the file it hands back, until it hands back none.
void runmemexport();
// Tools -> Special tools -> Transform TLS.
void transtls();
// Tools -> Special tools -> Tables for publication.
void maketables();
// The approximant of a modulated structure exported in format (0 asks) under name (blank
// asks); ich non-zero when cancelled or not built.
void graphicoutput(int format, std::string_view name, int namemode, int& ich);
// Run -> Rivavo.
void callrivavo();
// Tools -> Special tools -> 2d displacement map.
void callgraphmapa();

}  // namespace vorn
