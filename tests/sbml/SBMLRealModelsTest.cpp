// The real models: the reader's graph against a count of the same file made here with a separate
// libxml2 document pass and XPath, and against the figures published with the files.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "SBMLTestTools.h"

using namespace obx;
using namespace sbmltest;

namespace {

// Every model file is read from the sbml folder under the data directory that OBX_TEST_DATA names.
std::string modelPath(const std::string &file) { return std::string(OBX_TEST_DATA) + "/sbml/" + file; }

// ---- The independent count ----

struct Pathway {
  // Ids of the reactions that name this pathway; being a set, it lets countModel skip a reaction
  // that names the same pathway in a second paragraph.
  std::set<std::string> reactions;
  std::set<std::string> others; // species (or reactions of other pathways) joined to them
  size_t edges = 0;
};

// Filled in one pass by countModel and compared figure by figure with the reader's graph in
// MatchesAnIndependentCountOfTheFile.
struct ModelCount {
  size_t species = 0, reactions = 0, references = 0, reversibleReactions = 0;
  // An entry is a reaction with at least one declared species on that side; quoted protein
  // associations are PROTEIN_ASSOCIATION paragraphs whose text ends in a double quote.
  size_t reactantEntries = 0, productEntries = 0, quotedProteinAssociations = 0;
  std::map<std::string, Pathway> pathways;
  std::map<std::string, std::set<std::string>> pathwaysOfNode; // by "id"
};

// Copies the node's text content, children included, and frees the libxml2 buffer; a null result
// gives an empty string.
std::string content(xmlNodePtr node) {
  xmlChar *text = xmlNodeGetContent(node);
  std::string out = text != nullptr ? reinterpret_cast<const char *>(text) : "";
  xmlFree(text);
  return out;
}

// The optional flag tells a missing attribute from an empty one, since both come back as an empty
// string.
std::string attribute(xmlNodePtr node, const char *name, bool *present = nullptr) {
  xmlChar *text = xmlGetProp(node, BAD_CAST name);
  if (present != nullptr)
    *present = text != nullptr;
  std::string out = text != nullptr ? reinterpret_cast<const char *>(text) : "";
  xmlFree(text);
  return out;
}

// The path is evaluated relative to from; a failed evaluation or an empty set gives an empty
// vector. The returned nodes belong to the document and die with xmlFreeDoc.
std::vector<xmlNodePtr> select(xmlXPathContextPtr context, xmlNodePtr from, const char *path) {
  std::vector<xmlNodePtr> nodes;
  xmlXPathObjectPtr found = xmlXPathNodeEval(from, BAD_CAST path, context);
  if (found != nullptr && found->nodesetval != nullptr)
    for (int i = 0; i < found->nodesetval->nodeNr; ++i)
      nodes.push_back(found->nodesetval->nodeTab[i]);
  xmlXPathFreeObject(found);
  return nodes;
}

// "SUBSYSTEM:  Amino  Acid " names "Amino Acid"; doubled quotes become two apostrophes.
std::string paragraphRest(const std::string &text) {
  std::string out;
  // Everything up to the first space (the "SUBSYSTEM:" label) is dropped; text with no space gives
  // npos and an empty name.
  size_t i = text.find(' ');
  bool pendingSpace = false;
  for (; i != std::string::npos && i < text.size(); ++i) {
    if (text[i] == ' ') {
      // A space only takes effect before a later character and only after a word, so "SUBSYSTEM:
      // Amino  Acid " gives "Amino Acid": leading spaces vanish, runs shrink to one, and trailing
      // ones are lost.
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace)
      out += ' ';
    pendingSpace = false;
    out += text[i] == '"' ? std::string("''") : std::string(1, text[i]);
  }
  return out;
}

ModelCount countModel(const std::string &path) {
  ModelCount count;
  // XML_PARSE_NONET keeps the parser from fetching anything over the network; on failure the empty
  // count makes the caller's first ASSERT fail.
  xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
  EXPECT_NE(doc, nullptr);
  if (doc == nullptr)
    return count;
  xmlXPathContextPtr context = xmlXPathNewContext(doc);
  // XPath matches namespaced elements only through bound prefixes: "s" selects SBML level 2
  // elements and "h" the XHTML paragraphs of the notes.
  xmlXPathRegisterNs(context, BAD_CAST "s", BAD_CAST "http://www.sbml.org/sbml/level2");
  xmlXPathRegisterNs(context, BAD_CAST "h", BAD_CAST "http://www.w3.org/1999/xhtml");
  // Ids from listOfSpecies; a reference to any other id is counted neither as an edge nor as a
  // side entry.
  std::set<std::string> declared;
  for (xmlNodePtr s : select(context, xmlDocGetRootElement(doc), "//s:listOfSpecies/s:species")) {
    declared.insert(attribute(s, "id"));
    ++count.species;
  }
  for (xmlNodePtr r : select(context, xmlDocGetRootElement(doc), "//s:listOfReactions/s:reaction")) {
    ++count.reactions;
    const std::string id = attribute(r, "id");
    bool present;
    const std::string rev = attribute(r, "reversible", &present);
    // A reaction without a reversible attribute counts as reversible; an attribute with any value
    // other than "true" does not.
    count.reversibleReactions += (!present || rev == "true") ? 1 : 0;
    std::vector<std::string> joined;
    for (const char *side : {"s:listOfReactants/s:speciesReference", "s:listOfProducts/s:speciesReference"}) {
      size_t onSide = 0;
      for (xmlNodePtr ref : select(context, r, side)) {
        const std::string species = attribute(ref, "species");
        if (declared.count(species) == 0)
          continue;
        joined.push_back(species);
        ++onSide;
      }
      // side[8] is the letter after "s:listOf": 'R' for reactants and 'P' for products.
      if (onSide > 0)
        (side[8] == 'R' ? count.reactantEntries : count.productEntries)++;
    }
    // Each declared reference stands for one edge, so a species listed twice in one reaction
    // counts twice.
    count.references += joined.size();
    // The paragraphs may sit at any depth under notes, directly or inside a body element.
    for (xmlNodePtr p : select(context, r, "s:notes//h:p")) {
      const std::string text = content(p);
      // rfind at position 0 tests for a prefix; protein associations are counted before the
      // subsystem filter below.
      if (text.rfind("PROTEIN_ASSOCIATION: ", 0) == 0 && !text.empty() && text.back() == '"')
        ++count.quotedProteinAssociations;
      // Accepts "SUBSYSTEM:" alone or followed by a space, so "SUBSYSTEM:X" is skipped; both
      // "SUBSYSTEM:" and "SUBSYSTEM: " give the empty name.
      if (text.rfind("SUBSYSTEM:", 0) != 0 || (text.size() > 10 && text[10] != ' '))
        continue;
      const std::string name = paragraphRest(text);
      // "NA" stands for no pathway and adds nothing.
      if (name == "NA")
        continue;
      Pathway &pathway = count.pathways[name];
      // A second paragraph naming the same pathway for the same reaction adds no members or edges
      // a second time.
      if (!pathway.reactions.insert(id).second)
        continue;
      count.pathwaysOfNode[id].insert(name);
      for (const std::string &species : joined) {
        pathway.others.insert(species);
        count.pathwaysOfNode[species].insert(name);
      }
      pathway.edges += joined.size();
    }
  }
  // The context is freed before the document; node pointers from select are invalid after this.
  xmlXPathFreeContext(context);
  xmlFreeDoc(doc);
  return count;
}

// The pathway names of a "sub_system" text. The empty name (of "SUBSYSTEM: " paragraphs) cannot
// show when it comes first, so it is left out of the comparison; its sub-graph is compared.
std::set<std::string> splitPathways(const std::string &text) {
  std::set<std::string> names;
  size_t start = 0, at;
  // Names are separated by " ; ", three characters: "Glycolysis ; TCA" gives {"Glycolysis",
  // "TCA"}.
  while ((at = text.find(" ; ", start)) != std::string::npos) {
    names.insert(text.substr(start, at - start));
    start = at + 3;
  }
  names.insert(text.substr(start));
  // An empty text gives {""}, which becomes the empty set, as for a node in no pathway.
  names.erase("");
  return names;
}

// ---- The reader against the count ----

struct RealModel {
  const char *file;
  size_t species, reactions; // as published with the files
};

// Lets gtest print the parameter as its file name in failure messages rather than as raw bytes.
void PrintTo(const RealModel &m, std::ostream *os) { *os << m.file; }

class SBMLRealModel : public testing::TestWithParam<RealModel> {};

TEST_P(SBMLRealModel, MatchesAnIndependentCountOfTheFile) {
  const RealModel &model = GetParam();
  const std::string path = modelPath(model.file);
  const ModelCount count = countModel(path);
  // These ASSERTs stop the test if the independent count disagrees with the published figures, so
  // the reader is never judged against a wrong count.
  ASSERT_EQ(count.species, model.species);
  ASSERT_EQ(count.reactions, model.reactions);

  // After withoutTrace filters it, the captured standard error must be empty for these files.
  testing::internal::CaptureStderr();
  ImportResult r = importFile(path);
  EXPECT_EQ(withoutTrace(testing::internal::GetCapturedStderr()), "");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(checkInvariants(r), "");
  Graph *g = r.graph.get();

  IntegerProperty *reaction = g->getProperty<IntegerProperty>("reaction");
  IntegerProperty *reversible = g->getProperty<IntegerProperty>("reversible");
  StringProperty *ids = g->getProperty<StringProperty>("id");
  StringProperty *subSystem = g->getProperty<StringProperty>("sub_system");
  StringProperty *proteins = g->getProperty<StringProperty>("proteine_association");
  size_t speciesNodes = 0, reactionNodes = 0, reversibleNodes = 0, quoted = 0;
  node n;
  forEach(n, g->getAllNodes()) {
    (reaction->getNodeValue(n) == 1 ? reactionNodes : speciesNodes)++;
    reversibleNodes += reversible->getNodeValue(n) == 1 ? 1 : 0;
    const std::string protein = proteins->getNodeValue(n);
    // A paragraph ending in a double quote should come back ending in two apostrophes, so the two
    // counts meet.
    quoted += protein.size() >= 2 && protein.compare(protein.size() - 2, 2, "''") == 0 ? 1 : 0;
    auto found = count.pathwaysOfNode.find(ids->getNodeValue(n));
    // A node with no entry in the count expects no pathway; the empty name is dropped on both
    // sides.
    std::set<std::string> expected = found == count.pathwaysOfNode.end() ? std::set<std::string>() : found->second;
    expected.erase("");
    EXPECT_EQ(splitPathways(subSystem->getNodeValue(n)), expected) << ids->getNodeValue(n);
  }
  EXPECT_EQ(speciesNodes, count.species);
  EXPECT_EQ(reactionNodes, count.reactions);
  EXPECT_EQ(reversibleNodes, count.reversibleReactions);
  EXPECT_EQ(quoted, count.quotedProteinAssociations);
  EXPECT_EQ(g->nbEdges(), count.references);

  // Level 2 documents: no species reference is left without a stoichiometry.
  StringProperty *stoichiometry = g->getProperty<StringProperty>("stoichiometry");
  edge e;
  size_t emptyStoichiometries = 0;
  forEach(e, g->getAllEdges()) emptyStoichiometries += stoichiometry->getEdgeValue(e).empty() ? 1 : 0;
  EXPECT_EQ(emptyStoichiometries, 0u);

  ReactionMap reactants, products;
  ASSERT_TRUE(r.data.get("list_of_reactants", reactants));
  ASSERT_TRUE(r.data.get("list_of_products", products));
  EXPECT_EQ(reactants.size(), count.reactantEntries);
  EXPECT_EQ(products.size(), count.productEntries);

  std::map<std::string, std::pair<size_t, size_t>> imported, counted;
  Graph *sub;
  forEach(sub, g->getDirectSubGraphs()) imported[sub->getName()] = {sub->nbNodes(), sub->nbEdges()};
  for (const auto &p : count.pathways)
    counted[p.first] = {p.second.reactions.size() + p.second.others.size(), p.second.edges};
  EXPECT_EQ(g->numberOfSubGraphs(), count.pathways.size());
  EXPECT_EQ(imported, counted);
}

// Each instance is named by the file name up to its first underscore: "ecoli", "iMM904" and
// "iJO1366".
INSTANTIATE_TEST_SUITE_P(Models, SBMLRealModel,
                         testing::Values(RealModel{"ecoli_core_textbook_L2v1_htmlp.xml", 92, 95},
                                         RealModel{"iMM904_yeast_bigg_L2v1.xml", 1392, 1577},
                                         RealModel{"iJO1366_ecoli_L2v1.xml", 1805, 2583}),
                         [](const testing::TestParamInfo<RealModel> &info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('_'));
                         });

// What the files are known for, beyond the counts.
TEST(SBMLRealModelFacts, PathwaysAsPublished) {
  ImportResult textbook = importFile(modelPath("ecoli_core_textbook_L2v1_htmlp.xml"));
  EXPECT_EQ(textbook.graph->numberOfSubGraphs(), 9u); // notes as <html:p>, 74 reactions in 9 subsystems
  EXPECT_EQ(textbook.graph->getName(), "E. coli textbook");

  // iMM904 writes two subsystems that differ only in case, 164 "S_" placeholders and one empty
  // subsystem: 58 named pathways, "S_" and "".
  ImportResult yeast = importFile(modelPath("iMM904_yeast_bigg_L2v1.xml"));
  std::set<std::string> names;
  Graph *sub;
  forEach(sub, yeast.graph->getDirectSubGraphs()) names.insert(sub->getName());
  // The two case variants must be two separate sub-graphs.
  EXPECT_EQ(names.count("S_Anaplerotic_reactions") + names.count("S_Anaplerotic_Reactions"), 2u);
  EXPECT_EQ(names.count("S_"), 1u);
  EXPECT_EQ(names.count(""), 1u);
  // 58 named pathways plus "S_" and the empty one make 60.
  EXPECT_EQ(names.size(), 60u);

  // iJO1366: "Glutamate Metabolism " and "Glutamate Metabolism" are one pathway once the words
  // are joined; 332 reactions name the empty pathway.
  ImportResult ecoli = importFile(modelPath("iJO1366_ecoli_L2v1.xml"));
  names.clear();
  size_t emptyNamed = 0;
  forEach(sub, ecoli.graph->getDirectSubGraphs()) {
    names.insert(sub->getName());
    if (sub->getName().empty()) {
      node n;
      IntegerProperty *reaction = ecoli.graph->getProperty<IntegerProperty>("reaction");
      // Summing the "reaction" value, 1 on reaction nodes, counts the reactions in the empty-named
      // sub-graph.
      forEach(n, sub->getAllNodes()) emptyNamed += reaction->getNodeValue(n);
    }
  }
  EXPECT_EQ(names.count("Glutamate Metabolism"), 1u);
  EXPECT_EQ(names.count("Glutamate Metabolism "), 0u);
  EXPECT_EQ(emptyNamed, 332u);
  EXPECT_EQ(names.size(), 37u); // 36 named and the empty one
}

// ---- Reproducibility ----

// Everything an import makes, in the orders the graph hands it out.
std::string describe(const ImportResult &r) {
  // Writes property names, then each node's values and incident edges, each edge's ends and
  // values, sub-graph members and both reaction maps, so any difference in ids, order or values
  // changes the text.
  Graph *g = r.graph.get();
  std::ostringstream out;
  std::vector<PropertyInterface *> props;
  std::string name;
  forEach(name, g->getProperties()) {
    out << "property " << name << "\n";
    props.push_back(g->getProperty(name));
  }
  node n;
  forEach(n, g->getAllNodes()) {
    out << "node " << n.id;
    for (PropertyInterface *p : props)
      out << " |" << p->getNodeStringValue(n);
    out << "\n";
    edge e;
    forEach(e, g->getIncidentEdges(n)) out << " " << e.id;
    out << "\n";
  }
  edge e;
  forEach(e, g->getAllEdges()) {
    out << "edge " << e.id << " " << g->getEdgeSource(e).id << ">" << g->getEdgeTarget(e).id;
    for (PropertyInterface *p : props)
      out << " |" << p->getEdgeStringValue(e);
    out << "\n";
  }
  Graph *sub;
  forEach(sub, g->getDirectSubGraphs()) {
    out << "sub " << sub->getId() << " " << sub->getName() << ":";
    forEach(n, sub->getAllNodes()) out << " " << n.id;
    out << " /";
    forEach(e, sub->getAllEdges()) out << " " << e.id;
    out << "\n";
  }
  // A missing key leaves the map empty, and only the key is written.
  for (const char *key : {"list_of_reactants", "list_of_products"}) {
    ReactionMap map;
    r.data.get(key, map);
    out << key;
    for (const auto &entry : map) {
      out << " " << entry.first.id << ":";
      for (node s : entry.second)
        out << s.id << ",";
    }
    out << "\n";
  }
  return out.str();
}

TEST(SBMLReproducibility, TwoImportsOfOneFileAreIdentical) {
  for (const char *file : {"iJO1366_ecoli_L2v1.xml", "iMM904_yeast_bigg_L2v1.xml"}) {
    // Both imports run in one process; their descriptions match only if ids, orders and values
    // come out the same each time.
    ImportResult first = importFile(modelPath(file));
    ImportResult second = importFile(modelPath(file));
    const std::string a = describe(first), b = describe(second);
    // Guards against two empty imports that would compare equal.
    EXPECT_GT(first.graph->nbNodes(), 0u);
    // EXPECT_TRUE rather than EXPECT_EQ keeps gtest from printing both descriptions, which are
    // long for these models.
    EXPECT_TRUE(a == b) << file << ": the two imports differ";
  }
}

} // namespace
