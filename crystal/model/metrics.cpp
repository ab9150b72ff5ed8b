#include "crystal/model/metrics.h"

namespace vorn {

Metrics metrics;

// Field by field: the block is too large for a temporary on the stack.
void resetmetrics() {
  Metrics& m = metrics;
  m.NPhase = 1;
  m.KPhase = 1;
  m.KPhaseBasic = 1;
  m.KPhaseSave = 1;
  m.PhaseName.fill(std::string(8, ' '));
  m.CellDir.fill(0.f);
  m.CellRec.fill(0.f);
  m.SinThLCoef.fill(0.f);
  m.UToBetaFactor.fill(0.f);
  m.MetricDir.fill(0.f);
  m.MetricRec.fill(0.f);
  m.OrthoMat.fill(0.f);
  m.OrthoMatInv.fill(0.f);
  m.CellVolume.fill(0.f);
  m.MetricRecSuper.fill(0.f);
  m.CellSin.fill(0.f);
  m.CellCos.fill(0.f);
  m.CellCot.fill(0.f);
  m.CellRecSin.fill(0.f);
  m.CellRecCos.fill(0.f);
  m.CellRecCot.fill(0.f);
  m.CellVolOverABC.fill(0.f);
  m.CellRecVolInv.fill(0.f);
  m.UpdateMetricTensors = 1;
}

static const bool metricsReady = (resetmetrics(), true);

}  // namespace vorn
