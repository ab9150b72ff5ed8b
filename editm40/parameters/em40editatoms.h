// The dialog "Atom edit": atoms from..to one by one, their definition (name, type, ADP kind,
// multipole model, wave counts) and their values, keys and special parameters.
#pragma once

namespace vorn {

// ich 0 after Ok, 1 after Esc; nothing happens for to < from. Changes go into the model.
void em40editatoms(int from, int to, int& ich);

}  // namespace vorn
