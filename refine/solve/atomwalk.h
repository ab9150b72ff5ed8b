// The walk over the parameters of atoms and molecular positions in the order of the global
// parameter vector, shared by the shift application and the final-values listing; what is
// done with each cell is the walker's.
#pragma once
#include <string>

namespace vorn {

struct AtomWalker {
  virtual ~AtomWalker() = default;
  // Start of atom slot i or of position ip (its name heads the label line).
  virtual void atom(int i) = 0;
  virtual void position(int ip, const std::string& name) = 0;
  // One parameter: its label, value and s.u. places; factor turns the stored value into the
  // shown one (U from B or beta).
  virtual void cell(const std::string& label, float& value, float& su, float factor) = 0;
  // The equivalent isotropic value of an anisotropic atom, labelled with label.
  virtual void equivalent(const std::string& label, float value, float su) = 0;
  // Places of the parameter vector the walk passes without a cell.
  virtual void skip(int n) = 0;
  virtual void print() = 0;
  // After the isotropic ADP of atom i.
  virtual void isotropic(int i) = 0;
  // After an S tensor (nine components by columns) of composite part isw.
  virtual void stensor(float* s, int isw) = 0;
  bool pending() const;
};

// Atoms first..last of composite part isw.
void walkatoms(int first, int last, int isw, AtomWalker& w);
// The molecules of the current phase: each one's model atoms, then its positions.
void walkmolecules(AtomWalker& w);

}  // namespace vorn
