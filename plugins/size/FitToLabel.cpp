// "Fit to label": gives every node the size of its "viewLabel" text, measured with the shipped
// font at size 12 (width and height truncated to whole numbers, depth 1); nodes with an empty
// label keep 18 x 18 x 1, and every edge gets 1 x 1 x 8. Lines wider than 256 are wrapped at
// spaces. Time O(total label length). No parameters; accepts every graph.
// When the font cannot be read every node keeps 18 x 18 x 1 and one line goes to stderr.
#include <iostream>
#include <string>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/OmbrixLib.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>
#include <ombrix/text/TextRenderer.h>

using namespace obx;

namespace {
const Size defaultNodeSize(18, 18, 1);
const Size edgeSize(1, 1, 8);
const int fontSize = 12;
const float maximumLineWidth = 256;
} // namespace

class FitToLabel : public SizeAlgorithm {
public:
  explicit FitToLabel(const PropertyContext &context) : SizeAlgorithm(context) {}
  ~FitToLabel() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    TextRenderer renderer;
    renderer.setMode(POLYGON_FONT);
    const std::string fontFile = OmbrixLibDir + "obx/bitmaps/font.ttf";
    const bool fontLoaded = renderer.setContext(fontFile, fontSize, 255, 255, 255);
    result->setAllNodeValue(defaultNodeSize);

    // A "viewLabel" of another kind than text is read through its text form rather than
    // stopping the run on the kind mismatch.
    PropertyInterface *labels = graph->hasProperty("viewLabel") ? graph->getProperty("viewLabel")
                                                                : graph->getProperty<StringProperty>("viewLabel");
    StringProperty *textLabels = dynamic_cast<StringProperty *>(labels);

    if (!fontLoaded) {
      std::cerr << "[ERROR] Fit to label : " << renderer.getError() << "; every node keeps the size (18, 18, 1)"
                << std::endl;
    } else {
      node n;
      forEach(n, graph->getAllNodes()) {
        const std::string label = textLabels != nullptr ? textLabels->getNodeValue(n) : labels->getNodeStringValue(n);
        if (label.empty())
          continue;
        renderer.setString(label, WRAPPED_TEXT);
        float height = 0, width = 0;
        renderer.getBoundingBox(maximumLineWidth, height, width);
        result->setNodeValue(n, Size(static_cast<float>(static_cast<int>(width)),
                                     static_cast<float>(static_cast<int>(height)), 1));
      }
    }
    result->setAllEdgeValue(edgeSize);
    return true;
  }
};

SIZEPLUGINOFGROUP(FitToLabel, "Fit to label", "Dravon team", "25/01/2006", "0", "1", "0", "")
