// Finding compounds and reactions by their SBML identifiers: the find dialog, the split of the
// typed text at commas, and the search through the nesting of meta-nodes. Results add up until
// the user unselects.
#include "FindMotifForm.h"
#include "Skarel.h"
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/Graph.h>

using namespace obx;

void Skarel::findOccurence() {
  if (!file_opened || graph == nullptr || !g_drawn || quotient == nullptr)
    return;
  // Each use makes a new dialog; those made earlier stay open and keep working.
  findMotif = new FindMotifForm(this);
  connect(findMotif, &findmotifform::display, this, &skarel::find);
  findMotif->show();
}

void Skarel::find(const QString &text) {
  // A dialog left open across a File Open finds nothing until the next drawing.
  if (!g_drawn || quotient == nullptr)
    return;
  // Identifiers are stored as the reader read them: UTF-8.
  std::vector<std::string> pieces;
  tokenize(text.toUtf8().toStdString(), pieces, ",");
  std::vector<node> found;
  recursiveFind(quotient, pieces, found);
  edgesSel(found);
  viewGraphWidget->draw();
}

void Skarel::tokenize(const std::string &text, std::vector<std::string> &pieces, const std::string &delimiters) {
  std::string::size_type start = text.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const std::string::size_type end = text.find_first_of(delimiters, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
  }
}
