// Graph windows: the graph window inside the canvas, the active window inside it, and the
// transformation from user coordinates (through PlotMatrix) to canvas units.
#pragma once

namespace vorn {

void femakegrwin(float dleft, float dright, float dbottom, float dtop);
void fecleargrwin();
void femakeacwin(float dleft, float dright, float dbottom, float dtop);
void fesettransxo2x(float xomin, float xomax, float yomin, float yomax, int iso);
float fexo2x(float xo);
float feyo2y(float yo);
float fex2xo(float x);
float fey2yo(float y);
// xf and x are 3-vectors; x(3) is 0.
void fexf2x(const float* xf, float* x);
void femakeacframe();

}  // namespace vorn
