#ifndef OBX_OMBRIX_H
#define OBX_OMBRIX_H
// The whole core graph library in one include.
#include <ombrix/BooleanProperty.h>
#include <ombrix/Circle.h>
#include <ombrix/Clustering.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ExportModule.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/ImportModule.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/SortTargetEdgeIterator.h>
#include <ombrix/StableIterator.h>
#include <ombrix/StringCollection.h>
#include <ombrix/StringProperty.h>
#endif
