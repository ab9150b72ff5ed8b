#include "crystal/model/atomy.h"

#include <memory>
#include <string>

namespace vorn {

Atomy atomy;

namespace {

// The sin(th)/lambda points (A^-1) of form-factor tables given in steps.
constexpr float stepGrid[FFStepPoints] = {
    0.00f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.10f,
    0.11f, 0.12f, 0.13f, 0.14f, 0.15f, 0.16f, 0.17f, 0.18f, 0.19f, 0.20f,
    0.22f, 0.24f, 0.25f, 0.26f, 0.28f, 0.30f, 0.32f, 0.34f, 0.35f, 0.36f, 0.38f, 0.40f,
    0.42f, 0.44f, 0.45f, 0.46f, 0.48f, 0.50f, 0.55f, 0.60f, 0.65f, 0.70f, 0.80f, 0.90f,
    1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2.0f,
    2.5f, 3.0f, 3.5f, 4.0f, 5.0f, 6.0f};

// Hydrogen: finer steps where its form factor falls fastest.
constexpr float hydrogenGrid[FFStepPoints] = {
    0.0f, 0.0215f, 0.0429f, 0.0644f, 0.0859f, 0.1073f, 0.1288f, 0.1503f, 0.1718f, 0.1932f,
    0.2147f, 0.2576f, 0.3006f, 0.3435f, 0.3864f, 0.4294f, 0.4723f, 0.5153f, 0.5582f, 0.6011f,
    0.6441f, 0.687f, 0.73f, 0.7729f, 0.8158f, 0.8588f, 0.9017f, 0.9447f, 0.9876f, 1.0305f,
    1.0735f, 1.1164f, 1.1593f, 1.2023f, 1.2452f, 1.2882f, 1.3311f, 1.374f, 1.417f, 1.4599f,
    1.5029f, 1.5458f, 1.5887f, 1.6317f, 1.6746f, 1.7176f, 1.8f, 1.82f, 1.84f, 1.86f,
    1.88f, 1.9f, 1.92f, 1.94f, 1.96f, 1.98f, 2.5f, 3.0f, 3.5f, 4.0f, 5.0f, 6.0f};

const char* const anodes[7] = {"Ti", "Cr", "Fe", "Co", "Cu", "Mo", "Ag"};

// The members the constructor leaves empty: texts and the sin(th)/lambda grids.
void setinitial() {
  for (int i = 1; i <= 7; ++i) atomy.TubeAnode(i) = anodes[i - 1];
  for (int i = 1; i <= FFStepPoints; ++i) {
    atomy.SinThLTab(i) = stepGrid[i - 1];
    atomy.SinThLTabH(i) = hydrogenGrid[i - 1];
  }
  atomy.AtTypeName.fill(std::string(2, ' '));
  atomy.AtTypeFull.fill(std::string(7, ' '));
  atomy.AtColor.fill(std::string(15, ' '));
}

}  // namespace

// Rebuilt in place: the block is too large for a temporary on the stack.
void resetatomy() {
  std::destroy_at(&atomy);
  std::construct_at(&atomy);
  setinitial();
}

// At start-up the block is as constructed, its large tables in zero static storage.
static const bool atomyReady = (setinitial(), true);

}  // namespace vorn
