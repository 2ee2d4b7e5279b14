#include "DocumentCut.h"

#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <zlib.h>

namespace {

/// What the parse met: the elements open, whether the root element has ended, and the first
/// error with whether the input had ended then.
struct Walk {
  int open = 0;
  bool rootEnded = false;
  bool ending = false;
  bool failed = false;
  int code = 0;
  int line = 0;
  bool cut = false;
};

Walk &walkOf(void *data) { return *static_cast<Walk *>(data); }

void elementStarts(void *data, const xmlChar *, const xmlChar *, const xmlChar *, int, const xmlChar **, int, int,
                   const xmlChar **) {
  ++walkOf(data).open;
}

void elementEnds(void *data, const xmlChar *, const xmlChar *, const xmlChar *) {
  Walk &walk = walkOf(data);
  walk.rootEnded = --walk.open == 0;
}

struct GzipFile {
  gzFile file = nullptr;
  explicit GzipFile(const std::string &path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && (file = gzdopen(fd, "rb")) == nullptr)
      close(fd);
  }
  ~GzipFile() {
    if (file != nullptr)
      gzclose(file);
  }
};

struct PushParser {
  xmlParserCtxtPtr context = nullptr;
  ~PushParser() {
    if (context == nullptr)
      return;
    // Entity declarations make a document even when nothing else is built.
    if (context->myDoc != nullptr)
      xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);
  }
};

} // namespace

bool documentCutShort(const std::string &path, int errorCode, int errorLine) {
  GzipFile in(path);
  if (in.file == nullptr)
    return false;
  Walk walk;
  xmlSAXHandler sax = {};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = elementStarts;
  sax.endElementNs = elementEnds;
  // libxml2 2.12 hands a structured error handler a const error, earlier releases a mutable one:
  // a generic lambda takes whichever the release declares.
  sax.serror = [](void *data, auto *error) {
    Walk &w = walkOf(data);
    if (error == nullptr || error->level < XML_ERR_ERROR || w.failed)
      return;
    w.failed = true;
    w.code = error->code;
    w.line = error->line;
    // Input that ends before anything is said so by libxml2 itself.
    w.cut = w.ending && !w.rootEnded && error->code != XML_ERR_DOCUMENT_EMPTY;
  };
  const unsigned blockSize = 1u << 16;
  auto block = std::make_unique<char[]>(blockSize);
  PushParser parser;
  int got = 0;
  while (!walk.failed && (got = gzread(in.file, block.get(), blockSize)) > 0) {
    int start = 0;
    if (parser.context == nullptr) {
      // The context reads the encoding from the input's first bytes, which it is made with.
      start = got < 4 ? got : 4;
      parser.context = xmlCreatePushParserCtxt(&sax, &walk, block.get(), start, path.c_str());
      if (parser.context == nullptr)
        return false;
      // The reader's option: nothing is fetched from the network.
      xmlCtxtUseOptions(parser.context, XML_PARSE_NONET);
    }
    xmlParseChunk(parser.context, block.get() + start, got - start, 0);
  }
  if (got < 0 || parser.context == nullptr)
    return false;
  if (!walk.failed) {
    walk.ending = true;
    xmlParseChunk(parser.context, nullptr, 0, 1);
  }
  return walk.failed && walk.code == errorCode && walk.line == errorLine && walk.cut;
}
