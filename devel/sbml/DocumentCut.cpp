#include "DocumentCut.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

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

} // namespace

struct DocumentCut::Parse {
  std::string name;
  Walk walk;
  xmlSAXHandler sax = {};
  xmlParserCtxtPtr context = nullptr;
  bool started = false;

  ~Parse() {
    if (context == nullptr)
      return;
    // Entity declarations make a document even when nothing else is built.
    if (context->myDoc != nullptr)
      xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);
  }
};

DocumentCut::DocumentCut(const std::string &path) : parse(std::make_unique<Parse>()) {
  parse->name = path;
  xmlSAXHandler &sax = parse->sax;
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
}

DocumentCut::~DocumentCut() = default;

void DocumentCut::take(const char *text, size_t size) {
  if (parse->walk.failed || size == 0)
    return;
  size_t start = 0;
  if (!parse->started) {
    parse->started = true;
    // The context reads the encoding from the input's first bytes, which it is made with.
    start = size < 4 ? size : 4;
    parse->context = xmlCreatePushParserCtxt(&parse->sax, &parse->walk, text, int(start), parse->name.c_str());
    if (parse->context == nullptr)
      return;
    // The reader's option: nothing is fetched from the network.
    xmlCtxtUseOptions(parse->context, XML_PARSE_NONET);
  }
  if (parse->context != nullptr)
    xmlParseChunk(parse->context, text + start, int(size - start), 0);
}

bool DocumentCut::cutShort(int errorCode, int errorLine) {
  Walk &walk = parse->walk;
  if (parse->context == nullptr)
    return false;
  if (!walk.failed) {
    walk.ending = true;
    xmlParseChunk(parse->context, nullptr, 0, 1);
  }
  return walk.failed && walk.code == errorCode && walk.line == errorLine && walk.cut;
}
