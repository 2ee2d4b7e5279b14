#ifndef OBX_DEVEL_SBML_SBMLIMPORT_H
#define OBX_DEVEL_SBML_SBMLIMPORT_H
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ombrix/ImportModule.h>
#include <ombrix/Node.h>
#include <ombrix/ReactionMap.h>

namespace obx {
class Graph;
class StringProperty;
class IntegerProperty;
class ColorProperty;
class CompressedInput;
} // namespace obx

typedef struct _xmlTextReader xmlTextReader;
struct _xmlError;

/// "SBMLImport": reads an SBML document into a graph of species and reaction nodes, one edge per
/// species reference (reactant -> reaction -> product), one sub-graph per pathway named in the
/// reactions' notes, and hands back the reaction maps "list_of_reactants" and "list_of_products".
///
/// One forward pass of libxml2's streaming reader, element start by element start; no document
/// tree is built, not even for a notes paragraph, whose text is gathered as it streams by.
/// Time linear in the size of the document, plus, per pathway, the edges of its reactions; memory
/// holds the graph and the reader's tables. SBML elements are recognised by their local name in
/// the SBML namespace of the root element, notes paragraphs by the local name "p" in the XHTML
/// namespace, whatever the prefix.
///
/// Parameter: "filename" (pathname): the document to read. Its declared default only
/// describes it: without an entry the name is empty.
/// A missing, unreadable, ill-formed or non-SBML document makes the run fail with its message
/// (for an ill-formed one, the line and libxml2's reason); what was read before a parse error
/// stays in the graph.
class SBMLImport : public obx::ImportModule {
public:
  explicit SBMLImport(obx::ClusterContext context);
  ~SBMLImport() override;
  bool import(const std::string &) override;

private:
  // Document and elements.
  void streamFile(const std::string &file);
  void dispatchElement();
  bool acceptRoot();
  void addSpecies();
  void addReaction_node();
  void addReaction();
  void fail(const std::string &message);
  std::string parseErrorText() const;

  // Notes, pathways and reaction maps.
  void openParagraph();
  void addParagraphText();
  void closeParagraph();
  void setReactionNotes(obx::node reaction, std::string_view text);
  void joinPathway(obx::node n, const std::string &pathway);
  void addSubGraphsEdgesAndProducts();

  obx::StringProperty *viewLabel = nullptr, *idProp = nullptr, *nameProp = nullptr;
  obx::StringProperty *geneAssociation = nullptr, *proteinAssociation = nullptr, *subSystem = nullptr;
  obx::StringProperty *stoichiometry = nullptr, *initialAmount = nullptr, *boundaryCondition = nullptr;
  obx::StringProperty *compartment = nullptr;
  obx::IntegerProperty *reversible = nullptr, *reaction = nullptr, *viewShape = nullptr;
  obx::ColorProperty *viewColor = nullptr, *viewLabelColor = nullptr, *viewBorderColor = nullptr;

  /// Identifier (after the quote rule) to the id of the species or reaction that declared it last.
  std::unordered_map<std::string, unsigned int> nodeById;
  obx::ReactionMap reactantsOf;
  obx::ReactionMap productsOf;
  std::unordered_map<std::string, obx::Graph *> pathwayGraphs;
  /// Node id to the pathway names already listed in its "sub_system" text.
  std::unordered_map<unsigned int, std::unordered_set<std::string>> pathwayNamesOf;

  /// Side of the species references that follow: set by each list element start; a reference
  /// met before the first list of the document has no side and is left out.
  bool inReactants = false;
  bool sideKnown = false;
  obx::node currentReaction;
  xmlTextReader *reader = nullptr;
  /// Notes paragraphs being read, innermost last: their depth, the reaction they describe and
  /// where their text starts in paragraphText, which holds the text of the outermost one.
  struct OpenParagraph {
    int depth;
    obx::node reaction;
    size_t start;
  };
  std::vector<OpenParagraph> openParagraphs;
  std::string paragraphText;

  /// The document being read, for the messages.
  std::string path;

  /// Namespace of the root "sbml" element; empty until it has been read.
  std::string sbmlNamespace;
  /// SBML level of the document (0 when unknown); level 2 supplies the attribute defaults.
  int level = 0;
  /// The first failure of the run; the run answers false when it is set.
  std::string error;

  /// The error that stopped the parser: its first fatal one, else its first error. Later ones
  /// follow from it and name their own place; an error before it that the parser read past (an
  /// undeclared namespace prefix) is not why it stopped.
  struct XmlError {
    int code = 0; // 0: none yet
    int level = 0;
    int line = 0;
    std::string message;
  };
  XmlError firstXmlError;
  static void keepFirstError(void *kept, const _xmlError *error);
  /// The file as the reader reads it; it outlives the reader.
  std::unique_ptr<obx::CompressedInput> input;
};

#endif
