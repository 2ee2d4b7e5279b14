// The SBML reader: notes paragraphs, pathway sub-graphs and the species that join them.
#include <cstdio>

#include <libxml/xmlreader.h>

#include <ombrix/ColorProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/StringProperty.h>

#include "SBMLImport.h"
#include "SBMLText.h"

using namespace obx;

namespace {
const Color unknownClassColor(170, 170, 0, 255);

// A paragraph's text is held whole until the paragraph ends: past this size (libxml2's own limit
// on one text) the document is refused rather than held in memory.
const size_t maxParagraphText = 10 * 1000 * 1000;
} // namespace

// A notes paragraph describes the last reaction read before it, wherever it stands. Its text is
// the text of everything inside it, gathered as the reader streams by (entity references and
// comments give none); it takes effect when the paragraph ends. Paragraphs before the first
// reaction describe nothing and are not gathered.
void SBMLImport::openParagraph() {
  if (!currentReaction.isValid())
    return;
  if (xmlTextReaderIsEmptyElement(reader) == 1)
    return; // no text, no words
  openParagraphs.push_back({xmlTextReaderDepth(reader), currentReaction, paragraphText.size()});
}

void SBMLImport::addParagraphText() {
  const char *text = asChars(xmlTextReaderConstValue(reader));
  if (text == nullptr)
    return;
  paragraphText += text;
  if (paragraphText.size() > maxParagraphText) {
    fprintf(stderr, "%s : failed to parse\n", path.c_str());
    fail("failed to parse at line " + std::to_string(xmlTextReaderGetParserLineNumber(reader)) +
         ": a notes paragraph holds more than " + std::to_string(maxParagraphText) + " bytes");
  }
}

void SBMLImport::closeParagraph() {
  const OpenParagraph paragraph = openParagraphs.back();
  openParagraphs.pop_back();
  setReactionNotes(paragraph.reaction, std::string_view(paragraphText).substr(paragraph.start));
  // An enclosing paragraph's text goes on past this one's.
  if (openParagraphs.empty())
    paragraphText.clear();
}

// The first word of a paragraph selects its meaning; the rest is the other words joined by one
// space, after the quote rule.
void SBMLImport::setReactionNotes(node r, std::string_view text) {
  const std::vector<std::string_view> words = splitWords(text);
  if (words.empty())
    return;
  const std::string_view first = words[0];
  if (first == "GENE_ASSOCIATION:") {
    geneAssociation->setNodeValue(r, quoteRule(joinWords(words, 1)));
  } else if (first == "PROTEIN_ASSOCIATION:") {
    proteinAssociation->setNodeValue(r, quoteRule(joinWords(words, 1)));
  } else if (first == "SUBSYSTEM:") {
    const std::string pathway = quoteRule(joinWords(words, 1));
    if (pathway == "NA")
      return;
    joinPathway(r, pathway);
    auto found = pathwayGraphs.find(pathway);
    Graph *sub;
    if (found == pathwayGraphs.end()) {
      sub = graph->createSubGraph();
      sub->setAttribute("name", pathway);
      pathwayGraphs.emplace(pathway, sub);
    } else {
      sub = found->second;
    }
    sub->addExistingNode(r);
  } else if (first == "PROTEIN_CLASS:") {
    // The class word is the label as written, without the quote rule.
    const std::string word(words.size() > 1 ? words[1] : std::string_view());
    if (word == "NA")
      viewColor->setNodeValue(r, unknownClassColor);
    viewLabel->setNodeValue(r, word);
  }
}

// Adds the pathway to the node's "sub_system" text (names joined by " ; ", each once, in the
// order the node joined them).
void SBMLImport::joinPathway(node n, const std::string &pathway) {
  std::string text = subSystem->getNodeValue(n);
  std::unordered_set<std::string> &listed = pathwayNamesOf[n.id];
  if (text.empty()) {
    listed.insert(pathway);
    text = pathway;
  } else if (listed.insert(pathway).second) {
    text += " ; ";
    text += pathway;
  } else {
    return;
  }
  subSystem->setNodeValue(n, text);
}

// Completes each pathway sub-graph (all of them hold only reactions at this point) with every
// node joined to one of its reactions and the edges that join them; a node taken into a pathway
// gets the pathway in its "sub_system" text. Visits each incident edge of each pathway reaction
// once per pathway.
void SBMLImport::addSubGraphsEdgesAndProducts() {
  Graph *pathway;
  forEach(pathway, graph->getDirectSubGraphs()) {
    const std::string name = pathway->getName();
    std::vector<node> nodesToAdd;
    std::vector<edge> edgesToAdd;
    node r;
    forEach(r, pathway->getAllNodes()) {
      edge e;
      forEach(e, graph->getIncidentEdges(r)) {
        const node source = graph->getEdgeSource(e);
        const node other = source == r ? graph->getEdgeTarget(e) : source;
        if (!pathway->hasNode(other)) {
          joinPathway(other, name);
          nodesToAdd.push_back(other);
        }
        edgesToAdd.push_back(e);
      }
    }
    for (node n : nodesToAdd)
      pathway->addExistingNode(n);
    for (edge e : edgesToAdd)
      pathway->addExistingEdge(e);
  }
}
