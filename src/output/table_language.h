// The language of the texts written into the tables and the drawing: the
// workbooks' headers, row labels, sheet names and page headers and footers,
// the drawing's layer and view names.  These are file content, read by
// whoever opens the file, not interface messages: each writer keeps its
// texts in both languages in a table of its own and picks them by the
// TableLanguage the command passes in.  Chinese is the default, and its
// files are the same byte for byte as before there was a choice.
#pragma once

namespace kelvarn::output {

enum class TableLanguage { zh, en };

// One text of a table or a drawing in both languages.
struct TableText {
  const char* zh;
  const char* en;
  constexpr const char* in(TableLanguage language) const { return language == TableLanguage::en ? en : zh; }
};

}  // namespace kelvarn::output
