// Small SBML documents and what the reader must make of them: nodes, edges, property values,
// reaction maps, pathway sub-graphs and the lines on the standard error stream.
#include <gtest/gtest.h>

#include "SBMLTestTools.h"

using namespace obx;
using namespace sbmltest;

namespace {

// Binds the html prefix to XHTML, so paragraphs made by para count as notes.
const std::string level2Root = "<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\" version=\"1\" "
                               "xmlns:html=\"http://www.w3.org/1999/xhtml\">";

// Wraps model content in a full level 2 document whose model is named M, which the "model=M" facts
// rely on.
std::string level2(const std::string &model) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + level2Root + "<model id=\"m\" name=\"M\">" + model +
         "</model></sbml>\n";
}

// Each id separated by white space becomes a species named after itself in compartment c. Repeats
// are kept, so "A A B" gives three elements.
std::string species(const std::string &ids) {
  std::string out = "<listOfSpecies>";
  std::istringstream in(ids);
  std::string id;
  while (in >> id)
    out += "<species id=\"" + id + "\" name=\"" + id + "\" compartment=\"c\"/>";
  return out + "</listOfSpecies>";
}

// One speciesReference per id, each with stoichiometry 1. A repeated id gives a repeated
// reference.
std::string refs(const std::string &ids) {
  std::string out;
  std::istringstream in(ids);
  std::string id;
  while (in >> id)
    out += "<speciesReference species=\"" + id + "\" stoichiometry=\"1\"/>";
  return out;
}

// A reaction (irreversible unless attrs say otherwise) with its notes paragraphs, reactants and
// products (ids separated by spaces).
std::string reaction(const std::string &id, const std::string &in, const std::string &out,
                     const std::string &notes = "", const std::string &attrs = "reversible=\"false\"") {
  std::string text = "<reaction id=\"" + id + "\" name=\"" + id + "\" " + attrs + ">";
  // Notes, reactants and products are left out when empty, so reaction("R1", "A", "") has no
  // listOfProducts.
  if (!notes.empty())
    text += "<notes>" + notes + "</notes>";
  if (!in.empty())
    text += "<listOfReactants>" + refs(in) + "</listOfReactants>";
  if (!out.empty())
    text += "<listOfProducts>" + refs(out) + "</listOfProducts>";
  return text + "</reaction>";
}

std::string reactions(const std::string &list) { return "<listOfReactions>" + list + "</listOfReactions>"; }

// Only an XHTML paragraph, through the html prefix bound in level2Root.
std::string para(const std::string &text) { return "<html:p>" + text + "</html:p>"; }

// ---- Facts: "left=value" checks on an import result ----
//   nodes=N  edges=N  subgraphs=N  ok=true|false  error=TEXT  stderr=TEXT  model=NAME
//   X.prop=VALUE        node property (X: an "id" value, the first node holding it, or #k for node id k)
//   X>Y.prop=VALUE      property of the first edge from X to Y
//   X>Y=N               number of edges from X to Y
//   reactants=N, reactants.R=X,Y or - (no entry); the same for products
//   pathways=P|Q        sub-graph names in creation order
//   pathway.P=X,Y       the sub-graph's nodes in its order; pathway.P.edges=N

struct Outcome {
  // Holds references only, so an Outcome must not outlive the result and the text it was built
  // from.
  const ImportResult &result;
  const std::string &err;

  // "#k" makes node k directly, without checking that it exists. Any other text scans the nodes in
  // iteration order for the first whose id matches, and gives an invalid node when none does.
  node find(const std::string &ref) const {
    Graph *g = result.graph.get();
    if (!ref.empty() && ref[0] == '#')
      return node(static_cast<unsigned int>(std::stoul(ref.substr(1))));
    StringProperty *ids = g->getProperty<StringProperty>("id");
    node n;
    forEach(n, g->getAllNodes()) {
      if (ids->getNodeValue(n) == ref)
        return n;
    }
    return node();
  }
  std::string idOf(node n) const { return result.graph->getProperty<StringProperty>("id")->getNodeValue(n); }
  // Joins the ids in iterator order with commas, with no separator at either end.
  std::string nodeList(Iterator<node> *it) const {
    std::string out;
    node n;
    forEach(n, it) out += (out.empty() ? "" : ",") + idOf(n);
    return out;
  }
  // Searches direct sub-graphs only, by exact name, and returns the first match. An empty name
  // matches a pathway named "".
  Graph *pathway(const std::string &name) const {
    Graph *sub;
    forEach(sub, result.graph->getDirectSubGraphs()) {
      if (sub->getName() == name)
        return sub;
    }
    return nullptr;
  }
  // Gives "<absent>" when the data set lacks the map, the entry count when rest is empty, and
  // otherwise the ids stored for the reaction rest names. "-" means that reaction has no entry.
  std::string mapValue(const std::string &key, const std::string &rest) const {
    ReactionMap map;
    if (!result.data.get(key, map))
      return "<absent>";
    if (rest.empty())
      return std::to_string(map.size());
    auto it = map.find(find(rest));
    if (it == map.end())
      return "-";
    std::string out;
    for (node n : it->second)
      out += (out.empty() ? "" : ",") + idOf(n);
    return out;
  }

  // The value the left side names, as text.
  std::string value(const std::string &left) const {
    Graph *g = result.graph.get();
    if (left == "nodes")
      return std::to_string(g->nbNodes());
    if (left == "edges")
      return std::to_string(g->nbEdges());
    if (left == "subgraphs")
      return std::to_string(g->numberOfSubGraphs());
    if (left == "ok")
      return result.ok ? "true" : "false";
    if (left == "error")
      return result.error;
    if (left == "stderr")
      return err;
    if (left == "model")
      return g->getName();
    for (const char *key : {"reactants", "products"}) {
      const std::string k(key);
      if (left == k || left.rfind(k + ".", 0) == 0)
        return mapValue("list_of_" + k, left.size() > k.size() ? left.substr(k.size() + 1) : "");
    }
    if (left == "pathways") {
      std::string out;
      Graph *sub;
      bool first = true;
      forEach(sub, g->getDirectSubGraphs()) {
        out += (first ? "" : "|") + sub->getName();
        first = false;
      }
      return out;
    }
    if (left.rfind("pathway.", 0) == 0) {
      std::string name = left.substr(8);
      // The suffix counts only when the name is longer than ".edges". "pathway.P1.edges" gives
      // "P1.edges", which is stripped to "P1". "pathway..edges" looks for a pathway named
      // ".edges".
      const bool edgesWanted = name.size() > 6 && name.compare(name.size() - 6, 6, ".edges") == 0;
      if (edgesWanted)
        name.resize(name.size() - 6);
      Graph *sub = pathway(name);
      if (sub == nullptr)
        return "<no such pathway>";
      return edgesWanted ? std::to_string(sub->nbEdges()) : nodeList(sub->getAllNodes());
    }
    // Splitting at the last dot lets an id contain dots but not a property name. With no dot,
    // substr(0, npos) keeps the whole text as the element.
    const size_t dot = left.rfind('.');
    const std::string element = left.substr(0, dot);
    const size_t arrow = element.find('>');
    if (arrow != std::string::npos) {
      const node s = find(element.substr(0, arrow)), t = find(element.substr(arrow + 1));
      // Without a property, the fact counts every edge from s whose target is t, so parallel edges
      // each add one.
      if (dot == std::string::npos) {
        unsigned int count = 0;
        edge e;
        forEach(e, g->getOutgoingEdges(s)) count += g->getEdgeTarget(e) == t ? 1 : 0;
        return std::to_string(count);
      }
      const edge e = g->findEdge(s, t);
      if (!e.isValid())
        return "<no edge>";
      return g->getProperty(left.substr(dot + 1))->getEdgeStringValue(e);
    }
    const node n = find(element);
    // A left side with neither a known name nor a dot ends here as "<no node …>".
    if (!n.isValid() || dot == std::string::npos)
      return "<no node " + element + ">";
    PropertyInterface *prop = g->getProperty(left.substr(dot + 1));
    return prop == nullptr ? "<no property>" : prop->getNodeStringValue(n);
  }
};

struct DocumentCase {
  const char *name;
  std::string document;
  std::vector<std::string> facts;
};

// gtest prints the case name instead of the struct's bytes when a case fails.
void PrintTo(const DocumentCase &c, std::ostream *os) { *os << c.name; }

class SBMLDocument : public testing::TestWithParam<DocumentCase> {
protected:
  static void SetUpTestSuite() {
    silenceLibxml();
  }
};

TEST_P(SBMLDocument, GivesTheExpectedGraph) {
  const DocumentCase &c = GetParam();
  testing::internal::CaptureStderr();
  ImportResult result = importText(c.document);
  const std::string err = withoutTrace(testing::internal::GetCapturedStderr());
  Outcome outcome{result, err};
  // A copy, so the default facts can be added without touching the shared cases.
  std::vector<std::string> facts = c.facts;
  // Unless a case says otherwise, the import succeeds silently.
  auto mentions = [&](const std::string &left) {
    for (const std::string &f : facts)
      if (f.rfind(left + "=", 0) == 0)
        return true;
    return false;
  };
  // Unless a case says otherwise, the import must succeed and print nothing.
  if (!mentions("ok"))
    facts.push_back("ok=true");
  if (!mentions("stderr"))
    facts.push_back("stderr=");
  for (const std::string &fact : facts) {
    // Splits at the first '=', so the value may contain '=' but the name may not.
    const size_t eq = fact.find('=');
    // ASSERT stops the case at a fact with no '=' instead of comparing a mangled name.
    ASSERT_NE(eq, std::string::npos) << fact;
    EXPECT_EQ(outcome.value(fact.substr(0, eq)), fact.substr(eq + 1)) << "fact " << fact;
  }
  EXPECT_EQ(checkInvariants(result), "");
}

const std::string AB = species("A B");
// Colours as their properties write them as text: red, green, olive and black with full alpha.
const std::string red = "(255,0,0,255)", green = "(0,255,0,255)", olive = "(170,170,0,255)", black = "(0,0,0,255)";

// Each case's facts are checked against the graph imported from its document. In
// "ALaterDeclarationOfAnIdWins", species A, A and B become nodes 0, 1 and 2 and R1 becomes node 3.
// The edge starts at node 1, the later A, while find("A") would give node 0, which is why that
// case uses #k.
std::vector<DocumentCase> documentCases() {
  // In "UndeclaredAndForwardReferencesAreReportedAndLeftOut", Z is never declared and B is
  // declared after the reactions. Each missing reference prints one stderr line and makes no edge,
  // so R1 keeps only A as a reactant and has no products entry. In
  // "AssociationsAreSingleSpacedAndQuoteRuled", runs of spaces collapse to one, the ends are
  // trimmed, and a double quote becomes two apostrophes.
  return {
      {"OneReactionJoinsReactantAndProduct",
       level2("<listOfSpecies><species id=\"A\" name=\"Alpha\" compartment=\"c\" initialAmount=\"2.5\" "
              "boundaryCondition=\"false\"/><species id=\"B\" name=\"Beta\" compartment=\"e\"/></listOfSpecies>" +
              reactions(reaction("R1", "A", "B"))),
       {"nodes=3", "edges=2", "subgraphs=0", "model=M", "A.viewLabel=Alpha", "A.name=Alpha", "#0.id=A", "#1.id=B",
        "#2.id=R1", "A.viewColor=" + red, "B.viewColor=" + red, "R1.viewColor=" + green, "R1.reaction=1",
        "A.reaction=0", "R1.reversible=0", "A.initial_amount=2.5", "A.boundary_condition=false", "A.compartment=c",
        "B.initial_amount=", "B.compartment=e", "R1.name=R1", "R1.viewLabel=", "A>R1=1", "R1>B=1", "B>R1=0",
        "A>R1.stoichiometry=1", "A>R1.reversible=0", "reactants=1", "products=1", "reactants.R1=A", "products.R1=B",
        "A.viewShape=1", "R1.viewShape=1", "R1.viewLabelColor=" + black, "A.viewBorderColor=" + black,
        "R1.sub_system=", "A.sub_system="}},
      {"ReversibleTrueMarksTheReactionAndItsEdges",
       level2(AB + reactions(reaction("R1", "A", "B", "", "reversible=\"true\""))),
       {"R1.reversible=1", "A>R1.reversible=1", "R1>B.reversible=1", "A.reversible=0", "B.reversible=0"}},
      {"OnlyTheExactTextTrueIsReversible",
       level2(species("A B C D") + reactions(reaction("R1", "A", "B", "", "reversible=\"false\"") +
                                             reaction("R2", "B", "C", "", "reversible=\"1\"") +
                                             reaction("R3", "C", "D", "", "reversible=\"True\""))),
       {"R1.reversible=0", "R2.reversible=0", "R3.reversible=0", "B>R2.reversible=0", "R3>D.reversible=0"}},
      {"Level2DefaultsReversibleAndStoichiometry",
       level2(AB + reactions("<reaction id=\"R1\"><listOfReactants><speciesReference species=\"A\"/>"
                             "</listOfReactants><listOfProducts><speciesReference species=\"B\" "
                             "stoichiometry=\"2.5\"/></listOfProducts></reaction>")),
       {"R1.reversible=1", "A>R1.reversible=1", "A>R1.stoichiometry=1", "R1>B.stoichiometry=2.5"}},
      {"Level3HasNoDefaults",
       "<sbml xmlns=\"http://www.sbml.org/sbml/level3/version1/core\" level=\"3\" version=\"1\"><model>" + AB +
           reactions("<reaction id=\"R1\"><listOfReactants><speciesReference species=\"A\"/></listOfReactants>"
                     "</reaction>") +
           "</model></sbml>",
       {"R1.reversible=0", "A>R1.stoichiometry=", "A>R1.reversible=0", "model="}},
      {"ParallelReferencesMakeParallelEdgesAndOneMapEntry",
       level2(AB + reactions(reaction("R1", "A A", "B B B"))),
       {"edges=5", "A>R1=2", "R1>B=3", "reactants.R1=A", "products.R1=B"}},
      {"DoubleQuotesBecomeTwoApostrophesButNotInTheModelName",
       "<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\"><model name=\"M&quot;1\"><listOfSpecies>"
       "<species id=\"A&quot;\" name=\"say &quot;hi&quot;\" compartment=\"c&quot;\"/></listOfSpecies>"
       "<listOfReactions><reaction id=\"R1\" reversible=\"false\"><listOfReactants><speciesReference "
       "species=\"A&quot;\" stoichiometry=\"1&quot;\"/></listOfReactants></reaction></listOfReactions>"
       "</model></sbml>",
       {"model=M\"1", "A''.name=say ''hi''", "A''.viewLabel=say ''hi''", "A''.compartment=c''", "A''>R1=1",
        "A''>R1.stoichiometry=1''"}},
      {"ALaterDeclarationOfAnIdWins",
       level2(species("A A B") + reactions(reaction("R1", "A", "B"))),
       {"nodes=4", "#0>#3=0", "#1>#3=1", "reactants.R1=A", "#1.viewLabel=A"}},
      {"AReferenceToAReactionJoinsTheTwoReactions",
       level2(AB + reactions(reaction("R1", "A", "B") + reaction("R2", "R1", "B"))),
       {"R1>R2=1", "reactants.R2=R1", "reactants=2"}},
      {"MissingAttributesReadAsEmpty",
       level2("<listOfSpecies><species id=\"A\"/><species/></listOfSpecies>" +
              reactions("<reaction reversible=\"false\"><listOfReactants><speciesReference species=\"A\" "
                        "stoichiometry=\"3\"/></listOfReactants></reaction>")),
       {"nodes=3", "A.name=", "A.viewLabel=", "A.compartment=", "A.boundary_condition=", "#1.id=", "#2.id=",
        "#2.name=", "#2.reaction=1", "A>#2=1"}},
      {"UndeclaredAndForwardReferencesAreReportedAndLeftOut",
       level2(species("A") + reactions(reaction("R1", "A Z", "B")) + species("B")),
       {"nodes=3", "edges=1", "A>R1=1", "reactants.R1=A", "products.R1=-", "products=0",
        "stderr=node not in supergraph\nnode not in supergraph\n"}},
      {"ReferencesOutsideAnyReactionOrListAreLeftOut",
       level2("<listOfSpecies><species id=\"A\"/><speciesReference species=\"A\"/></listOfSpecies>" +
              reactions("<reaction id=\"R1\"><speciesReference species=\"A\"/></reaction>")),
       {"nodes=2", "edges=0", "reactants=0", "products=0"}},
      {"ReactionsWithoutReactantsOrProductsHaveNoMapEntry",
       level2(AB + reactions(reaction("R1", "A", "") + reaction("R2", "", "B"))),
       {"reactants.R1=A", "products.R1=-", "reactants.R2=-", "products.R2=B", "reactants=1", "products=1"}},
      {"AssociationsAreSingleSpacedAndQuoteRuled",
       level2(AB + reactions(reaction("R1", "A", "B",
                                      para("GENE_ASSOCIATION:   ( b0001  or b0002 )  ") +
                                          para("PROTEIN_ASSOCIATION: Bgl2-e\"")))),
       {"R1.gene_association=( b0001 or b0002 )", "R1.proteine_association=Bgl2-e''", "A.gene_association="}},
      {"TabsAndLineBreaksBelongToTheWords",
       level2(AB + reactions(reaction("R1", "A", "B", para("GENE_ASSOCIATION: b1\tb2\nb3")))),
       {"R1.gene_association=b1\tb2\nb3"}},
      {"AMultiWordSubsystemIsOnePathway",
       level2(AB + reactions(reaction("R1", "A", "B", para("SUBSYSTEM:  Citric   Acid Cycle ")))),
       {"pathways=Citric Acid Cycle", "R1.sub_system=Citric Acid Cycle", "pathway.Citric Acid Cycle=R1,A,B",
        "pathway.Citric Acid Cycle.edges=2", "A.sub_system=Citric Acid Cycle", "B.sub_system=Citric Acid Cycle"}},
      {"ARepeatedSubsystemCountsOnce",
       level2(AB + reactions(reaction("R1", "A", "B", para("SUBSYSTEM: P1") + para("SUBSYSTEM: P1")))),
       {"subgraphs=1", "R1.sub_system=P1", "pathway.P1=R1,A,B"}},
      {"TwoPathwaysAreJoinedInOrder",
       level2(AB + reactions(reaction("R1", "A", "B", para("SUBSYSTEM: P2") + para("SUBSYSTEM: P1")))),
       {"pathways=P2|P1", "R1.sub_system=P2 ; P1", "pathway.P1=R1,A,B", "pathway.P2=R1,A,B", "A.sub_system=P2 ; P1"}},
      {"ASharedSpeciesJoinsEachPathwayWithItsOwnEdges",
       level2(species("A B C") + reactions(reaction("R1", "A", "B", para("SUBSYSTEM: P1")) +
                                           reaction("R2", "B", "C", para("SUBSYSTEM: P2")))),
       {"pathway.P1=R1,A,B", "pathway.P1.edges=2", "pathway.P2=R2,B,C", "pathway.P2.edges=2",
        "B.sub_system=P1 ; P2", "A.sub_system=P1", "C.sub_system=P2", "R1.sub_system=P1"}},
      {"SpeciesListPathwaysInTheOrderPathwaysAreVisited",
       level2(species("A B C") + reactions(reaction("R1", "A", "B", para("SUBSYSTEM: P2")) +
                                           reaction("R2", "B", "C", para("SUBSYSTEM: P1") + para("SUBSYSTEM: P2")))),
       {"pathways=P2|P1", "pathway.P2=R1,R2,A,B,C", "pathway.P1=R2,B,C", "B.sub_system=P2 ; P1",
        "R2.sub_system=P1 ; P2"}},
      {"SubsystemNAIsNoPathway",
       level2(AB + reactions(reaction("R1", "A", "B", para("SUBSYSTEM: NA")))),
       {"subgraphs=0", "R1.sub_system=", "A.sub_system="}},
      {"AnEmptySubsystemNamesTheEmptyPathway",
       level2(AB + reactions(reaction("R1", "A", "B", para("SUBSYSTEM: ")))),
       {"subgraphs=1", "pathways=", "pathway.=R1,A,B", "R1.sub_system="}},
      {"ProteinClassNAIsOlive",
       level2(AB + reactions(reaction("R1", "A", "B", para("PROTEIN_CLASS: NA")))),
       {"R1.viewLabel=NA", "R1.viewColor=" + olive}},
      {"ProteinClassTakesItsFirstWordAsWritten",
       level2(AB + reactions(reaction("R1", "A", "B", para("PROTEIN_CLASS: 1.1\"2 NA")) +
                             reaction("R2", "A", "B", para("PROTEIN_CLASS:")))),
       {"R1.viewLabel=1.1\"2", "R1.viewColor=" + green, "R2.viewLabel=", "R2.viewColor=" + green}},
      {"OtherFirstWordsHaveNoEffect",
       level2(AB + reactions(reaction("R1", "A", "B",
                                      para("subsystem: P1") + para("SUBSYSTEM:P1") +
                                          para("GENE ASSOCIATION: b0001") + para("Equation: A &lt;==&gt; B")))),
       {"subgraphs=0", "R1.gene_association=", "R1.sub_system="}},
      {"NotesBeforeAnyReactionHaveNoEffect",
       level2("<notes>" + para("SUBSYSTEM: P1") + para("PROTEIN_CLASS: NA") + "</notes>" + AB +
              reactions(reaction("R1", "A", "B"))),
       {"subgraphs=0", "R1.viewLabel=", "R1.viewColor=" + green}},
      {"ParagraphTextIncludesNestedMarkup",
       level2(AB + reactions(reaction("R1", "A", "B", "<html:p>SUBSYSTEM: <html:b>Gly</html:b>colysis</html:p>"))),
       {"pathways=Glycolysis"}},
      {"ParagraphTextSkipsCommentsAndKeepsCdata",
       level2(AB + reactions(reaction("R1", "A", "B", "<html:p>SUBSYSTEM: Gly<!-- x -->co<![CDATA[lysis]]></html:p>"))),
       {"pathways=Glycolysis"}},
      {"NestedParagraphsEachTakeEffect",
       level2(AB + reactions(reaction("R1", "A", "B", "<html:p>GENE_ASSOCIATION: g1 " + para("SUBSYSTEM: P1") +
                                                           "</html:p><html:p/>" + para("PROTEIN_CLASS: NA")))),
       {"pathways=P1", "R1.gene_association=g1 SUBSYSTEM: P1", "R1.viewLabel=NA"}},
      {"NotesInAnXhtmlHtmlElement",
       level2(AB + reactions(reaction("R1", "A", "B",
                                      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><p>SUBSYSTEM: P1</p>"
                                      "<html:p>GENE_ASSOCIATION: g1</html:p></html>"))),
       {"pathways=P1", "R1.gene_association=g1"}},
      {"NotesInAnXhtmlBodyElement",
       level2(AB + reactions(reaction("R1", "A", "B",
                                      "<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>SUBSYSTEM: P1</p>"
                                      "<p>PROTEIN_CLASS: NA</p></body>"))),
       {"pathways=P1", "R1.viewLabel=NA"}},
      {"NotesWithAnotherXhtmlPrefix",
       level2(AB + reactions(reaction("R1", "A", "B",
                                      "<x:p xmlns:x=\"http://www.w3.org/1999/xhtml\">SUBSYSTEM: P1</x:p>"))),
       {"pathways=P1"}},
      {"ParagraphsOutsideTheXhtmlNamespaceAreNotNotes",
       level2(AB + reactions(reaction("R1", "A", "B",
                                      "<p>SUBSYSTEM: P1</p><h:p xmlns:h=\"urn:other\">SUBSYSTEM: P2</h:p>"
                                      "<html:P>SUBSYSTEM: P3</html:P>"))),
       {"subgraphs=0"}},
      {"PrefixedSbmlElementsReadAlike",
       "<sbml:sbml xmlns:sbml=\"http://www.sbml.org/sbml/level2\" level=\"2\" "
       "xmlns:html=\"http://www.w3.org/1999/xhtml\"><sbml:model name=\"M\"><sbml:listOfSpecies>"
       "<sbml:species id=\"A\" name=\"A\"/><sbml:species id=\"B\" name=\"B\"/></sbml:listOfSpecies>"
       "<sbml:listOfReactions><sbml:reaction id=\"R1\"><sbml:notes>" +
           para("SUBSYSTEM: P1") +
           "</sbml:notes><sbml:listOfReactants><sbml:speciesReference species=\"A\"/></sbml:listOfReactants>"
           "<sbml:listOfProducts><sbml:speciesReference species=\"B\"/></sbml:listOfProducts></sbml:reaction>"
           "</sbml:listOfReactions></sbml:model></sbml:sbml>",
       {"model=M", "nodes=3", "A>R1=1", "R1>B=1", "R1.reversible=1", "pathway.P1=R1,A,B"}},
      {"ElementsOutsideTheSbmlNamespaceAreIgnored",
       level2(AB + "<x:species xmlns:x=\"urn:other\" id=\"C\"/>" +
              reactions(reaction("R1", "A", "B") + "<reaction xmlns=\"urn:other\" id=\"R2\"/>")),
       {"nodes=3", "R1.reaction=1"}},
      {"ASpeciesJoinedToNoPathwayStaysOutside",
       level2(species("A B C") + reactions(reaction("R1", "A", "B", para("SUBSYSTEM: P1")))),
       {"C.sub_system=", "pathway.P1=R1,A,B"}},
  };
}

// Each test is named after its case, so case names must be unique and valid as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, SBMLDocument, testing::ValuesIn(documentCases()),
                         [](const testing::TestParamInfo<DocumentCase> &info) { return std::string(info.param.name); });

} // namespace
