#ifndef OBX_PLUGINS_LAYOUT_EMBEDDERPARAMETERS_H
#define OBX_PLUGINS_LAYOUT_EMBEDDERPARAMETERS_H
// Settings of the high-dimensional embedding ("Embedder (HDE)"); fixed, not plug-in parameters.

/// The power iteration settles when two successive unit iterates have a dot product of at least
/// 1 - p_iteration_threshold.
constexpr double p_iteration_threshold = 0.001;

#endif
