#ifndef OBX_TESTS_TEMPFILE_H
#define OBX_TESTS_TEMPFILE_H
// A new empty file under /tmp for a test to write or read, removed with the object.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

struct TempFile {
  TempFile() {
    char pattern[] = "/tmp/dravon-test-XXXXXX";
    const int fd = mkstemp(pattern);
    EXPECT_GE(fd, 0);
    if (fd >= 0)
      close(fd);
    path = pattern;
  }
  ~TempFile() { std::remove(path.c_str()); }
  TempFile(const TempFile &) = delete;
  TempFile &operator=(const TempFile &) = delete;

  std::string path;
};

#endif
