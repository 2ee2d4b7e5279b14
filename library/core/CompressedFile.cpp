#include <ombrix/CompressedFile.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <zlib.h>

namespace obx {

std::string damagedCompressedData(const char *zlibMessage) {
  std::string reason = zlibMessage != nullptr ? zlibMessage : "";
  // gzerror puts the name of the file before its reason; a file opened with gzdopen is named
  // "<fd:N>", which tells the user nothing.
  if (reason.compare(0, 4, "<fd:") == 0) {
    const size_t end = reason.find(">: ");
    if (end != std::string::npos)
      reason.erase(0, end + 3);
  }
  return "the compressed data is damaged or cut short (" + (reason.empty() ? std::string("?") : reason) + ")";
}

std::string compressedDataDamage(const std::string &path,
                                 const std::function<void(const char *text, size_t size)> &text) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::string();
  gzFile file = gzdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return std::string();
  }
  const unsigned blockSize = 1u << 16;
  auto block = std::make_unique<char[]>(blockSize);
  int got;
  // gzread gives a file that is not compressed as it is (gzdirect then says so): nothing to tell,
  // and nothing more to read unless its text is wanted.
  while ((got = gzread(file, block.get(), blockSize)) > 0) {
    if (text)
      text(block.get(), size_t(got));
    else if (gzdirect(file))
      break;
  }
  std::string damage;
  int code = Z_OK;
  const char *message = gzerror(file, &code);
  if (!gzdirect(file) && (got < 0 || (code != Z_OK && code != Z_STREAM_END)))
    damage = damagedCompressedData(message);
  gzclose(file);
  return damage;
}

} // namespace obx
