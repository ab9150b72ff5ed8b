// The "refine" command block: defaults of its keywords and the reading of the block into the
// editing copy `nactic` and the run values of `cmdref`.
#pragma once
#include <string>

namespace vorn {

// Slots of the refine keywords that other routines read by number.
enum RefineSlot : int {
  RefPrint = 1, RefWeight = 2, RefCycles = 3, RefFofc = 4, RefFSquare = 5, RefIExt = 6, RefITypeX = 7, RefIDistr = 8,
  RefSelSat = 10, RefDerPrint = 11, RefDerTest = 12, RefSelComp = 13, RefSkipBad = 14,
  RefStat = 15, RefIndTw = 16, RefMethod = 19, RefGrid = 20, RefUseUnobs = 21, RefOverlap = 22,
  RefSimul = 24, RefMemOut = 25, RefTwDetail = 31, RefDoLeBail = 32, RefMMaxTw = 34,
  RefWtSnThL = 35,
  RefAutKeys = 9, RefAutSpec = 17, RefNLeBail = 26, RefEsdCorr = 27, RefAutEln = 28,
  RefConvChck = 29, RefConvCycl = 30, RefSigMeth = 33, RefCallFour = 36, RefKeyDynam = 37,
  RefNcDynam = 38, RefDamp = 47, RefCorr = 48, RefDiff = 51, RefConvLim = 54, RefTolDynam = 55,
  RefRedDynam = 56, RefMarqLam = 57, RefUisoLim = 58,
  RefBadRef = 41, RefYoMin = 42, RefYoMax = 43, RefUnstab = 44, RefSnlMn = 45, RefSnlMx = 46,
  RefRadius = 49, RefTwDiff = 50, RefSigLevel = 52, RefOverDiff = 53,
  RefOmDif = 81, RefThDif = 82, RefChiDif = 83, RefAbsorb = 84, RefDfOfTw = 85,
  RefCheckRan = 86, RefSkipFlag = 87, RefFirstList = 101, RefRestric = 101, RefEquation = 102,
  RefFixed = 103, RefDontuse = 104, RefScale = 105, RefDistfix = 106, RefAnglefix = 107,
  RefTorsfix = 108, RefKeep = 109, RefLastList = 109
};

// Every refine keyword back to its default in the editing copy and the run values; the twin
// options, absorption data, skip flags and integration grids cleared.
void defaultrefine();
// Reads the refine block of the structure's .l51 (after the basic data and the structure).
void nactirefine();

// A number word of a command read right-justified in 15 columns (a longer word is cut to 15):
// integers as I15, reals as F15.5 with "." appended when the word has none, so 2 means 2.0.
// k is the running position in text; false when no word is left or it is no number.
// The next word of the command being read (nactic.KeyCommand), without trailing blanks and cut
// to len characters (0 keeps it whole); empty when none is left.
std::string refword(int& k, int len = 0);
bool refwordint(const std::string& text, int& k, int& value);
bool refwordreal(const std::string& text, int& k, float& value);

}  // namespace vorn
