#ifndef OBX_WIDGETS_MOUSEPANNZOOMNAVIGATOR_H
#define OBX_WIDGETS_MOUSEPANNZOOMNAVIGATOR_H
#include <ombrix/widgets/GWInteractor.h>

namespace obx {

/// Moves the camera with the mouse: dragging with the left button pans the drawing along with the
/// pointer; a left click without a drag brings the clicked point to the middle of the view (on
/// the release); the wheel zooms in (away from the user) or out by 1.1 per notch, keeping the
/// point under the pointer in place.
class MousePanNZoomNavigator : public GWInteractor {
public:
  MousePanNZoomNavigator() : GWInteractor() {}
  ~MousePanNZoomNavigator() override {}
  bool eventFilter(QObject *watched, QEvent *event) override;
  GWInteractor *clone() override { return new MousePanNZoomNavigator(); }
};

} // namespace obx
#endif
