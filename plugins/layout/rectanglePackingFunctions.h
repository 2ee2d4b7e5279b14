#ifndef OBX_PLUGINS_LAYOUT_RECTANGLEPACKINGFUNCTIONS_H
#define OBX_PLUGINS_LAYOUT_RECTANGLEPACKINGFUNCTIONS_H
#include <vector>

#include <ombrix/PluginProgress.h>
#include <ombrix/Rectangle.h>

/// Packs axis-parallel rectangles, given by their sizes only, into one near-square block laid
/// out from (0, 0); each rectangle keeps its width and height and gets new corners. The vector
/// is never reordered.
///
/// The first k rectangles are placed one at a time, each at the best position of a sequence pair
/// of those placed before it (about i^4 operations for the i-th, so k^5 in all); the others are
/// laid in rows and columns around that block in linear time. k follows from the complexity name
/// for n rectangles: "n5" n, "n4logn" (n^4 ln n)^0.2, "n4" n^0.8, "n3logn" (n^3 ln n)^0.2,
/// "n3" n^0.6, "n2logn" (n^2 ln n)^0.2, "n2" n^0.4, "nlogn" (n ln n)^0.2, "n" n^0.2, any other
/// text 0 (every rectangle goes to the rows and columns).
///
/// progress (may be null) is told (i, k + 1) after the i-th placement of the first phase; when it
/// answers anything but go on, the call returns at once and every rectangle is left as given.
/// After the second phase it is told (k + 1, k + 1), its answer ignored.
std::vector<obx::Rectangle<float>> &RectanglePackingLimitRectangles(std::vector<obx::Rectangle<float>> &rectangles,
                                                                    const char *complexity,
                                                                    obx::PluginProgress *progress);

/// The complexity that "auto" stands for with count rectangles: "n5" up to 24, "n4logn" up to
/// 49, "n4" up to 99, "n3logn" up to 149, "n3" up to 249, "n2logn" up to 499, "n2" up to 999,
/// "nlogn" up to 4999, "n" from 5000 on.
const char *automaticPackingComplexity(size_t count);

/// Width and height of a rectangle, and the writing of its corners: the engine's only contact
/// with the rectangle type (inline: the second phase calls them for every rectangle).
inline float packedRectangleWidth(const obx::Rectangle<float> &rectangle) { return rectangle[1][0] - rectangle[0][0]; }
inline float packedRectangleHeight(const obx::Rectangle<float> &rectangle) { return rectangle[1][1] - rectangle[0][1]; }
inline void setPackedRectangle(obx::Rectangle<float> &rectangle, float x1, float y1, float x2, float y2) {
  rectangle[0][0] = x1;
  rectangle[0][1] = y1;
  rectangle[1][0] = x2;
  rectangle[1][1] = y2;
}

#endif
