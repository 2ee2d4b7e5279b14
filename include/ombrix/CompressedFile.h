#ifndef OBX_COMPRESSEDFILE_H
#define OBX_COMPRESSEDFILE_H
// Gzip-compressed input, as the readers tell it: a reader that stops early on compressed data
// names the damage rather than what the damage made of the text (a parse error, an end of file,
// or a stale system error).
#include <cstddef>
#include <functional>
#include <string>

namespace obx {

/// The reason told for compressed data that zlib could not read to its end, with zlib's own
/// words (gzerror's message, less the "<fd:N>: " it puts before a reason when the file was opened
/// with gzdopen): "the compressed data is damaged or cut short (<zlib's reason>)".
std::string damagedCompressedData(const char *zlibMessage);

/// When the file holds gzip data that cannot be read to its end (cut short, damaged so that it
/// does not inflate, or failing its check), the reason, as damagedCompressedData words it; empty
/// for intact gzip data, a file that is not compressed, and a file that cannot be opened. Reads
/// the whole file: meant for a reader that has already failed. When given, text is handed the
/// file's text in order, block by block (inflated, or a plain file as it is), so that the reader
/// can look at it again in the same pass.
std::string compressedDataDamage(const std::string &path,
                                 const std::function<void(const char *text, size_t size)> &text = nullptr);

} // namespace obx
#endif
