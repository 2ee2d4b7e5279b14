// The SBML reader: notes paragraphs, pathway sub-graphs and the species that join them.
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
}

// A notes paragraph describes the last reaction read, wherever it stands. Its first word
// selects the meaning; the rest is the other words joined by one space, after the quote rule.
void SBMLImport::setReactionNotes() {
  // Paragraphs before the first reaction describe nothing: do not even read them.
  if (!currentReaction.isValid())
    return;
  XmlText text(xmlTextReaderReadString(reader));
  const std::vector<std::string_view> words = splitWords(text.view());
  if (words.empty())
    return;
  const std::string_view first = words[0];
  const node r = currentReaction;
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
