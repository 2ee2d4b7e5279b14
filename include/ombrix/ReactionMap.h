#ifndef OBX_REACTIONMAP_H
#define OBX_REACTIONMAP_H
// ReactionMap (a reaction node to the set of species nodes on one side of it) and its type tag
// live with the parameter sets' fixed table of tags.
#include <ombrix/Reflect.h>
#endif
