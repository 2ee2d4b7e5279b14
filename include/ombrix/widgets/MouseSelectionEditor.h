#ifndef OBX_WIDGETS_MOUSESELECTIONEDITOR_H
#define OBX_WIDGETS_MOUSESELECTIONEDITOR_H
#include <vector>

#include <ombrix/Coord.h>
#include <ombrix/widgets/GWInteractor.h>
#include <ombrix/Node.h>

namespace obx {

/// Moves the selected nodes: a left-button drag that starts on a selected node of the view's
/// graph moves every selected node ("viewSelection") and the bends of every edge whose two ends
/// are selected, writing the positions into the view's layout property as the mouse moves.
class MouseSelectionEditor : public GWInteractor {
public:
  MouseSelectionEditor() {}
  ~MouseSelectionEditor() override {}
  bool eventFilter(QObject *watched, QEvent *event) override;
  GWInteractor *clone() override { return new MouseSelectionEditor(); }

private:
  bool dragging = false;
  /// World point under the mouse when the drag started or last moved, on the plane of the node
  /// the drag started on.
  Coord last;
};

} // namespace obx
#endif
