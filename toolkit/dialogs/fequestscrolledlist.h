// A list of more lines than a dialog shows at once, paged by an up and a down arrow.
#pragma once

namespace vorn {

struct ScrolledList {
  int rows = 0;   // lines shown at once
  int count = 0;  // lines of the list
  int first = 0;  // the line shown first, 0-based: a multiple of rows
  int up = 0, down = 0;  // the dialog-local arrows, 0 while the list fits

  // The arrows of dialog id at x, w x h, centred on lines upline and downline, made only when
  // the list does not fit (count > rows).
  void makearrows(int id, float x, int upline, int downline, float w, float h);
  // The arrows' states for the page shown: up disabled on the first page, down on the last.
  void openarrows() const;
  // A press of an enabled arrow at check point (type, number) turns the page and takes the
  // event: true then, and the caller shows the page from first.
  bool turn(int type, int number);
};

}  // namespace vorn
