// Shared block `kart`: the one tab card.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxKartPages = 10;

struct Kart {
  int KartPages = 0;    // pages made so far, 0 no card
  int KartPage = 0;     // page in front
  int KartFirstId = 0;  // slot of page 1
  int KartLastId = 0;
  int KartOk = -1;      // global index of the card's Ok button, -1 none
  int KartEsc = 0;
  int KartLines = 0;
  int KartId = 0;       // slot of the page in front; 0 none or while a dialog is over the card
  int KartNButt = 0;    // entries of KartButt: 2 while a card is shown, 0 otherwise
  int KartActive = 0;   // 1 while a card is built or shown, 0 none or suspended
  // What a suspension hid: page count, button count and button states (KartKept 1 while held).
  int KartKept = 0, KartKeptPages = 0, KartKeptNButt = 0;
  Arr1<int, 9> KartKeptState;
  Arr1<int, 9> KartButt;  // 1 Esc, 2 Ok (-1 none)
  Arr1<int, MaxKartPages> KartDrawn;
  float KartMargin = 0.f, KartTitleYd = 0.f, KartTabYd = 0.f, KartButtYd = 0.f;
  float KartXMin = 0.f, KartXMax = 0.f, KartYMin = 0.f, KartYMax = 0.f;
  Arr1<float, MaxKartPages> KartTabXMin, KartTabXMax, KartTabYMin, KartTabYMax;
  Arr1<float, MaxKartPages> KartTabWidth;
  Arr1<std::string, MaxKartPages> KartTitle;  // 60 characters
  Kart() { KartTitle.fill(std::string(60, ' ')); }
};
extern Kart kart;
void resetkart();

}  // namespace vorn
