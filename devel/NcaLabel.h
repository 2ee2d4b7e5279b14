#ifndef OBX_DEVEL_NCALABEL_H
#define OBX_DEVEL_NCALABEL_H
#include <string>

/// The label of the nearest common ancestor of two tree nodes, read from their heavy-path labels
/// alone ("NCA labels": decimal entries joined by the delimiter, alternately positions on heavy
/// paths, starting with one, and ranks of light children).
///
/// Entries are compared from the left. At the first entry that differs: at a heavy position (the
/// first entry, the third, ...) the common prefix followed by the smaller of the two entries (by
/// their leading decimal numbers, of any length; on equal numbers the second label's entry); at a
/// light rank the common prefix alone. A label that is a prefix of the other gives itself; equal
/// labels give the label. An empty label on either side gives the empty text. With an empty
/// delimiter each label is a single entry. Time linear in the labels' length.
std::string ncaOfLabels(const std::string &la, const std::string &lb, const std::string &delimiter);

#endif
