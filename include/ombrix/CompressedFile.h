#ifndef OBX_COMPRESSEDFILE_H
#define OBX_COMPRESSEDFILE_H
// Gzip-compressed input, as the readers tell it: a reader that stops early on compressed data
// names the damage rather than what the damage made of the text (a parse error, an end of file,
// or a stale system error).
#include <cstddef>
#include <functional>
#include <string>

struct gzFile_s;

namespace obx {

/// The reason told for compressed data that zlib could not read to its end, with zlib's own
/// words (gzerror's message, less the "<fd:N>: " it puts before a reason when the file was opened
/// with gzdopen): "the compressed data is damaged or cut short (<zlib's reason>)".
std::string damagedCompressedData(const char *zlibMessage);

/// A file read through zlib: gzip data inflated, anything else passed on as it is. The first error
/// met is kept: zlib tells of a stream cut short on the read that returned its last data, and
/// from zlib 1.3.2 on the next read clears it, so every read is looked at.
class CompressedInput {
public:
  /// Opens the file; isOpen() says whether it could.
  explicit CompressedInput(const std::string &path);
  /// Reads from an open descriptor, which it closes; a buffer size of 0 keeps zlib's.
  explicit CompressedInput(int fd, unsigned bufferSize = 0);
  ~CompressedInput();
  CompressedInput(const CompressedInput &) = delete;
  CompressedInput &operator=(const CompressedInput &) = delete;

  bool isOpen() const { return file != nullptr; }
  /// As gzread: the bytes read, 0 at the end, -1 on an error. The data of the read that met an
  /// error is handed over; every later read answers -1.
  int read(char *into, unsigned size);
  /// The first error met, as damagedCompressedData words it (for a file that is not compressed,
  /// a failed read); empty when none.
  const std::string &error() const { return firstError; }
  /// Whether the file holds gzip data, as its first read tells.
  bool compressed() const;

private:
  gzFile_s *file = nullptr;
  std::string firstError;
};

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
