/*
 * Turns the bytes of a PDF into a PdfDoc and reports the first structural error as text in its
 * error field. read_pdf works back from the end of the file: %%EOF, startxref, then the table,
 * whose offsets locate the objects. A second pass cuts the streams out by their lengths, which may
 * sit in other objects, so the objects must be stored before it starts. Deflated streams go
 * through inflate_all and then unpredict. Last, the page tree in object 2 gives the pages and the
 * content streams that PdfDoc::content joins. validate_pdf works apart from this and asks qpdf and
 * pdfinfo about a file on disk.
 */
#include "formats/pdf_reader.h"

#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/test_support.h"

namespace talvek::test {

namespace {

// Gives zlib the whole input at once and collects the output in pieces of 64 KB. Truncated input
// ends in Z_BUF_ERROR, because no progress is possible, so the loop stops and returns false.
bool inflate_all(const std::string& in, std::string* out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char buf[65536];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      return false;
    }
    out->append(buf, sizeof buf - z.avail_out);
  } while (rc != Z_STREAM_END);
  inflateEnd(&z);
  // Bytes left after the end of the deflate stream mean that /Length covers more than the
  // compressed data, which counts as a failure.
  return z.avail_in == 0;
}

bool digits(const std::string& s, size_t pos, size_t n) {
  if (pos + n > s.size()) return false;
  for (size_t i = pos; i < pos + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Takes a number when the words "0" and "R" follow it: "5 0 R 7 0 R" gives 5 and 7. Brackets must
// be cut off before the call, since "R]" is not the word "R".
std::vector<int> references(const std::string& text) {
  std::vector<int> refs;
  std::istringstream in(text);
  std::string a, b, c;
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  for (size_t i = 0; i + 2 < words.size(); ++i)
    if (words[i + 1] == "0" && words[i + 2] == "R") refs.push_back(std::atoi(words[i].c_str()));
  return refs;
}

// Undoes the PNG predictors (/Predictor 10 to 15) of a decoded stream:
// rows of 1 + Columns * Colors bytes (8 bits a component), each led by its
// filter type. False when the data is not made of such rows.
bool unpredict(const std::string& dict, std::string* data) {
  const int predictor = std::atoi(PdfDoc::entry(dict, "Predictor").c_str());
  // A missing entry reads as 0 and, like 1, leaves the data as it is; 2 to 9 are refused.
  if (predictor < 10) return predictor <= 1;
  const std::string colors = PdfDoc::entry(dict, "Colors");
  const long bpp = colors.empty() ? 1 : std::atol(colors.c_str());
  const long row = std::atol(PdfDoc::entry(dict, "Columns").c_str()) * bpp;
  // With 20 columns and 3 colours a row has 60 bytes and its filter byte makes 61, so the data
  // must be a multiple of 61 long.
  if (bpp < 1 || row < 1 || data->size() % static_cast<size_t>(row + 1) != 0) return false;
  const size_t rows = data->size() / static_cast<size_t>(row + 1);
  std::string out(rows * static_cast<size_t>(row), '\0');
  for (size_t y = 0; y < rows; ++y) {
    const auto* in = reinterpret_cast<const unsigned char*>(data->data()) + y * static_cast<size_t>(row + 1);
    auto* cur = reinterpret_cast<unsigned char*>(&out[y * static_cast<size_t>(row)]);
    const unsigned char* up = y > 0 ? cur - row : nullptr;
    for (long i = 0; i < row; ++i) {
      // The neighbours to the left, above and above left come from bytes already decoded, so rows
      // and bytes must be handled in rising order. Outside the picture they count as 0.
      const int a = i >= bpp ? cur[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
      int pred;
      switch (in[0]) {
        case 0: pred = 0; break;
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // The neighbour nearest to a + b - c wins, ties going to a, then b. With a = 10, b = 20,
          // c = 15 the sum is 15 and c is taken.
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: return false;
      }
      // The sum wraps at 256, as the filter requires: 250 + 10 gives 4.
      cur[i] = static_cast<unsigned char>(in[1 + i] + pred);
    }
  }
  *data = out;
  return true;
}

}  // namespace


std::string PdfDoc::entry(const std::string& dict, const std::string& key) {
  // The slash and the blank belong to the search, so "Length" does not match "/Length1 ".
  const std::string k = "/" + key + " ";
  const size_t p = dict.find(k);
  if (p == std::string::npos) return "";
  size_t e = p + k.size();
  // A name (given without its slash), a reference "n 0 R" or one word.
  const bool name = e < dict.size() && dict[e] == '/';
  if (name) ++e;
  // A name ends at a blank, a reference does not: "/Type /Page /X" gives "Page", while "/Length 5
  // 0 R" gives "5 0 R".
  size_t end = dict.find_first_of(name ? "\n />[]" : "\n/>]", e);
  if (end == std::string::npos) end = dict.size();
  std::string v = dict.substr(e, end - e);
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

std::string PdfDoc::content(size_t page) const {
  std::string text;
  if (page >= contents.size()) return text;
  for (int n : contents[page]) {
    auto it = objects.find(n);
    if (it != objects.end()) text += it->second.data;
  }
  return text;
}

PdfDoc read_pdf(const std::string& f) {
  PdfDoc d;
  auto fail = [&](const std::string& why) {
    d.error = why;
    return d;
  };
  if (f.compare(0, 9, "%PDF-1.3\n") != 0) return fail("no header");
  const std::string tail = "%%EOF\n";
  if (f.size() < tail.size() || f.compare(f.size() - tail.size(), tail.size(), tail) != 0) return fail("no %%EOF");
  const size_t sx = f.rfind("startxref\n");
  if (sx == std::string::npos) return fail("no startxref");
  const size_t xref = std::strtoull(f.c_str() + sx + 10, nullptr, 10);
  if (f.compare(xref, 5, "xref\n") != 0) return fail("startxref does not point at xref");
  size_t pos = xref + 5;
  if (f.compare(pos, 2, "0 ") != 0) return fail("xref section does not start at 0");
  const size_t eol = f.find('\n', pos);
  // The count includes the free entry 0, so the objects are numbered 1 to n - 1.
  const int n = std::atoi(f.c_str() + pos + 2);
  pos = eol + 1;
  if (f.compare(pos, 20, "0000000000 65535 f \n") != 0) return fail("bad free entry");
  pos += 20;
  std::vector<size_t> offsets(static_cast<size_t>(n), 0);
  for (int i = 1; i < n; ++i, pos += 20) {
    if (!digits(f, pos, 10) || f.compare(pos + 10, 10, " 00000 n \n") != 0)
      return fail("entry " + std::to_string(i) + " is not 20 bytes of the form");
    offsets[static_cast<size_t>(i)] = std::strtoull(f.substr(pos, 10).c_str(), nullptr, 10);
    const std::string head = std::to_string(i) + " 0 obj\n";
    // The object's own number is compared too, so two swapped offsets are found.
    if (f.compare(offsets[static_cast<size_t>(i)], head.size(), head) != 0)
      return fail("entry " + std::to_string(i) + " does not point at its object");
  }
  if (f.compare(pos, 8, "trailer\n") != 0) return fail("no trailer after the table");
  const size_t tend = f.find(">>\n", pos);
  const std::string trailer = f.substr(pos, tend - pos);
  d.size = std::atoi(PdfDoc::entry(trailer, "Size").c_str());
  d.info = std::atoi(PdfDoc::entry(trailer, "Info").c_str());
  if (d.size != n) return fail("/Size differs from the table");
  if (PdfDoc::entry(trailer, "Root") != "1 0 R") return fail("root is not object 1");

  // Objects; the length objects of streams are read first where needed.
  for (int i = 1; i < n; ++i) {
    const size_t start = offsets[static_cast<size_t>(i)] + std::to_string(i).size() + 7;
    const size_t s = f.find("stream\n", start);
    const size_t e = f.find("endobj\n", start);
    PdfObj o;
    // The next "stream" may belong to a later object, hence the test against endobj; it must also
    // begin a line, which excludes the tail of "endstream".
    if (s != std::string::npos && s < e && (s == start || f[s - 1] == '\n')) {
      o.dict = f.substr(start, s - start);
      o.stream = true;
    } else {
      o.dict = f.substr(start, e - start);
    }
    d.objects[i] = o;
  }
  for (auto& [num, o] : d.objects) {
    if (!o.stream) continue;
    std::string len = PdfDoc::entry(o.dict, "Length");
    long long length;
    if (len.size() > 4 && len.compare(len.size() - 4, 4, " 0 R") == 0) {
      const int ref = std::atoi(len.c_str());
      if (!d.objects.count(ref)) return fail("missing length object");
      length = std::atoll(d.objects[ref].dict.c_str());
    } else {
      length = std::atoll(len.c_str());
    }
    const size_t data = f.find("stream\n", offsets[static_cast<size_t>(num)]) + 7;
    if (data + static_cast<size_t>(length) > f.size()) return fail("stream passes the end");
    // Finding the end marks exactly here proves that the length is neither too short nor too long.
    if (f.compare(data + static_cast<size_t>(length), 17, "endstream\nendobj\n") != 0)
      return fail("stream " + std::to_string(num) + " does not end at its length");
    o.data = f.substr(data, static_cast<size_t>(length));
    if (o.dict.find("/Filter /FlateDecode") != std::string::npos) {
      o.deflated = true;
      std::string plain;
      if (!inflate_all(o.data, &plain)) return fail("stream " + std::to_string(num) + " does not inflate");
      if (!unpredict(o.dict, &plain)) return fail("stream " + std::to_string(num) + " has bad predictor rows");
      o.data = plain;
    }
  }
  if (!d.objects.count(2)) return fail("no page tree");
  const std::string& tree = d.objects[2].dict;
  const size_t kids = tree.find("/Kids [");
  const size_t kend = tree.find(']', kids);
  if (kids == std::string::npos || kend == std::string::npos) return fail("no kids");
  d.pages = references(tree.substr(kids + 7, kend - kids - 7));
  for (int p : d.pages) {
    // A page number without an object creates an empty one here, which then fails for want of
    // /Contents.
    const std::string& dict = d.objects[p].dict;
    const size_t c = dict.find("/Contents ");
    if (c == std::string::npos) return fail("page without contents");
    std::string rest = dict.substr(c + 10);
    // /Contents is an array or a single reference; both are reduced to bare references, "[5 0 R 6
    // 0 R]" to "5 0 R 6 0 R".
    if (rest[0] == '[') rest = rest.substr(1, rest.find(']') - 1);
    else rest = rest.substr(0, rest.find('\n'));
    d.contents.push_back(references(rest));
  }
  return d;
}

std::string validate_pdf(const std::string& path) {
  const ToolRun q = run_tool("qpdf --check '" + path + "'");
  // Text on stderr fails the file even when the exit code is 0, so warnings count as errors.
  if (q.rc != 0 || !q.err.empty()) return "qpdf rc " + std::to_string(q.rc) + ": " + q.err + q.out;
  if (q.out.find("No syntax or stream encoding errors found") == std::string::npos) return "qpdf: " + q.out;
  const ToolRun p = run_tool("pdfinfo '" + path + "'");
  if (p.rc != 0 || !p.err.empty()) return "pdfinfo rc " + std::to_string(p.rc) + ": " + p.err;
  return "";
}

}  // namespace talvek::test
