#ifndef OBX_DEVEL_SBML_DOCUMENTCUT_H
#define OBX_DEVEL_SBML_DOCUMENTCUT_H
#include <cstddef>
#include <memory>
#include <string>

/// Tells whether the parse error a reader met in a file is the file being cut short. The file's
/// text is parsed again, as it is handed over, with libxml2's push parser, building nothing but
/// the declarations of its document type, so that it knows the entities the reader knows. The
/// error is a cut when the first fatal error of that parse is the same (its code and line) and
/// came as the input ended, before the root element did (with elements still open, or before the
/// root's start tag was whole), at the last construct of the text. An error the parser reads
/// past (an undeclared namespace prefix) is not why the reading stopped and is left out.
///
/// The parser is handed the whole text before it is told that the input has ended: an error in
/// a complete construct, such as a mismatched end tag, even the document's last, is raised before
/// then and is no cut; nor is an error after the root element has ended, nor an input with no
/// document at all (its first character, past white space, is not '<'). A construct whose end
/// never comes (a reference with no ';' after it, an attribute value whose quote is not closed)
/// is parsed only as the input ends: an error raised in it with more of the document after its
/// place is no cut. The text past the first error is not looked at: the time is that of parsing
/// the text up to it, the memory libxml2's buffer of what it has not yet parsed.
class DocumentCut {
public:
  /// path only names the document in libxml2's context.
  explicit DocumentCut(const std::string &path);
  ~DocumentCut();
  DocumentCut(const DocumentCut &) = delete;
  DocumentCut &operator=(const DocumentCut &) = delete;

  /// The next piece of the file's text (a compressed file's text once inflated).
  void take(const char *text, size_t size);
  /// Whether the text taken holds nothing but white space.
  bool blank() const;
  /// Whether, the text ending with what was taken, the error of that code and line is a cut.
  bool cutShort(int errorCode, int errorLine);

private:
  struct Parse;
  std::unique_ptr<Parse> parse;
};

#endif
