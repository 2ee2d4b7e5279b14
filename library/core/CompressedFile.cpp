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

CompressedInput::CompressedInput(const std::string &path)
    : CompressedInput(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}

CompressedInput::CompressedInput(int fd, unsigned bufferSize) {
  if (fd < 0)
    return;
  file = gzdopen(fd, "rb");
  if (file == nullptr)
    close(fd);
  else if (bufferSize > 0)
    gzbuffer(file, bufferSize);
}

CompressedInput::~CompressedInput() {
  if (file != nullptr)
    gzclose(file);
}

int CompressedInput::read(char *into, unsigned size) {
  if (!firstError.empty())
    return -1;
  const int got = gzread(file, into, size);
  int code = Z_OK;
  const char *message = gzerror(file, &code);
  if (got < 0 || (code != Z_OK && code != Z_STREAM_END))
    firstError = damagedCompressedData(message);
  return got > 0 || firstError.empty() ? got : -1;
}

bool CompressedInput::compressed() const { return !gzdirect(file); }

std::string compressedDataDamage(const std::string &path,
                                 const std::function<void(const char *text, size_t size)> &text) {
  CompressedInput input(path);
  if (!input.isOpen())
    return std::string();
  const unsigned blockSize = 1u << 16;
  auto block = std::make_unique<char[]>(blockSize);
  // A file that is not compressed has nothing to tell, and nothing more to read unless its text
  // is wanted.
  for (int got; (got = input.read(block.get(), blockSize)) > 0;) {
    if (text)
      text(block.get(), size_t(got));
    else if (!input.compressed())
      break;
  }
  return input.compressed() ? input.error() : std::string();
}

} // namespace obx
