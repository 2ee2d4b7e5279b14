// The SBML reader: the document pass and its species, reactions and species references.
// Notes, pathways and the reaction maps are in SBMLNotes.cpp.
#include "SBMLImport.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <ombrix/ColorProperty.h>
#include <ombrix/CompressedFile.h>
#include <ombrix/DataSetKeys.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/NumberScanner.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/StringProperty.h>

#include "DocumentCut.h"
#include "SBMLText.h"

using namespace obx;

IMPORTPLUGIN(SBMLImport, "SBMLImport", "Dravon", "24/05/2006", "0", "1", "0")

namespace {
const Color speciesColor(255, 0, 0, 255);
const Color reactionColor(0, 255, 0, 255);
const Color black(0, 0, 0, 255);
const char *const sbmlNamespacePrefix = "http://www.sbml.org/sbml/level";

// The reader reports its progress every so many nodes.
const unsigned int progressInterval = 4096;

namespace sbmlImport {
// The declared default only describes the parameter: without an entry there is no file.
constexpr ParameterDescriptor<std::string> fileName =
    ParameterDescriptor<std::string>{
        dataSetKeys::fileName, "primCpdsSmmReactionsCompoundsYeast.xml",
        ParameterHelp("pathname", "This parameter defines the name of the file too open.").withoutDefaultRow()}
        .runningWith("");
} // namespace sbmlImport

// libxml2's read callback: the file is read through zlib here, each read checked, so that the
// reader stops where zlib meets damage (libxml2's own inflation reads past a stream cut short)
// and gzipped models do not depend on libxml2 inflating them.
int readInput(void *input, char *into, int size) {
  return static_cast<CompressedInput *>(input)->read(into, size > 0 ? unsigned(size) : 0u);
}
} // namespace

SBMLImport::SBMLImport(ClusterContext context) : ImportModule(context) { declare(sbmlImport::fileName); }

SBMLImport::~SBMLImport() {
  if (reader != nullptr)
    xmlFreeTextReader(reader);
}

void SBMLImport::fail(const std::string &message) {
  if (error.empty())
    error = message;
}

bool SBMLImport::import(const std::string &) {
  const std::string filename = parameter(dataSet, sbmlImport::fileName);

  viewLabel = graph->getProperty<StringProperty>("viewLabel");
  idProp = graph->getProperty<StringProperty>("id");
  nameProp = graph->getProperty<StringProperty>("name");
  geneAssociation = graph->getProperty<StringProperty>("gene_association");
  proteinAssociation = graph->getProperty<StringProperty>("proteine_association");
  subSystem = graph->getProperty<StringProperty>("sub_system");
  stoichiometry = graph->getProperty<StringProperty>("stoichiometry");
  initialAmount = graph->getProperty<StringProperty>("initial_amount");
  boundaryCondition = graph->getProperty<StringProperty>("boundary_condition");
  compartment = graph->getProperty<StringProperty>("compartment");
  reversible = graph->getProperty<IntegerProperty>("reversible");
  reaction = graph->getProperty<IntegerProperty>("reaction");
  viewColor = graph->getProperty<ColorProperty>("viewColor");
  viewLabelColor = graph->getProperty<ColorProperty>("viewLabelColor");
  viewShape = graph->getProperty<IntegerProperty>("viewShape");

  reversible->setAllNodeValue(0);
  reversible->setAllEdgeValue(0);
  reaction->setAllNodeValue(0);

  streamFile(filename);
  addSubGraphsEdgesAndProducts();

  viewBorderColor = graph->getProperty<ColorProperty>("viewBorderColor");
  viewBorderColor->setAllNodeValue(black);
  viewLabelColor->setAllNodeValue(black);
  viewShape->setAllNodeValue(1);

  if (dataSet != nullptr) {
    dataSet->set(dataSetKeys::products.name, productsOf);
    dataSet->set(dataSetKeys::reactants.name, reactantsOf);
  }
  if (!error.empty()) {
    if (pluginProgress != nullptr)
      pluginProgress->setError(error);
    return false;
  }
  return true;
}

// Keeps in the XmlError given libxml2's first fatal error, or its first error (not a warning)
// until a fatal one comes.
void SBMLImport::keepFirstError(void *kept, const _xmlError *error) {
  XmlError &first = *static_cast<XmlError *>(kept);
  if (error == nullptr || error->level < XML_ERR_ERROR || first.level == XML_ERR_FATAL ||
      (first.code != 0 && error->level != XML_ERR_FATAL))
    return;
  first.code = error->code;
  first.level = error->level;
  first.line = error->line;
  first.message = error->message != nullptr ? error->message : "";
}

void SBMLImport::streamFile(const std::string &file) {
  path = file;
  // A folder opens, and fails only when it is read from: a folder cannot be opened.
  struct stat info;
  if (!path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    fprintf(stderr, "Unable to open %s\n", path.c_str());
    fail("Unable to open " + path);
    return;
  }
  firstXmlError = XmlError();
  // libxml2 2.12 hands a structured error handler a const error, earlier releases a mutable one:
  // a generic lambda takes whichever the release declares.
  const xmlStructuredErrorFunc keepFirst = [](void *kept, auto *error) { keepFirstError(kept, error); };
  // A failed read of the input (compressed data that does not inflate) is raised outside the
  // parser, through libxml2's global handler, which would print it with whatever errno held: the
  // run takes it from before the reader is made, as making it may read already, and gives it
  // back however the run ends.
  struct GlobalErrorHandler {
    xmlStructuredErrorFunc handler = xmlStructuredError;
    void *context = xmlStructuredErrorContext;
    GlobalErrorHandler(XmlError *kept, xmlStructuredErrorFunc keep) { xmlSetStructuredErrorFunc(kept, keep); }
    ~GlobalErrorHandler() { xmlSetStructuredErrorFunc(context, handler); }
  } runHandler(&firstXmlError, keepFirst);
  // No network, no DTD loading, no entity substitution, default attributes or XInclude; no
  // XML_PARSE_HUGE, so libxml2 keeps its limits on text sizes and nesting depth.
  input = std::make_unique<CompressedInput>(path);
  if (input->isOpen())
    reader = xmlReaderForIO(readInput, nullptr, input.get(), path.c_str(), nullptr, XML_PARSE_NONET);
  if (reader == nullptr) {
    fprintf(stderr, "Unable to open %s\n", path.c_str());
    fail("Unable to open " + path);
    return;
  }
  const long fileSize = stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
  xmlTextReaderSetStructuredErrorHandler(reader, keepFirst, &firstXmlError);

  int answer;
  unsigned int count = 0;
  bool stopped = false;
  xmlResetLastError(); // the reason of a parse error is read back from libxml2's last error
  while ((answer = xmlTextReaderRead(reader)) == 1) {
    switch (xmlTextReaderNodeType(reader)) {
    case XML_READER_TYPE_ELEMENT:
      dispatchElement();
      break;
    case XML_READER_TYPE_TEXT:
    case XML_READER_TYPE_CDATA:
    case XML_READER_TYPE_WHITESPACE:
    case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
      if (!openParagraphs.empty())
        addParagraphText();
      break;
    case XML_READER_TYPE_END_ELEMENT:
      if (!openParagraphs.empty() && xmlTextReaderDepth(reader) == openParagraphs.back().depth)
        closeParagraph();
      break;
    default:
      break;
    }
    if (!error.empty()) {
      stopped = true;
      break;
    }
    if (++count % progressInterval == 0 && pluginProgress != nullptr) {
      const long done = xmlTextReaderByteConsumed(reader);
      const int step = fileSize > 0 && done >= 0 ? static_cast<int>(1000.0 * done / fileSize) : 0;
      if (pluginProgress->progress(step < 1000 ? step : 1000, 1000) != OBX_CONTINUE) {
        if (pluginProgress->state() == OBX_CANCEL)
          fail(path + " : import cancelled");
        stopped = true;
        break;
      }
    }
  }
  const std::string where = !stopped && answer != 0 ? parseErrorText() : std::string();
  xmlFreeTextReader(reader);
  reader = nullptr;
  input.reset();
  // A paragraph cut off by the end of the document says nothing.
  openParagraphs.clear();
  paragraphText.clear();
  if (!stopped && answer != 0) {
    fprintf(stderr, "%s : failed to parse\n", path.c_str());
    fail(where);
  }
}

// "failed to parse at line N: " and the reason: that the compressed data is damaged, that the file
// ends before the document does, or else libxml2's first error. The path is the caller's to show.
std::string SBMLImport::parseErrorText() const {
  // libxml2's last error, read before the second parse below replaces it.
  const xmlError *last = xmlGetLastError();
  const XmlError &first = firstXmlError;
  int line = first.line > 0 ? first.line : last != nullptr && last->line > 0 ? last->line : 0;
  if (line <= 0)
    line = xmlTextReaderGetParserLineNumber(reader);
  std::string reason = first.code != 0 ? first.message
                       : last != nullptr && last->message != nullptr ? std::string(last->message)
                                                                      : std::string();
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  std::string text = "failed to parse at line " + std::to_string(line);
  // A compressed model's damage shows to the parser as whatever the damaged bytes made of the
  // text, an end of file, or a read error that names a stale system error: say what it is.
  // Cut short, a document fails where its input ends, before its root element has ended: the
  // streaming parser then calls what it read "extra content", or names the construct the end cut.
  // A second parser, given the text in the same pass, tells that end from an error in what the
  // file holds, plain or compressed.
  DocumentCut cut(path);
  const std::string damage =
      compressedDataDamage(path, [&cut](const char *part, size_t size) { cut.take(part, size); });
  if (!damage.empty())
    return text + ": " + damage;
  // As File Open says of it; libxml2 words it by where its parser stopped.
  if (cut.blank())
    return text + ": the file is empty";
  if (first.code != 0 && cut.cutShort(first.code, first.line))
    return text + ": the file ends before the document does";
  return reason.empty() ? text : text + ": " + reason;
}

// The first element start must be an "sbml" element in an SBML namespace; that namespace is the
// one of every SBML element that follows.
bool SBMLImport::acceptRoot() {
  const char *uri = asChars(xmlTextReaderConstNamespaceUri(reader));
  const char *local = asChars(xmlTextReaderConstLocalName(reader));
  if (uri == nullptr || local == nullptr || strcmp(local, "sbml") != 0 ||
      strncmp(uri, sbmlNamespacePrefix, strlen(sbmlNamespacePrefix)) != 0)
    return false;
  sbmlNamespace = uri;
  XmlText levelText(xmlTextReaderGetAttribute(reader, BAD_CAST "level"));
  if (!levelText.present() || !scanInt(levelText.view(), level)) {
    // "http://www.sbml.org/sbml/level2/version4" and the like carry the level too.
    const char *digit = uri + strlen(sbmlNamespacePrefix);
    level = (*digit >= '1' && *digit <= '9') ? *digit - '0' : 0;
  }
  return true;
}

void SBMLImport::dispatchElement() {
  if (sbmlNamespace.empty()) {
    if (!acceptRoot()) {
      fprintf(stderr, "%s : not an SBML document\n", path.c_str());
      fail(path + " : not an SBML document");
    }
    return;
  }
  const char *uri = asChars(xmlTextReaderConstNamespaceUri(reader));
  const char *local = asChars(xmlTextReaderConstLocalName(reader));
  if (uri == nullptr || local == nullptr)
    return;
  if (sbmlNamespace == uri) {
    switch (local[0]) {
    case 'm':
      if (strcmp(local, "model") == 0) {
        XmlText name(xmlTextReaderGetAttribute(reader, BAD_CAST "name"));
        graph->setAttribute("name", std::string(name.view()));
      }
      break;
    case 's':
      if (strcmp(local, "species") == 0)
        addSpecies();
      else if (strcmp(local, "speciesReference") == 0)
        addReaction();
      break;
    case 'r':
      if (strcmp(local, "reaction") == 0)
        addReaction_node();
      break;
    case 'l':
      if (strcmp(local, "listOfReactants") == 0) {
        inReactants = true;
        sideKnown = true;
      } else if (strcmp(local, "listOfProducts") == 0) {
        inReactants = false;
        sideKnown = true;
      }
      break;
    default:
      break;
    }
  } else if (local[0] == 'p' && local[1] == '\0' && strcmp(uri, xhtmlNamespace) == 0) {
    openParagraph();
  }
}

void SBMLImport::addSpecies() {
  XmlText name(xmlTextReaderGetAttribute(reader, BAD_CAST "name"));
  XmlText id(xmlTextReaderGetAttribute(reader, BAD_CAST "id"));
  XmlText amount(xmlTextReaderGetAttribute(reader, BAD_CAST "initialAmount"));
  XmlText boundary(xmlTextReaderGetAttribute(reader, BAD_CAST "boundaryCondition"));
  XmlText place(xmlTextReaderGetAttribute(reader, BAD_CAST "compartment"));

  const node n = graph->addNode();
  const std::string label = quoteRule(name.view());
  viewLabel->setNodeValue(n, label);
  nameProp->setNodeValue(n, label);
  std::string key = quoteRule(id.view());
  idProp->setNodeValue(n, key);
  nodeById[std::move(key)] = n.id;
  initialAmount->setNodeValue(n, quoteRule(amount.view()));
  boundaryCondition->setNodeValue(n, quoteRule(boundary.view()));
  compartment->setNodeValue(n, quoteRule(place.view()));
  viewColor->setNodeValue(n, speciesColor);
}

void SBMLImport::addReaction_node() {
  XmlText name(xmlTextReaderGetAttribute(reader, BAD_CAST "name"));
  XmlText reversibleText(xmlTextReaderGetAttribute(reader, BAD_CAST "reversible"));
  XmlText id(xmlTextReaderGetAttribute(reader, BAD_CAST "id"));

  const node n = graph->addNode();
  currentReaction = n;
  nameProp->setNodeValue(n, quoteRule(name.view()));
  // Level 2 documents leave "reversible" out when it is true.
  const bool isReversible = reversibleText.present() ? quoteRule(reversibleText.view()) == "true" : level == 2;
  if (isReversible)
    reversible->setNodeValue(n, 1);
  reaction->setNodeValue(n, 1);
  viewColor->setNodeValue(n, reactionColor);
  std::string key = quoteRule(id.view());
  idProp->setNodeValue(n, key);
  nodeById[std::move(key)] = n.id;
}

void SBMLImport::addReaction() {
  XmlText species(xmlTextReaderGetAttribute(reader, BAD_CAST "species"));
  XmlText amount(xmlTextReaderGetAttribute(reader, BAD_CAST "stoichiometry"));

  auto found = nodeById.find(quoteRule(species.view()));
  if (found == nodeById.end()) {
    fprintf(stderr, "node not in supergraph\n");
    return;
  }
  // A reference outside any reaction or list has no reaction or side to join.
  if (!currentReaction.isValid() || !sideKnown)
    return;
  const node s(found->second);
  const node r = currentReaction;
  edge e;
  if (inReactants) {
    e = graph->addEdge(s, r);
    reactantsOf[r].insert(s);
  } else {
    e = graph->addEdge(r, s);
    productsOf[r].insert(s);
  }
  if (reversible->getNodeValue(r) != 0)
    reversible->setEdgeValue(e, 1);
  // Level 2 documents leave "stoichiometry" out when it is 1.
  stoichiometry->setEdgeValue(e, amount.present() || level != 2 ? quoteRule(amount.view()) : std::string("1"));
}
