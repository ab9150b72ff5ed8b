// Shared block `worksp`: paths, commands of outside programs, the canvas and graph windows.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

struct Worksp {
  // Directories, each ending with one separator.
  std::string InstallDir = std::string(256, ' ');
  std::string HomeDir = std::string(256, ' ');
  std::string TmpDir = std::string(256, ' ');
  std::string HistoryFile = std::string(256, ' ');
  // Outside programs.
  std::string EditorCommand = std::string(80, ' ');
  std::string DosShellCommand = std::string(80, ' ');
  std::string GraphicCommand = std::string(256, ' ');
  std::string XShapeCommand = std::string(80, ' ');
  std::string Sir97Name = std::string(15, ' ');
  std::string Sir97Dir = std::string(256, ' ');
  std::string Sir2002Name = std::string(15, ' ');
  std::string Sir2002Dir = std::string(256, ' ');
  std::string ExpoName = std::string(15, ' ');
  std::string ExpoDir = std::string(256, ' ');
  std::string Expo2004Name = std::string(256, ' ');
  std::string Expo2004Dir = std::string(256, ' ');
  // Printing.
  std::string PSPrinter = std::string(80, ' ');
  int PrintStyle = 10;
  int PrinterPort = 1;
  bool PrinterChosen = false;
  std::string DisplayColorMode = std::string(32, ' ');
  // Developer switch: extra checks and messages when 1.
  int DelejKontroly = 0;
  // True while the program runs as the listing viewer.
  bool ViewerMode = false;
  // One pixel in canvas units.
  float PixelWidth = 0.f;
  float PixelHeight = 0.f;
  // Drawing area of the whole window as fractions (x0, y0, x1, y1).
  Arr1<float, 4> AreaFractions;
  // The whole canvas.
  float XMinBasWin = 0.f, XMaxBasWin = 0.f, YMinBasWin = 0.f, YMaxBasWin = 0.f;
  float XCenBasWin = 0.f, YCenBasWin = 0.f, XLenBasWin = 0.f, YLenBasWin = 0.f;
  // Graph window, active window and the user transformation of the graph windows.
  float YBottomText = 0.f;
  float XMinGrWin = 0.f, XMaxGrWin = 0.f, YMinGrWin = 0.f, YMaxGrWin = 0.f;
  float XCenGrWin = 0.f, YCenGrWin = 0.f, XLenGrWin = 0.f, YLenGrWin = 0.f;
  float XMinAcWin = 0.f, XMaxAcWin = 0.f, YMinAcWin = 0.f, YMaxAcWin = 0.f;
  float XCenAcWin = 0.f, YCenAcWin = 0.f, XLenAcWin = 0.f, YLenAcWin = 0.f;
  Arr2<float, 3, 3> PlotMatrix;
  float XoMin = 0.f, XoMax = 0.f, YoMin = 0.f, YoMax = 0.f;
  float XoCen = 0.f, YoCen = 0.f, XoLen = 0.f, YoLen = 0.f;
  float ScaleX = 1.f, ScaleY = 1.f, XPix0 = 0.f, YPix0 = 0.f;
  Arr1<float, 5> XFrame, YFrame;
  Worksp() {
    AreaFractions(3) = 1.f;
    AreaFractions(4) = 1.f;
    PlotMatrix(1, 1) = PlotMatrix(2, 2) = PlotMatrix(3, 3) = 1.f;
  }
};
extern Worksp worksp;
void resetworksp();

}  // namespace vorn
