#ifndef OBX_OMBRIX_H
#define OBX_OMBRIX_H
// The whole core graph library in one include.
#include "BooleanProperty.h"
#include "Circle.h"
#include "Clustering.h"
#include "ColorProperty.h"
#include "DoubleProperty.h"
#include "ExportModule.h"
#include "ForEach.h"
#include "Graph.h"
#include "GraphProperty.h"
#include "ImportModule.h"
#include "IntegerProperty.h"
#include "LayoutProperty.h"
#include "PropertyAlgorithm.h"
#include "SizeProperty.h"
#include "SortTargetEdgeIterator.h"
#include "StableIterator.h"
#include "StringCollection.h"
#include "StringProperty.h"
#endif
