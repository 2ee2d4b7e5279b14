// Files the reader must refuse or survive: a clear message and false, never a crash, a hang or an
// invalid element; and the plug-in's registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include "Gzipped.h"
#include "SBMLTestTools.h"

using namespace obx;
using namespace sbmltest;

namespace {

// Fixture for imports of broken or unusual files: each run keeps the reader's standard-error text
// and checks the result's invariants, so a refused file is held to the same structural rules as an
// accepted one.
class SBMLBadInput : public testing::Test {
protected:
  // Called once for the whole suite, before any of its tests runs.
  static void SetUpTestSuite() {
    silenceLibxml();
  }
  // Imports the file, keeping what the reader wrote on the standard error stream.
  ImportResult run(const std::string &path) {
    // Capture has to start before the import, or the reader's lines would reach the real stream
    // and not err.
    testing::internal::CaptureStderr();
    ImportResult result = importFile(path);
    // err is overwritten by every run, so a test compares it right after the run it checks.
    err = withoutTrace(testing::internal::GetCapturedStderr());
    // EXPECT rather than ASSERT: the result is still returned, so the caller's own checks on ok
    // and error report as well.
    EXPECT_EQ(checkInvariants(result), "");
    return result;
  }
  std::string err;
};

// A level 2 document open up to its model element, with the html prefix bound to XHTML; callers
// append the body and close model and sbml themselves. Searching for '<' from position 2 skips the
// XML declaration and lands on the sbml root, so header.substr(header.find('<', 2)) lets a test
// put a DOCTYPE between the two.
const std::string header = "<?xml version=\"1.0\"?>\n<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\" "
                           "xmlns:html=\"http://www.w3.org/1999/xhtml\"><model name=\"M\">";

// The path is echoed verbatim in the error and, followed by a newline, on stderr. Even on failure,
// both reaction maps are stored in the data set, empty.
TEST_F(SBMLBadInput, MissingFileFailsWithItsMessageAndEmptyMaps) {
  const std::string path = "/tmp/dravon_sbml_no_such_file.xml";
  ImportResult r = run(path);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Unable to open " + path);
  EXPECT_EQ(err, "Unable to open " + path + "\n");
  EXPECT_EQ(r.graph->nbNodes(), 0u);
  ReactionMap map;
  EXPECT_TRUE(r.data.get("list_of_reactants", map));
  EXPECT_TRUE(map.empty());
  EXPECT_TRUE(r.data.get("list_of_products", map));
}

// A directory gets the same "Unable to open" message as a missing file.
TEST_F(SBMLBadInput, AFolderCannotBeOpened) {
  ImportResult r = run("/tmp");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Unable to open /tmp");
}

// Calls importGraph directly with a data set that holds no "filename", so the message ends right
// after "Unable to open ".
TEST_F(SBMLBadInput, NoFilenameGivesAnEmptyName) {
  ImportResult result;
  result.graph.reset(newGraph());
  testing::internal::CaptureStderr();
  result.ok = importGraph("SBMLImport", result.data, nullptr, result.graph.get(), &result.error) != nullptr;
  EXPECT_EQ(withoutTrace(testing::internal::GetCapturedStderr()), "Unable to open \n");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Unable to open ");
}

// An empty file, plain text, four raw non-UTF-8 bytes and an unclosed species element must each
// fail as a parse failure, with the fixed stderr line naming the temporary path.
TEST_F(SBMLBadInput, ContentThatIsNoXmlFailsToParse) {
  for (const std::string &content : {std::string(), std::string("not xml at all"), std::string("\x01\x02\xff\xfe", 4),
                                    header + "<listOfSpecies><species id=\"A\"></listOfSpecies>"}) {
    TempFile file(content);
    ImportResult r = run(file.path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(isParseFailure(r.error)) << r.error;
    EXPECT_EQ(err, file.path + " : failed to parse\n");
  }
}

// Reads a model from the sbml folder under OBX_TEST_DATA.
std::string modelText(const char *name) { return readFile(std::string(OBX_TEST_DATA) + "/sbml/" + name); }

// The first error that stops libxml2's streaming reader on the text, as ": <its words>", the
// words xmllint --stream gives: libxml2's reason, whatever the release's wording.
std::string streamingReason(const std::string &text) {
  std::string reason;
  // The name "text.xml" only labels the buffer. XML_PARSE_NONET keeps the reader off the network.
  xmlTextReaderPtr reader = xmlReaderForMemory(text.data(), int(text.size()), "text.xml", nullptr, XML_PARSE_NONET);
  xmlTextReaderSetStructuredErrorHandler(
      reader,
      [](void *kept, auto *error) {
        std::string &first = *static_cast<std::string *>(kept);
        // Only the first fatal error is kept; warnings, non-fatal errors and later fatal errors
        // leave reason as it is.
        if (first.empty() && error->level == XML_ERR_FATAL)
          first = std::string(": ") + error->message;
      },
      &reason);
  // Reading until the call returns anything other than 1 (end or error) drives the parser through
  // the whole text.
  while (xmlTextReaderRead(reader) == 1) {
  }
  xmlFreeTextReader(reader);
  // libxml2 messages end with a newline. Trailing newlines and spaces are trimmed so the reason
  // can be appended directly to an expected error text.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
    reason.pop_back();
  return reason;
}

// The error text says where and why (the path is the caller's to show); stderr keeps its line.
TEST_F(SBMLBadInput, AnIllFormedDocumentNamesTheLineAndLibxmlReason) {
  struct Row {
    const char *name;
    std::string content;
    std::string error;
  };
  for (const Row &row :
       {Row{"mismatched end tag on line 5", header + "\n<listOfSpecies>\n<species id=\"A\"/>\n</listOfReactions>\n",
            "failed to parse at line 5: Opening and ending tag mismatch: listOfSpecies line 3 and listOfReactions"},
        Row{"no XML on line 1", "not xml at all", "failed to parse at line 1" + streamingReason("not xml at all")}}) {
    TempFile file(row.content);
    ImportResult r = run(file.path);
    EXPECT_FALSE(r.ok) << row.name;
    EXPECT_EQ(r.error, row.error) << row.name;
    EXPECT_EQ(err, file.path + " : failed to parse\n") << row.name;
  }
}

TEST_F(SBMLBadInput, ATruncatedDocumentKeepsWhatWasReadBeforeTheCut) {
  const std::string whole = header +
                            "<listOfSpecies><species id=\"A\"/><species id=\"B\"/></listOfSpecies><listOfReactions>"
                            "<reaction id=\"R1\" reversible=\"false\"><notes><html:p>SUBSYSTEM: P1</html:p></notes>"
                            "<listOfReactants><speciesReference species=\"A\"/></listOfReactants><listOfProducts>"
                            "<speciesReference species=\"B\"/></listOfProducts></reaction>"
                            "<reaction id=\"R2\"><listOfReactants><speciesReference species=\"B\"/>";
  // The cut falls inside R2's end tag. By then A, B, R1 and R2 are nodes (4). The edges are A to
  // R1, R1 to B and B to R2 (3). Both reactions have a reactant entry (2), and R1's subsystem P1
  // gives the one pathway.
  TempFile file(whole + "</listOfReactants></rea");
  ImportResult r = run(file.path);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(isParseFailure(r.error)) << r.error;
  EXPECT_EQ(err, file.path + " : failed to parse\n");
  EXPECT_EQ(r.graph->nbNodes(), 4u);
  EXPECT_EQ(r.graph->nbEdges(), 3u);
  EXPECT_EQ(r.graph->numberOfSubGraphs(), 1u); // the pathway made before the cut is completed
  ReactionMap reactants;
  ASSERT_TRUE(r.data.get("list_of_reactants", reactants));
  EXPECT_EQ(reactants.size(), 2u);
}

// An XHTML root, an sbml root without the SBML namespace, and an SBML element nested below another
// root must each be refused with the same message and no nodes.
TEST_F(SBMLBadInput, ADocumentOfAnotherKindIsRefused) {
  for (const std::string &content :
       {std::string("<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>SUBSYSTEM: P</p></body></html>"),
        std::string("<sbml level=\"2\"><model><listOfSpecies><species id=\"A\"/></listOfSpecies></model></sbml>"),
        std::string("<doc><sbml xmlns=\"http://www.sbml.org/sbml/level2\"><model><listOfSpecies><species "
                    "id=\"A\"/></listOfSpecies></model></sbml></doc>")}) {
    TempFile file(content);
    ImportResult r = run(file.path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, file.path + " : not an SBML document");
    EXPECT_EQ(err, file.path + " : not an SBML document\n");
    EXPECT_EQ(r.graph->nbNodes(), 0u);
  }
}

// An external file entity, an external network entity and an internal entity are all referenced in
// a subsystem note. The import must succeed while the pathway name holds neither the file's text
// nor the internal entity's text, so no reference in the note is replaced.
TEST_F(SBMLBadInput, ExternalEntitiesAreNeitherLoadedNorSubstituted) {
  TempFile secret("Leaked", ".txt");
  TempFile file("<?xml version=\"1.0\"?>\n<!DOCTYPE sbml [<!ENTITY ext SYSTEM \"file://" + secret.path +
                "\"><!ENTITY net SYSTEM \"http://127.0.0.1:9/x\"><!ENTITY int \"Inner\">]>\n" +
                "<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\" "
                "xmlns:html=\"http://www.w3.org/1999/xhtml\"><model name=\"M\"><listOfSpecies>"
                "<species id=\"A\"/></listOfSpecies><listOfReactions><reaction id=\"R1\"><notes>"
                "<html:p>SUBSYSTEM: x&ext;&net;&int;</html:p></notes><listOfReactants><speciesReference "
                "species=\"A\"/></listOfReactants></reaction></listOfReactions></model></sbml>");
  ImportResult r = run(file.path);
  EXPECT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.graph->numberOfSubGraphs(), 1u);
  Graph *pathway = r.graph->getSubGraph(1);
  ASSERT_NE(pathway, nullptr);
  EXPECT_EQ(pathway->getName().find("Leaked"), std::string::npos) << pathway->getName();
  EXPECT_EQ(pathway->getName().find("Inner"), std::string::npos) << pathway->getName();
  // An external entity in an attribute value is not well formed.
  TempFile inAttribute("<?xml version=\"1.0\"?>\n<!DOCTYPE sbml [<!ENTITY ext SYSTEM \"file://" + secret.path +
                       "\">]>\n<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\"><model><listOfSpecies>"
                       "<species id=\"A\" name=\"&ext;\"/></listOfSpecies></model></sbml>");
  // The same external entity used in an attribute value must make the import fail with no node
  // made.
  r = run(inAttribute.path);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.graph->nbNodes(), 0u);
}

// Builds a chain of entities: a0 is three letters and each of a1 to a11 is ten references to the
// one before, so a11 would expand to 3 × 10^11 characters.
TEST_F(SBMLBadInput, EntityExpansionBombsStop) {
  std::string entities = "<!ENTITY a0 \"lol\">";
  for (int i = 1; i < 12; ++i)
    entities += "<!ENTITY a" + std::to_string(i) + " \"" +
                [&] {
                  std::string s;
                  for (int k = 0; k < 10; ++k)
                    s += "&a" + std::to_string(i - 1) + ";";
                  return s;
                }() +
                "\">";
  // Each placement starts inside a listOfSpecies. The second closes that list, adds a reaction
  // whose gene association holds a11, and reopens an empty species list so the shared closing tail
  // still matches.
  for (const std::string where : {"<species id=\"A\" name=\"&a11;\"/>",
                                  "<species id=\"A\"/></listOfSpecies><listOfReactions><reaction id=\"R\"><notes>"
                                  "<html:p>GENE_ASSOCIATION: &a11;</html:p></notes></reaction></listOfReactions>"
                                  "<listOfSpecies>"}) {
    TempFile file("<?xml version=\"1.0\"?>\n<!DOCTYPE sbml [" + entities + "]>\n" + header.substr(header.find('<', 2)) +
                  "<listOfSpecies>" + where + "</listOfSpecies></model></sbml>");
    ImportResult r = run(file.path);
    // libxml2 stops an entity that grows out of proportion: the document fails to parse.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(isParseFailure(r.error)) << r.error;
    // Whatever the reader kept before the failure, no stored name or gene association may reach a
    // million characters.
    StringProperty *name = r.graph->getProperty<StringProperty>("name");
    StringProperty *genes = r.graph->getProperty<StringProperty>("gene_association");
    node n;
    forEach(n, r.graph->getAllNodes()) {
      EXPECT_LT(name->getNodeValue(n).size(), 1000000u);
      EXPECT_LT(genes->getNodeValue(n).size(), 1000000u);
    }
  }
}

// libxml2's limits (without its "huge" option) bound what one attribute or one text may hold and
// how deep elements nest: past them the document fails to parse instead of growing without end.
TEST_F(SBMLBadInput, HugeValuesAndDeepNestingFailCleanly) {
  // A 12-million-character id and 5000 nested paragraphs both come after species A, so exactly one
  // node is read before the parse fails.
  const std::string big(12 * 1000 * 1000, 'x');
  const std::string tail = "</listOfSpecies></model></sbml>";
  std::string deep;
  for (int i = 0; i < 5000; ++i)
    deep += "<html:p>";
  for (const std::string &content : {header + "<listOfSpecies><species id=\"A\"/><species id=\"" + big + "\"/>" + tail,
                                    header + "<listOfSpecies><species id=\"A\"/>" + deep + tail}) {
    TempFile file(content);
    ImportResult r = run(file.path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(isParseFailure(r.error)) << r.error;
    EXPECT_EQ(r.graph->nbNodes(), 1u);
  }
  // A notes paragraph made of many texts, each within libxml2's limits, is held only so far.
  std::string longParagraph = "<html:p>GENE_ASSOCIATION: ";
  // Eleven one-million-character texts separated by empty b elements. The failure leaves the
  // species and the reaction (node 1) as nodes, and the reaction's gene association empty, so
  // nothing of the partial paragraph is stored.
  for (int i = 0; i < 11; ++i)
    longParagraph += std::string(1000 * 1000, 'g') + "<html:b/>";
  TempFile notes(header + "<listOfSpecies><species id=\"A\"/></listOfSpecies><listOfReactions><reaction "
                 "id=\"R\"><notes>" + longParagraph + "</html:p></notes></reaction></listOfReactions></model></sbml>");
  ImportResult cut = run(notes.path);
  EXPECT_FALSE(cut.ok);
  EXPECT_TRUE(isParseFailure(cut.error)) << cut.error;
  EXPECT_EQ(err, notes.path + " : failed to parse\n");
  EXPECT_EQ(cut.graph->nbNodes(), 2u);
  EXPECT_EQ(cut.graph->getProperty<StringProperty>("gene_association")->getNodeValue(node(1)), "");
  // A large value within the limits is read whole.
  const std::string large(1000 * 1000, 'y');
  // A one-million-character name is accepted and stored unchanged.
  TempFile file(header + "<listOfSpecies><species id=\"A\" name=\"" + large + "\"/>" + tail);
  ImportResult r = run(file.path);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.graph->getProperty<StringProperty>("name")->getNodeValue(node(0)), large);
}

TEST_F(SBMLBadInput, GzipCompressedDocumentsAreRead) {
  // libxml2 reads compressed files itself; a plain document named .gz reads as well.
  TempFile file(header + "<listOfSpecies><species id=\"A\"/></listOfSpecies></model></sbml>", ".xml.gz");
  // The file name ends in .xml.gz but holds plain text.
  ImportResult r = run(file.path);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.graph->nbNodes(), 1u);
}

// A document is cut when its input ends before its root element does; an error in what the file
// does hold, even at its very end, is told as libxml2 words it, and so is an error where there is
// no document at all. The same, plain or gzipped: the size of the compressed file has nothing to
// do with where the parser stopped.
TEST_F(SBMLBadInput, ACutIsToldApartFromAnErrorInWhatTheFileHolds) {
  // rootEnd below is size − 7, so the model must end exactly with the seven characters of
  // "</sbml>".
  const std::string model = modelText("ecoli_core_textbook_L2v1_htmlp.xml");
  ASSERT_EQ(model.compare(model.size() - 7, 7, "</sbml>"), 0) << "the model ends with its root's end tag";
  const std::string cut = ": the file ends before the document does";
  // reactionEnd is the first reaction end tag in the model's second half. Its 11 characters are
  // replaced by the 12 of "</reactionn>".
  const size_t reactionEnd = model.find("</reaction>", model.size() / 2);
  const size_t rootEnd = model.size() - 7;
  // A species reference in the model's last two thirds. Cutting at reference + 1 leaves a lone
  // '<'. The 27 characters of `<speciesReference species="` put reference + 30 three characters
  // into the attribute value.
  const size_t reference = model.find("<speciesReference species=\"", model.size() / 3);
  // No ';' anywhere in it: libxml2's parser waits for one to end a reference until the input ends.
  const std::string yeast = modelText("iMM904_yeast_bigg_L2v1.xml");
  ASSERT_EQ(yeast.find(';'), std::string::npos);
  // Adding 8 skips "<html:p>", so inserted text opens the paragraph's content.
  const size_t note = yeast.find("<html:p>GENE_ASSOCIATION: ", yeast.size() / 2) + 8;
  auto yeastWith = [&](const char *inNote) { return yeast.substr(0, note) + inNote + yeast.substr(note); };
  // The textbook model holds no "'": from 2.12 on, the parser waits likewise for the quote that
  // closes an attribute value.
  ASSERT_EQ(model.find('\''), std::string::npos);
  // Adding 6 skips ` name=` and lands on the opening double quote. The next line replaces it with
  // an apostrophe that nothing later closes.
  const size_t quoted = model.find(" name=\"", model.size() / 2) + 6;
  const std::string quoteLeftOpen = model.substr(0, quoted) + "'" + model.substr(quoted + 1);
  // A small five-line document left open inside its species list. smallEnd closes that list, the
  // model and the root.
  const std::string small = "<?xml version=\"1.0\"?>\n<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\">\n"
                            "<model name=\"M\">\n<listOfSpecies>\n<species id=\"A\" name=\"a\"/>\n";
  const std::string smallEnd = "</listOfSpecies>\n</model>\n</sbml>\n";
  // Puts a DOCTYPE declaring the entity n between the declaration and the root, then adds a
  // species that uses it.
  const std::string withEntity = "<?xml version=\"1.0\"?>\n<!DOCTYPE sbml [<!ENTITY n \"named\">]>\n" +
                                 small.substr(small.find('<', 2)) + "<species id=\"B\" name=\"&n;\"/>\n";
  // The notes use the html prefix, which small never binds, and the text then stops inside an
  // attribute value.
  const std::string undeclaredPrefix = small + "<species id=\"B\"><notes><html:p>SUBSYSTEM: P</html:p></notes>"
                                               "</species>\n<species id=\"C\" name=\"c";
  const struct {
    const char *name;
    std::string text;
    size_t errorAt; // the byte whose line the error names
    std::string reason;
  } cases[] = {
      {"an end tag mismatched in the middle",
       model.substr(0, reactionEnd) + "</reactionn>" + model.substr(reactionEnd + 11), reactionEnd,
       ": Opening and ending tag mismatch: reaction line 1838 and reactionn"},
      {"the last end tag mismatched, nothing after it", model.substr(0, rootEnd) + "</sbmll>", rootEnd,
       ": Opening and ending tag mismatch: sbml line 2 and sbmll"},
      {"the last end tag mismatched, a newline after it", model.substr(0, rootEnd) + "</sbmll>\n", rootEnd,
       ": Opening and ending tag mismatch: sbml line 2 and sbmll"},
      {"cut at 100 kB", model.substr(0, 100000), 100000, cut},
      {"cut just after a '<'", model.substr(0, reference + 1), reference, cut},
      {"cut inside an attribute value", model.substr(0, reference + 30), reference, cut},
      {"content after the root element", model + "\n<extra/>\n", model.size() + 1,
       ": Extra content at the end of the document"},
      {"a '<' after the root element", model + "<", model.size(), ": Extra content at the end of the document"},
      {"a bare '&' in a note, no ';' after it", yeastWith("A&B "), note, ": EntityRef: expecting ';'"},
      {"a character reference without its ';'", yeastWith("&#1 "), note, streamingReason(yeastWith("&#1 "))},
      {"an attribute's quote left open, no such quote after it", quoteLeftOpen, quoteLeftOpen.find('<', quoted),
       streamingReason(quoteLeftOpen)},
      {"cut inside a reference's name", small + "<species id=\"B\"><notes>x&am", small.size(), cut},
      {"an undeclared prefix read past, then a cut", undeclaredPrefix, undeclaredPrefix.size(), cut},
      {"an entity of the document type in an attribute, then a cut", withEntity + "<species id=\"C\" name=\"c",
       withEntity.size(), cut},
      {"a comment left open in the middle", small + "<!-- a comment\n" + smallEnd, small.size() + 15 + smallEnd.size(),
       cut},
      {"a processing instruction left open in the middle", small + "<?pi data\n" + smallEnd,
       small.size() + 10 + smallEnd.size(), cut},
      {"<sbml> in place of the last end tag", small + "</listOfSpecies>\n</model>\n<sbml>", small.size() + 27, cut},
      {"</sbml in place of the last end tag", small + "</listOfSpecies>\n</model>\n</sbml", small.size() + 27, cut},
      {"no document: a file holding only x", "x", 0, streamingReason("x")},
      {"an empty file", "", 0, ": the file is empty"},
      {"white space only", " \n\t\r\n", 5, ": the file is empty"},
  };
  for (const auto &c : cases) {
    const std::string line = std::to_string(1 + std::count(c.text.begin(), c.text.begin() + c.errorAt, '\n'));
    // Each case runs plain and gzipped and must give the same error both times.
    for (bool compressed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (compressed ? ", gzipped" : ", plain"));
      TempFile file(compressed ? gzipped(c.text) : c.text, compressed ? ".xml.gz" : ".xml");
      ImportResult r = run(file.path);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, "failed to parse at line " + line + c.reason);
      EXPECT_EQ(err, file.path + " : failed to parse\n");
    }
  }
}

// Compressed data cut short or damaged is named so, whatever the parser made of the bytes it was
// given. The run takes libxml2's global error handler, so that a caller's handler hears nothing
// of the import, and gives back the one it found, whatever the import's end.
TEST_F(SBMLBadInput, ACutOrDamagedGzipModelSaysItsCompressedDataIsDamaged) {
  // A whole compressed model, over 1000 bytes, from which the damaged variants below are cut.
  const std::string whole = gzipped(modelText("ecoli_core_textbook_L2v1_htmlp.xml"));
  ASSERT_GT(whole.size(), 1000u);
  // A handler that counts calls, installed as libxml2's global structured handler with
  // callersCalls as its context.
  const xmlStructuredErrorFunc callersHandler = [](void *calls, auto *) { ++*static_cast<int *>(calls); };
  int callersCalls = 0;
  xmlSetStructuredErrorFunc(&callersCalls, callersHandler);
  // After any run, the global handler and context must be the caller's again and must not have
  // been called.
  auto expectCallersHandler = [&] {
    EXPECT_EQ(xmlStructuredError, callersHandler);
    EXPECT_EQ(xmlStructuredErrorContext, &callersCalls);
    EXPECT_EQ(callersCalls, 0);
  };
  TempFile intact(whole, ".xml.gz");
  // An intact file and a well-compressed but ill-formed document must both leave the caller's
  // handler in place too.
  EXPECT_TRUE(run(intact.path).ok);
  expectCallersHandler();
  TempFile illFormed(header + "<listOfSpecies></listOfReactions>", ".xml.gz");
  EXPECT_FALSE(run(illFormed.path).ok);
  expectCallersHandler();
  // Inverts every bit of one byte.
  auto flipped = [&](size_t at) {
    std::string bytes = whole;
    bytes[at] = char(bytes[at] ^ 0xff);
    return bytes;
  };
  // The gzip format ends with a 4-byte CRC-32 and a 4-byte length. So size − 8 cuts before the
  // check, size − 1 cuts inside the length, and flips at size − 6 and size − 2 damage each of
  // them. Five bytes is less than the 10-byte fixed header.
  const size_t middle = whole.size() / 2, size = whole.size();
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"cut in its header", whole.substr(0, 5)},
      {"cut in its middle", whole.substr(0, middle)},
      {"cut in its first block", whole.substr(0, 200)},
      {"cut before its check", whole.substr(0, size - 8)},
      {"cut in its length", whole.substr(0, size - 1)},
      {"a byte flipped in its middle", flipped(middle)},
      {"a byte flipped near its start", flipped(100)},
      {"a byte flipped near its end", flipped(size - 100)},
      {"its check damaged", flipped(size - 6)},
      {"its length damaged", flipped(size - 2)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file(c.bytes, ".xml.gz");
    ImportResult r = run(file.path);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(isParseFailure(r.error)) << r.error;
    // The message must name the damaged compressed data and must not contain a "<fd:" label.
    EXPECT_NE(r.error.find(": the compressed data is damaged or cut short ("), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("<fd:"), std::string::npos) << r.error;
    expectCallersHandler();
  }
  // Clears the global handler so later tests do not start with the counting one.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

// The progress is cancelled or stopped before the import starts, on 20000 species. A cancel fails
// with "import cancelled". A stop succeeds with an empty error. Either way fewer than 20000 nodes
// exist and the invariants hold.
TEST_F(SBMLBadInput, ACancelFailsTheRunAndAStopKeepsWhatWasRead) {
  std::string body;
  for (int i = 0; i < 20000; ++i)
    body += "<species id=\"S" + std::to_string(i) + "\"/>";
  TempFile file(header + "<listOfSpecies>" + body + "</listOfSpecies></model></sbml>");
  for (bool cancel : {true, false}) {
    PluginProgress progress;
    if (cancel)
      progress.cancel();
    else
      progress.stop();
    ImportResult r;
    r.graph.reset(newGraph());
    r.data.set("filename", file.path);
    r.ok = importGraph("SBMLImport", r.data, &progress, r.graph.get(), &r.error) != nullptr;
    EXPECT_EQ(r.ok, !cancel);
    EXPECT_EQ(r.error, cancel ? file.path + " : import cancelled" : "");
    EXPECT_LT(r.graph->nbNodes(), 20000u);
    EXPECT_EQ(checkInvariants(r), "");
  }
}

// Checks the registered metadata and the parameter list: exactly one field, "filename", with its
// default value and help text.
TEST(SBMLImportPlugin, IsRegisteredWithItsMetadataAndParameter) {
  ASSERT_NE(ImportModuleFactory::factory, nullptr);
  ASSERT_TRUE(ImportModuleFactory::factory->pluginExists("SBMLImport"));
  const ImportModuleFactory *f = ImportModuleFactory::factory->factoryByName.at("SBMLImport");
  EXPECT_EQ(f->getGroup(), "");
  EXPECT_EQ(f->getDate(), "24/05/2006");
  EXPECT_EQ(f->getInfo(), "0");
  EXPECT_EQ(f->getRelease(), "1");
  EXPECT_EQ(f->getVersion(), "0");
  const StructDef params = ImportModuleFactory::factory->getPluginParameters("SBMLImport");
  EXPECT_EQ(params.size(), 1u);
  EXPECT_TRUE(params.hasField("filename"));
  EXPECT_EQ(params.getDefValue("filename"), "primCpdsSmmReactionsCompoundsYeast.xml");
  EXPECT_NE(params.getHelp("filename").find("This parameter defines the name of the file too open."), std::string::npos);
  EXPECT_NE(params.getHelp("filename").find("pathname"), std::string::npos);
}

} // namespace
