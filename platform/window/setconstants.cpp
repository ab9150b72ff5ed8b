#include "platform/window/setconstants.h"

#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edwa.h"
#include "platform/blocks/edwa.h"
#include "platform/blocks/worksp.h"

namespace vorn {

void setconstants() {
  // Default item sizes fall on whole pixels, so items drawn next to each other do not overlap.
  defsize.CrwXd = fexpixround(defsize.CrwXd);
  defsize.CrwYd = feypixround(defsize.CrwYd);
  defsize.CheckXd = fexpixround(defsize.CheckXd);
  defsize.CheckYd = feypixround(defsize.CheckYd);
  defsize.EdwYd = feypixround(defsize.EdwYd);
  defsize.ButYd = feypixround(defsize.ButYd);
  defsize.UpDownXd = fexpixround(defsize.UpDownXd);
  defsize.UpDownYd = feypixround(defsize.UpDownYd);
  defsize.SelwYd = feypixround(defsize.SelwYd);
  defsize.MenuLineYd = feypixround(defsize.MenuLineYd);
  defsize.FrameWidth = 3 * worksp.PixelWidth;
  edwa.CaretUnit = 2 * worksp.PixelWidth;
  edwa.CaretUnit = 2 * worksp.PixelWidth;
}

}  // namespace vorn
