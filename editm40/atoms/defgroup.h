// Choice of a group of atoms or molecule positions for the editor's commands.
#pragma once

namespace vorn {

// Marks atoms of the current phase (zakl.AtomSelected); first and last marked slot, first 0
// when nothing was marked or the choice was cancelled. atomiconly 1: the atomic part only.
void defgroup(int& first, int& last, int atomiconly);
// flags(1..400): one per name of zakl.MolPosName; ich non-zero on Esc.
void defmolgroup(bool* flags, int& ich);
// 0 atomic part, 1 molecular part, 2 whole structure (offered for whole = 1), -1 nothing.
int selpart(int whole);
// "Setting or deleting modulation waves": ich 1 when nothing was chosen.
void zmvln(int& ich);

}  // namespace vorn
