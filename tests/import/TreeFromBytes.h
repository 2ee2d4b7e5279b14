#ifndef OBX_TESTS_IMPORT_TREEFROMBYTES_H
#define OBX_TESTS_IMPORT_TREEFROMBYTES_H
// Turns bytes into a small tree of entries inside an empty folder, for the file-system walk's fuzz
// target and mutation test: files and folders whose names are any bytes a name may hold, deep
// chains of folders, links to any folder (ancestors and the root included) or to nothing, sparse
// files of any size and FIFOs; no operation starts past 150 entries, every path stays below 3,000
// bytes (chains may grow from chains). Answers the number of entries made, which is what a walk
// of the folder must find.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dravontest {

class TreeFromBytes {
public:
  TreeFromBytes(const uint8_t *data, size_t size) : data(data), size(size) {}

  size_t build(const std::string &root) {
    folders.assign(1, root);
    size_t entries = 0;
    while (at < size && entries < 150) {
      const uint8_t op = next();
      const std::string folder = folders[next() % folders.size()];
      switch (op % 6) {
      case 0:
      case 1: { // a file, sparse, of any size the file system takes
        const std::string path = folder + "/" + name(16);
        if (path.size() >= maxPath)
          break;
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0)
          break;
        uint64_t length = 0;
        for (int k = next() % 9; k > 0; --k)
          length = length << 8 | next();
        if (::ftruncate(fd, static_cast<off_t>(length & 0x7fffffffffffffffull)) != 0) {
          // too large for the file system: the file stays empty
        }
        ::close(fd);
        ++entries;
        break;
      }
      case 2: { // a folder
        const std::string path = folder + "/" + name(16);
        if (path.size() < maxPath && ::mkdir(path.c_str(), 0755) == 0) {
          ++entries;
          folders.push_back(path);
        }
        break;
      }
      case 3: { // a chain of folders
        std::string path = folder;
        for (int depth = next() % 64; depth > 0; --depth) {
          const std::string deeper = path + "/" + name(4);
          if (deeper.size() >= maxPath || ::mkdir(deeper.c_str(), 0755) != 0)
            break;
          ++entries;
          path = deeper;
        }
        folders.push_back(path);
        break;
      }
      case 4: { // a link to a folder made so far, or to nothing
        const std::string path = folder + "/" + name(16);
        const uint8_t which = next();
        const std::string target = which == 255 ? std::string("/nonexistent/dravon") : folders[which % folders.size()];
        if (path.size() < maxPath && ::symlink(target.c_str(), path.c_str()) == 0)
          ++entries;
        break;
      }
      default: { // a FIFO: only its status may be read, never the FIFO opened
        const std::string path = folder + "/" + name(16);
        if (path.size() < maxPath && ::mkfifo(path.c_str(), 0644) == 0)
          ++entries;
        break;
      }
      }
    }
    return entries;
  }

private:
  static constexpr size_t maxPath = 3000;

  uint8_t next() { return at < size ? data[at++] : 0; }

  /// 1 to `longest` bytes; "/" and NUL, which no name holds, become other bytes.
  std::string name(size_t longest) {
    std::string text;
    for (size_t length = 1 + next() % longest; length > 0; --length) {
      char c = static_cast<char>(next());
      if (c == '/' || c == '\0')
        c = static_cast<char>(c + 0x80);
      text += c;
    }
    return text;
  }

  const uint8_t *data;
  size_t size;
  size_t at = 0;
  std::vector<std::string> folders;
};

} // namespace dravontest
#endif
