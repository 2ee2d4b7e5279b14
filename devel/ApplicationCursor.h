#ifndef OBX_DEVEL_APPLICATIONCURSOR_H
#define OBX_DEVEL_APPLICATIONCURSOR_H
#include <Qt>

/// Makes the shape the cursor shown over the whole application. Qt keeps a stack of override
/// cursors; this keeps exactly one, so the cursor always tells the current state.
void setApplicationCursor(Qt::CursorShape shape);

#endif
