// A small structure in phase 1 for the site-symmetry, reference and neighbour tests.
#pragma once
#include <string>
#include <vector>

// Fresh model blocks of dimension ndim, errors cleared, console captured. Without full only
// the atom counts of the atom blocks are cleared (sitesatom clears what it fills).
void sitesreset(int ndim = 3, bool full = true);
// Cell of part 1, metrics derived.
void sitescell(float a, float b, float c, float alpha, float beta, float gamma);
// Appends an operator of part 1 ("-x y+1/2 -z", NDim components); false on a syntax error.
bool sitesop(const std::string& text);
// Appends an operator from a rotation by rows (3 x 3) and a translation.
void sitesop(const float* rotrows, const float* trans);
// Appends a centring vector (NDim components; the zero vector is there already).
void sitescentring(const std::vector<float>& v);
// Appends an independent atom of phase 1, part 1, occupancy 1; returns its slot.
int sitesatom(const std::string& name, float x, float y, float z, int type = 1);
// Stores the current phase's counts in their per-phase copies (restorephase reads them).
void sitesdone();

// A fixture of tests/data/sites/: cell, "centro", centring vectors, operators, atoms,
// a distance limit and atom references; loads it into the blocks when asked.
struct SitesFixture {
  std::string name;
  float cell[6] = {};
  int icentro = 2;
  std::vector<std::vector<float>> lattvec;
  std::vector<std::string> ops;
  struct Atom {
    std::string name;
    int type;
    float x[3];
  };
  std::vector<Atom> atoms;
  float dmax = 0.f;
  std::vector<std::string> refs;
  bool load() const;
};
// Empty name when the file cannot be read.
SitesFixture readsitesfixture(const std::string& file);

// The groups of tools/ref/sites.py (cctbx): operators modulo centring (rotation by rows, then
// the translation), points near special positions with their order, exact site and special
// operator, and one general point.
struct SitesGroup {
  std::string symbol;
  float cell[6] = {};
  bool origincentric = false;
  std::vector<std::vector<float>> ltr, ops;
  struct Site {
    float x[3];
    int order;
    float exact[3];
    float sop[12];
  };
  std::vector<Site> sites;
  float general[3] = {};
  // Loads the group; with implied inversion only the first (proper) half is stored.
  void load(bool implied) const;
};
const std::vector<SitesGroup>& sitesgroups();
