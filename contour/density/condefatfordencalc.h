// The atom list of a model map (j.p.d.f., density, .ent export, topological analysis): the
// images of the chosen atoms around the map region with their weights, after the choice of
// atoms and of individual images.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Centre (crystal coordinates) and radius (A, with the atom cutoff) of the map region.
void condefatregion(float* centre, float& radius);
// Remakes the list of pdf from the chosen model atoms (chosen[a - 1] non-zero): images by
// distance from the centre, weight = site-symmetry order x occupancy. Returns the ticks of the
// list positions: all set when kind or the chosen atoms differ from the previous call, else
// those of that call. box: the box selector of okolic.
std::vector<int> condefatlist(const float* centre, float radius, const std::vector<int>& chosen, int kind,
                              int box = 0);
// Unticked positions get weight 0; the count becomes the highest ticked position. The ticks
// are remembered for the next call.
void condefatticks(const std::vector<int>& ticks);
// The dialog of individual images, 15 a page: ticks by list position in and out; false after
// a cancel.
bool condefattickdialog(const std::string& title, std::vector<int>& ticks);
// The dialog of the atoms of the current phase, with the question after an empty choice:
// chosen[a - 1] non-zero for a chosen atom; false (ich non-zero) after a cancel or giving up.
bool condefatchoose(std::vector<int>& chosen, int& ich);
// True when kind and the chosen atoms are those of the previous list.
bool condefatunchanged(const std::vector<int>& chosen, int kind);
// Both dialogs; ich 0 when the list was made, non-zero after a cancel or giving up.
void condefatfordencalc(std::string_view text, int kind, int& ich);
// Forgets the remembered choice (a new structure).
void resetcondefat();

}  // namespace vorn
