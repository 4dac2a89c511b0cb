// An independent reader of the PDF files the library writes, and the outside
// programs (qpdf, poppler) that the tests run on them.
#pragma once

#include "support/tools.h"
#include <map>
#include <string>
#include <vector>

namespace talvek::test {

struct PdfObj {
  std::string dict;   // the text between "n 0 obj\n" and "stream\n" or "endobj\n"
  std::string data;   // stream data, inflated when the stream is deflated
  bool stream = false;
  bool deflated = false;
};

struct PdfDoc {
  std::string error;               // empty when the file is sound
  std::map<int, PdfObj> objects;   // by object number
  int size = 0;                    // /Size of the trailer
  int info = 0;                    // /Info of the trailer
  std::vector<int> pages;          // page objects in the order of the page tree
  std::vector<std::vector<int>> contents;  // content streams of every page
  // Content of page i (0-based): its streams' data one after the other.
  std::string content(size_t page) const;
  // Value of the first "/Key value" entry of a dictionary, "" when absent;
  // a name value without its slash.
  static std::string entry(const std::string& dict, const std::string& key);
};

// Reads a document through its cross-reference table: every entry must be
// 20 bytes and point at "n 0 obj"; streams are read by their /Length (direct
// or in a length object) and must end with "endstream".
PdfDoc read_pdf(const std::string& bytes);

using ToolRun = ToolResult;

// qpdf --check and pdfinfo on a file: "" when both accept it cleanly (exit
// code 0, nothing on stderr), else what they said. Both must be installed.
std::string validate_pdf(const std::string& path);

}  // namespace talvek::test
