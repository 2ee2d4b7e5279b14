#include <ombrix/CompressedFile.h>

#include <memory>
#include <zlib.h>

namespace obx {

std::string damagedCompressedData(const char *zlibMessage) {
  return std::string("the compressed data is damaged or cut short (") +
         (zlibMessage != nullptr && *zlibMessage != '\0' ? zlibMessage : "?") + ")";
}

std::string compressedDataDamage(const std::string &path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr)
    return std::string();
  const unsigned blockSize = 1u << 16;
  auto block = std::make_unique<char[]>(blockSize);
  int got;
  // gzread gives a file that is not compressed as it is (gzdirect then says so): nothing to tell.
  while ((got = gzread(file, block.get(), blockSize)) > 0)
    if (gzdirect(file))
      break;
  std::string damage;
  int code = Z_OK;
  const char *message = gzerror(file, &code);
  if (!gzdirect(file) && (got < 0 || (code != Z_OK && code != Z_STREAM_END)))
    damage = damagedCompressedData(message);
  gzclose(file);
  return damage;
}

} // namespace obx
