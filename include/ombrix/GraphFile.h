#ifndef OBX_GRAPHFILE_H
#define OBX_GRAPHFILE_H
// The graph file (".obx.gz"): our own line-based text, compressed with gzip. The first line names
// the format and its version ("OBX-GRAPH 1"), so that later versions can read older files.
#include <string>

namespace obx {

class Graph;

/// Writes the graph and its whole sub-graph tree to path.
///
/// What a reload gives back: the node and edge ids, each graph's node and edge orders, each node's
/// edge order (a loop's two ends at their places), the sub-graph tree in order with each
/// sub-graph's id, every attribute of a supported type (text, int, unsigned int, bool, float,
/// double, Color, Coord, Size; attributes of other types are not written), and every property
/// with its kind, name, node and edge defaults and values, "viewMetaGraph" and edge bends
/// included. Names and texts may hold any bytes, the empty name too. Ids handed out after a
/// reload continue after the largest id in the file.
///
/// Saving a sub-graph alone writes it as the file's root: its elements (as a root, in ascending id
/// order), its own sub-graph tree, and every property it sees, its own and those its elements
/// inherit, with their values on its elements. A graph-valued property value that points outside
/// the written tree cannot be written and reads back as no graph.
///
/// How a file is written. Kept: compressed, and on the disk before it replaces the target.
/// Scratch: for a file that lives no longer than the program writing it (a working copy): stored
/// in gzip's format without compression and left to the system's cache, which costs a fraction
/// of the time of a kept file; loadGraph reads both alike.
enum class SaveMode { Kept, Scratch };

/// The file is written to a temporary file beside path and renamed over path only when the whole
/// write succeeded: a failed save leaves any previous file untouched. Answers false, with the
/// reason in errorMsg when given, when the file cannot be written.
bool saveGraph(Graph *graph, const std::string &path, std::string *errorMsg = nullptr, SaveMode mode = SaveMode::Kept);

/// Reads a graph file written by saveGraph and answers a new root graph owned by the caller, or
/// null with the reason (naming the line) in errorMsg when given: a file that cannot be opened,
/// a folder, a device, a pipe or a socket ("cannot open \"<path>\": it is a folder"), a file
/// that is not a graph file or of a later version, truncated or corrupted. A failed read
/// leaves nothing behind. Counts in the file are never trusted for memory: storage grows with
/// what the file actually holds, and ids may not run far ahead of the elements listed.
Graph *loadGraph(const std::string &path, std::string *errorMsg = nullptr);

} // namespace obx
#endif
