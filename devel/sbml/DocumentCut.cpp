#include "DocumentCut.h"

#include <cstring>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace {

/// What the parse met: the elements open, whether the root element has ended, and the first
/// error that stopped it, with whether that error is the input ending.
struct Walk {
  int open = 0;
  bool rootEnded = false;
  bool ending = false;
  bool failed = false;
  int code = 0;
  int line = 0;
  bool cut = false;
};

/// The SAX callbacks are handed the parser context, as libxml2's own declaration handlers need.
Walk &walkOf(void *context) { return *static_cast<Walk *>(static_cast<xmlParserCtxtPtr>(context)->_private); }

void elementStarts(void *context, const xmlChar *, const xmlChar *, const xmlChar *, int, const xmlChar **, int, int,
                   const xmlChar **) {
  ++walkOf(context).open;
}

void elementEnds(void *context, const xmlChar *, const xmlChar *, const xmlChar *) {
  Walk &walk = walkOf(context);
  walk.rootEnded = --walk.open == 0;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Whether the parser is at the last construct of its input: no '<' comes after its place. The
/// parser waits for the end of a construct (the ';' of a reference, the quote that closes an
/// attribute value) until the input ends when none comes; it then parses the construct and may
/// stop at an error far from the end, with the rest of the document after it.
bool atLastConstruct(const xmlParserInputPtr input) {
  if (input == nullptr || input->cur == nullptr || input->cur >= input->end)
    return true;
  return std::memchr(input->cur + 1, '<', size_t(input->end - input->cur - 1)) == nullptr;
}

} // namespace

struct DocumentCut::Parse {
  std::string name;
  Walk walk;
  xmlSAXHandler sax = {};
  xmlParserCtxtPtr context = nullptr;
  bool started = false;
  /// Whether the text holds nothing but white space so far; whether it opens with markup: its
  /// first character, past a byte-order mark and white space (and the zero bytes of UTF-16),
  /// is '<'. Undecided while only such bytes have come.
  bool blank = true;
  bool openingKnown = false;
  bool opensWithMarkup = false;

  ~Parse() {
    if (context == nullptr)
      return;
    // The document holds the declarations of the internal subset.
    if (context->myDoc != nullptr)
      xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);
  }

  void noteOpening(const char *text, size_t size) {
    for (size_t i = 0; i < size && (blank || !openingKnown); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (isBlank(c))
        continue;
      blank = false;
      if (!openingKnown && c != 0 && c != 0xEF && c != 0xBB && c != 0xBF && c != 0xFE && c != 0xFF) {
        openingKnown = true;
        opensWithMarkup = c == '<';
      }
    }
  }
};

DocumentCut::DocumentCut(const std::string &path) : parse(std::make_unique<Parse>()) {
  parse->name = path;
  xmlSAXHandler &sax = parse->sax;
  // libxml2's own handlers for the document type declaration, so that entities declared in it
  // are known as the reader knows them; nothing of the content is built.
  xmlSAXVersion(&sax, 2);
  sax.startElementNs = elementStarts;
  sax.endElementNs = elementEnds;
  sax.characters = nullptr;
  sax.ignorableWhitespace = nullptr;
  sax.cdataBlock = nullptr;
  sax.comment = nullptr;
  sax.processingInstruction = nullptr;
  sax.reference = nullptr;
  // libxml2 2.12 hands a structured error handler a const error, earlier releases a mutable one:
  // a generic lambda takes whichever the release declares. Only a fatal error stops the parser:
  // an error it reads past, such as an undeclared namespace prefix, is not why it stopped.
  sax.serror = [](void *context, auto *error) {
    const xmlParserCtxtPtr parser = static_cast<xmlParserCtxtPtr>(context);
    if (error == nullptr || error->level != XML_ERR_FATAL || parser->_private == nullptr)
      return;
    Walk &w = walkOf(context);
    if (w.failed)
      return;
    w.failed = true;
    w.code = error->code;
    w.line = error->line;
    // Releases before 2.12 say "Extra content at the end of the document" as the input ends in
    // the prolog, without parsing the construct they waited at: the document is unfinished.
    w.cut = w.ending && !w.rootEnded && (error->code == XML_ERR_DOCUMENT_END || atLastConstruct(parser->input));
  };
}

DocumentCut::~DocumentCut() = default;

void DocumentCut::take(const char *text, size_t size) {
  parse->noteOpening(text, size);
  if (parse->walk.failed || size == 0)
    return;
  size_t start = 0;
  if (!parse->started) {
    parse->started = true;
    // The context reads the encoding from the input's first bytes, which it is made with.
    start = size < 4 ? size : 4;
    parse->context = xmlCreatePushParserCtxt(&parse->sax, nullptr, text, int(start), parse->name.c_str());
    if (parse->context == nullptr)
      return;
    parse->context->_private = &parse->walk;
    // The reader's option: nothing is fetched from the network.
    xmlCtxtUseOptions(parse->context, XML_PARSE_NONET);
  }
  if (parse->context != nullptr)
    xmlParseChunk(parse->context, text + start, int(size - start), 0);
}

bool DocumentCut::blank() const { return parse->blank; }

bool DocumentCut::cutShort(int errorCode, int errorLine) {
  Walk &walk = parse->walk;
  if (parse->context == nullptr || !parse->opensWithMarkup)
    return false;
  if (!walk.failed) {
    walk.ending = true;
    xmlParseChunk(parse->context, nullptr, 0, 1);
  }
  return walk.failed && walk.code == errorCode && walk.line == errorLine && walk.cut;
}
