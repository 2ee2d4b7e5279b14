#ifndef OBX_WIDGETS_MOUSENKEYSNAVIGATOR_H
#define OBX_WIDGETS_MOUSENKEYSNAVIGATOR_H
#include <ombrix/widgets/MousePanNZoomNavigator.h>

namespace obx {

/// The pan-and-zoom navigator with keys: the arrows move the view by a tenth of its extent
/// (faster while a key repeats), Page Up / Page Down and + / - zoom, Home fits the drawing.
class MouseNKeysNavigator : public MousePanNZoomNavigator {
public:
  MouseNKeysNavigator() : MousePanNZoomNavigator(), keyRepeat(0) {}
  ~MouseNKeysNavigator() override {}
  bool eventFilter(QObject *watched, QEvent *event) override;
  GWInteractor *clone() override { return new MouseNKeysNavigator(); }

  /// Auto-repeated presses of the key held now; 0 when no key is held.
  int keyRepeat;
};

} // namespace obx
#endif
