#ifndef OBX_DEVEL_SBML_DOCUMENTCUT_H
#define OBX_DEVEL_SBML_DOCUMENTCUT_H
#include <string>

/// Whether the parse error a reader met in a file is the file being cut short: parses the file
/// again with libxml2's push parser, building nothing, and answers true when the first error is
/// the same (its code and line) and came as the input ended before the root element did: with
/// elements still open, or before the root's start tag was whole.
///
/// The parser is handed the whole input before it is told that the input has ended: an error in
/// a complete construct, such as a mismatched end tag, even the document's last, is raised before
/// then and is no cut; nor is an error after the root element has ended, nor an input with no
/// document at all ("Document is empty"). Gzip data is read as the
/// reader reads it, a plain file as it is. Stops at the first error: the time is that of parsing
/// the file up to it, the memory one block of the file.
bool documentCutShort(const std::string &path, int errorCode, int errorLine);

#endif
