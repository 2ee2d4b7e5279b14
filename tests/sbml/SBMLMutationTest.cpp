// Deterministic mutations of valid documents: whatever the damage, the reader answers true or
// false with one of its messages, writes only its own lines, and leaves a consistent graph (no
// edge or map entry with an invalid or foreign node). Run under the sanitizers, this also finds
// memory faults. The fuzz target (tests/fuzz) explores the same ground without bounds.
#include <gtest/gtest.h>

#include <random>

#include "SBMLTestTools.h"

using namespace obx;
using namespace sbmltest;

namespace {

// Small valid documents, one per shape of notes and namespaces; the fuzz target starts from them too.
const char *const smallSeeds[] = {"small_l2_htmlp.xml", "small_l2_body.xml", "small_l3_prefixed.xml"};

// Pieces of markup that the insert mutation splices in, so that mutants stay close to SBML.
const char *const tokens[] = {"<", ">", "/>", "</", "&", "&amp;", "&#0;", "\"", "'", "=", " ", "\n",
                              "<html:p>SUBSYSTEM: X</html:p>", "<html:p>PROTEIN_CLASS: NA", "<speciesReference species=\"",
                              "<speciesReference species=\"A\"/>", "<reaction id=\"R9\">", "</reaction>",
                              "<listOfProducts>", "<listOfReactants>", "<species id=\"A\"/>", "<![CDATA[", "]]>",
                              "<!--", "-->", "<!DOCTYPE sbml [<!ENTITY e \"x\">]>", "&e;", "xmlns=\"urn:x\"",
                              "xmlns:html=\"http://www.w3.org/1999/xhtml\"", "\xc3\xa9", "\xff", "<?pi x?>"};

// Values the value mutation puts between two double quotes.
const char *const values[] = {"", "A", "B", "R1", "M_a", "true", "false", "1", "NA", "2.5e-3", "&quot;", "http://www.w3.org/1999/xhtml",
                              "http://www.sbml.org/sbml/level2", "urn:other", "3", " "};

// Where the line holding position at starts and ends (past its line break).
std::pair<size_t, size_t> lineAround(const std::string &text, size_t at) {
  const size_t start = text.rfind('\n', at);
  const size_t end = text.find('\n', at);
  return {start == std::string::npos ? 0 : start + 1, end == std::string::npos ? text.size() : end + 1};
}

// One to four mutations of eight kinds, drawn from the generator. Half of the kinds (lines,
// values) tend to keep the document well formed, so that the reader's own paths are reached.
std::string mutate(const std::string &seed, std::mt19937 &rng) {
  std::string text = seed;
  const unsigned int rounds = 1 + rng() % 4;
  for (unsigned int k = 0; k < rounds && !text.empty(); ++k) {
    const size_t at = rng() % text.size();
    const size_t span = 1 + rng() % 64;
    switch (rng() % 8) {
    case 0:
      text[at] = static_cast<char>(rng() % 256);
      break;
    case 1:
      text.erase(at, span);
      break;
    case 2:
      text.insert(at, text.substr(at, span));
      break;
    case 3:
      text.resize(at);
      break;
    case 4:
      text.insert(at, tokens[rng() % (sizeof(tokens) / sizeof(tokens[0]))]);
      break;
    case 5: {
      const auto line = lineAround(text, at);
      text.insert(line.first, text.substr(line.first, line.second - line.first));
      break;
    }
    case 6: {
      const auto line = lineAround(text, at);
      text.erase(line.first, line.second - line.first);
      break;
    }
    default: {
      const size_t open = text.find('"', at);
      const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
      if (close != std::string::npos)
        text.replace(open + 1, close - open - 1, values[rng() % (sizeof(values) / sizeof(values[0]))]);
      break;
    }
    }
  }
  return text;
}

// Checks one mutant; answers what went wrong, or an empty text.
std::string checkMutant(const std::string &content) {
  TempFile file(content);
  testing::internal::CaptureStderr();
  ImportResult r = importFile(file.path);
  const std::string err = withoutTrace(testing::internal::GetCapturedStderr());
  std::string breach = checkInvariants(r);
  if (!breach.empty())
    return breach;
  if (!r.ok && !isParseFailure(r.error) && r.error != file.path + " : not an SBML document")
    return "unexpected message: " + r.error;
  if (r.ok && !r.error.empty())
    return "a message without a failure: " + r.error;
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line))
    if (line != "node not in supergraph" && line != r.error &&
        !(isParseFailure(r.error) && line == file.path + " : failed to parse"))
      return "unexpected line on the standard error stream: " + line;
  return std::string();
}

void runMutants(const std::string &seed, unsigned int count, unsigned int seedNumber) {
  std::mt19937 rng(20060524u + seedNumber);
  for (unsigned int i = 0; i < count; ++i) {
    const std::string mutant = mutate(seed, rng);
    const std::string breach = checkMutant(mutant);
    ASSERT_EQ(breach, "") << "seed " << seedNumber << ", mutant " << i << ":\n" << mutant;
  }
}

class SBMLMutation : public testing::Test {
protected:
  static void SetUpTestSuite() { silenceLibxml(); }
};

TEST_F(SBMLMutation, SmallDocumentsSurviveEveryMutant) {
  unsigned int seedNumber = 0;
  for (const char *name : smallSeeds) {
    const std::string seed = readFile(std::string(OBX_TEST_DATA) + "/sbml/seeds/" + name);
    ASSERT_TRUE(importText(seed).ok) << name;
    runMutants(seed, 600, seedNumber++);
  }
}

TEST_F(SBMLMutation, ARealModelSurvivesEveryMutant) {
  const std::string seed = readFile(std::string(OBX_TEST_DATA) + "/sbml/ecoli_core_textbook_L2v1_htmlp.xml");
  ASSERT_GT(seed.size(), 100000u);
  runMutants(seed, 120, 100);
}

} // namespace
