#ifndef OBX_TESTS_GZIPPED_H
#define OBX_TESTS_GZIPPED_H
// The bytes of a gzip file holding a text, as gzip and zlib's gzopen write it (default level), so
// that a test can write them, cut them or damage them.
#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

inline std::string gzipped(const std::string &text) {
  z_stream z{};
  // 15 + 16: a window of 2^15 bytes, with gzip's header and trailer.
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, uLong(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef *>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

#endif
