// Plot files that cannot be written as asked: DELE in front of something
// that is not a file, names longer than the library keeps, and disks that
// fill up while a file is written. Every writer with the existing-file
// policy is covered: the plot files of all formats, the picture exports,
// PLY export, colour tables and the error file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/core.h"
#include "support/full_disk.h"
#include "support/ply_reader.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

namespace fs = std::filesystem;
using test::FullDisk;

// What the process writes to standard output (fd 1) or standard error
// (fd 2), collected through a pipe: a pipe is no file, so neither a full
// disk nor a file-size limit cuts it.
class PipeCapture {
 public:
  explicit PipeCapture(int fd) : fd_(fd) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (::pipe(pipe_) != 0) return;
    ::fcntl(pipe_[1], F_SETPIPE_SZ, 1 << 20);
    saved_ = ::dup(fd_);
    ::dup2(pipe_[1], fd_);
    ::close(pipe_[1]);
  }
  ~PipeCapture() { take(); }
  std::string take() {
    if (saved_ < 0) return text_;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_, fd_);
    ::close(saved_);
    saved_ = -1;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipe_[0], buf, sizeof buf)) > 0) text_.append(buf, static_cast<size_t>(n));
    ::close(pipe_[0]);
    return text_;
  }

 private:
  int fd_;
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
  std::string text_;
};

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The regular files under a folder, with their paths.
std::vector<std::string> files_under(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && !it->is_symlink()) out.push_back(it->path().string());
  return out;
}

// The kind of what stands at a path (S_IFREG, S_IFDIR, ...), 0 when nothing.
unsigned kind_at(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0u;
}

// The file outputs: keyword, file extension, and whether the output is a
// raster picture.
struct Format {
  const char* keyword;
  const char* ext;
  bool raster;
};
const Format kFormats[] = {
    {"VAZA", "met", false}, {"CGM", "cgm", false},  {"HPGL", "hpg", false},  {"HPA4", "hpg", false},
    {"POST", "psc", false}, {"PSCL", "psc", false}, {"EPS", "eps", false},   {"PS", "ps", false},
    {"PDF", "pdf", false},  {"WMF", "wmf", false},  {"EMF", "emf", false},   {"JAVA", "java", false},
    {"SVG", "svg", false},  {"IPE", "ipe", false},  {"TIFF", "tif", true},   {"IMAG", "img", true},
    {"PNG", "png", true},   {"PPM", "ppm", true},   {"BMP", "bmp", true},    {"GIF", "gif", true},
};

// A plot whose file is larger than the room of a full disk whatever its
// format: lines in changing colours, and on a raster picture a block of
// noise that no compression shrinks.
void draw_big(bool raster) {
  for (int i = 0; i < 400; ++i) {
    setclr(1 + (i * 37) % 254);
    line((i * 53) % 2900, (i * 97) % 2000, (i * 31 + 700) % 2900, (i * 71 + 300) % 2000);
  }
  if (!raster) return;
  imgini();
  uint32_t r = 12345;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      r = r * 1103515245u + 12345u;
      wpixel(x, y, static_cast<int>((r >> 16) & 255));
    }
  imgfin();
}

class PlotFileFailureTest : public test::LibraryTest {
 protected:
  // Starts a plot on the format into the named file under DELE.
  void start(const char* keyword, const std::string& file) {
    metafl(keyword);
    filmod("DELE");
    setfil(file.c_str());
    tlvini();
  }
};

// ---- DELE and what stands at the path ---------------------------------------------

// Every writer that applies the existing-file policy refuses to replace a
// folder under DELE: warning 168 from the routine, the folder stays, and
// nothing is written.
TEST_F(PlotFileFailureTest, DeleteKeepsAFolderForEveryWriter) {
  struct Case {
    const char* routine;
    std::function<void(const char*)> write;
  };
  auto plot = [](const char* keyword) {
    return [keyword](const char* path) {
      metafl(keyword);
      filmod("DELE");
      setfil(path);
      tlvini();
      if (getlev() != 0) tlvfin();
    };
  };
  // The picture exports run on a raster picture in memory.
  auto on_picture = [](std::function<void(const char*)> write) {
    return [write](const char* path) {
      metafl("VIRT");
      filmod("DELE");
      tlvini();
      write(path);
      tlvfin();
    };
  };
  const Case cases[] = {
      {"tlvini", plot("SVG")},
      {"tlvini", plot("PDF")},
      {"tlvini", plot("WMF")},
      {"tlvini", plot("EMF")},
      {"tlvini", plot("TIFF")},
      {"expimg", on_picture([](const char* p) { expimg(p, "TIFF"); })},
      {"rpng", on_picture([](const char* p) { rpng(p); })},
      {"rimage", on_picture([](const char* p) { rimage(p); })},
      {"VLTFIL", on_picture([](const char* p) { vltfil(p, "SAVE"); })},
      {"plyfin", on_picture([](const char* p) {
         plyini("STAN");
         plyfin(p, "nothing");
       })},
  };
  for (const Case& c : cases) {
    fs::create_directory("taken");
    PipeCapture out(1);
    c.write("taken");
    const std::string text = out.take();
    const std::string want = std::string("Warning 168: Plotfile cannot be deleted in ") + c.routine + "!";
    EXPECT_EQ(count_of(text, want), 1u) << c.routine << ": " << text;
    EXPECT_EQ(kind_at("taken"), static_cast<unsigned>(S_IFDIR)) << c.routine;
    EXPECT_TRUE(files_under(dir_).empty()) << c.routine;
    fs::remove("taken");
    test::reset_library();
  }
}

// The error file under DELE in front of a FIFO: the FIFO stays and the
// messages stay on the console.
TEST_F(PlotFileFailureTest, DeleteKeepsAFifoInPlaceOfTheErrorFile) {
  ASSERT_EQ(::mkfifo("talvek.err", 0600), 0);
  errdev("FILE");
  filmod("DELE");
  metafl("SVG");
  setfil("plot.svg");
  tlvini();
  PipeCapture out(1);
  setclr(-5);
  tlvfin();
  const std::string text = out.take();
  EXPECT_NE(text.find("Warning 2: Incorrect parameter in setclr!"), std::string::npos) << text;
  EXPECT_EQ(kind_at("talvek.err"), static_cast<unsigned>(S_IFIFO));
}

// A symbolic link to a file is replaced by the plot file; the file it
// pointed to is left as it was.
TEST_F(PlotFileFailureTest, DeleteReplacesALinkToAFile) {
  {
    std::FILE* f = std::fopen("target.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("keep me\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(::symlink("target.txt", "plot.svg"), 0);
  start("SVG", "plot.svg");
  ASSERT_EQ(getlev(), 1);
  errmod("PROT", "OFF");
  tlvfin();
  EXPECT_EQ(kind_at("plot.svg"), static_cast<unsigned>(S_IFREG));
  EXPECT_EQ(test::read_file("target.txt"), "keep me\n");
  EXPECT_NE(test::read_file("plot.svg").find("</svg>"), std::string::npos);
}

// ---- Names longer than the library keeps --------------------------------------------

// A folder of 100 characters named by a letter, as deep as asked.
std::string folders(int depth) {
  std::string path;
  for (int i = 0; i < depth; ++i) {
    path += std::string(100, static_cast<char>('a' + i)) + "/";
    fs::create_directories(path);
  }
  return path;
}

// A name of exactly n characters in two folders of 100 characters.
std::string name_of_length(size_t n, const char* ext) {
  std::string path = folders(2);
  const std::string tail = std::string(".") + ext;
  path += std::string(n - path.size() - tail.size(), 'p') + tail;
  return path;
}

// In every format a plot-file name of 256 characters is kept whole, and a
// longer one is refused with warning 36: nothing is written, neither under
// the name nor under a name cut from it.
TEST_F(PlotFileFailureTest, LongNamesAreKeptWholeOrRefused) {
  for (const Format& f : kFormats) {
    const std::string fits = name_of_length(256, f.ext);
    start(f.keyword, fits);
    ASSERT_EQ(getlev(), 1) << f.keyword;
    errmod("PROT", "OFF");
    tlvfin();
    EXPECT_EQ(files_under(dir_), std::vector<std::string>{(dir_ / fits).string()}) << f.keyword;

    const std::string deep = folders(3) + "plot." + f.ext;
    for (const std::string& name : {name_of_length(257, f.ext), deep}) {
      fs::remove(fits);
      PipeCapture out(1);
      start(f.keyword, name);
      const std::string text = out.take();
      EXPECT_EQ(getlev(), 0) << f.keyword;
      EXPECT_EQ(count_of(text, "Warning 36: File error in tlvini!"), 1u) << f.keyword << ": " << text;
      EXPECT_TRUE(files_under(dir_).empty()) << f.keyword << ": " << files_under(dir_).front();
    }
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    test::reset_library();
  }
}

// The other writers refuse a long name the same way.
TEST_F(PlotFileFailureTest, OtherWritersRefuseLongNames) {
  const std::string name = folders(3) + "file.out";
  struct Case {
    const char* routine;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"VLTFIL", [&] { vltfil(name.c_str(), "SAVE"); }},
      {"expimg", [&] { expimg(name.c_str(), "PNG"); }},
      {"rpng", [&] { rpng(name.c_str()); }},
      {"plyfin",
       [&] {
         plyini("STAN");
         plyfin(name.c_str(), "object");
       }},
  };
  for (const Case& c : cases) {
    metafl("VIRT");
    tlvini();
    errmod("PROT", "OFF");
    PipeCapture out(1);
    c.write();
    const std::string text = out.take();
    tlvfin();
    EXPECT_EQ(count_of(text, std::string("Warning 36: File error in ") + c.routine + "!"), 1u) << c.routine << text;
    EXPECT_TRUE(files_under(dir_).empty()) << c.routine;
    for (const std::string& f : files_under(dir_)) fs::remove(f);
  }
}

// An error-file name that is too long is refused at errfil; the messages
// stay on the console and no error file appears under any name.
TEST_F(PlotFileFailureTest, LongErrorFileNameKeepsMessagesOnTheConsole) {
  const std::string name = folders(3) + "talvek.err";
  PipeCapture out(1);
  errdev("FILE");
  errfil(name.c_str());
  metafl("VIRT");
  tlvini();
  setclr(-5);
  tlvfin();
  const std::string text = out.take();
  EXPECT_EQ(count_of(text, "Warning 36: File error in errfil!"), 1u) << text;
  EXPECT_EQ(count_of(text, "Warning 2: Incorrect parameter in setclr!"), 1u) << text;
  EXPECT_TRUE(files_under(dir_).empty());
}

// ---- Full disks --------------------------------------------------------------------

// A plot whose file does not fit on the disk gives warning 36 once, leaves
// no file behind and names none in the protocol, in every format.
TEST_F(PlotFileFailureTest, FullDiskLeavesNoPartialPlotFile) {
  for (const Format& f : kFormats) {
    // The same plot on a disk with room is larger than the full disk holds.
    const std::string control = std::string("control.") + f.ext;
    start(f.keyword, control);
    ASSERT_EQ(getlev(), 1) << f.keyword;
    errmod("PROT", "OFF");
    draw_big(f.raster);
    tlvfin();
    ASSERT_GT(fs::file_size(control), static_cast<uintmax_t>(FullDisk::kRoom)) << f.keyword;
    fs::remove(control);
    test::reset_library();

    FullDisk disk(dir_ / "full");
    const std::string name = (disk.dir() / (std::string("plot.") + f.ext)).string();
    start(f.keyword, name);
    ASSERT_EQ(getlev(), 1) << f.keyword;
    draw_big(f.raster);
    PipeCapture out(1);
    tlvfin();
    const std::string text = out.take();
    SCOPED_TRACE(std::string(f.keyword) + " on a full disk (" + disk.how() + ")");
    EXPECT_EQ(count_of(text, "<<<< Warning"), 1u) << text;
    EXPECT_EQ(count_of(text, "Warning 36: File error in tlvfin!"), 1u) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Metafile: +<<"))) << text;
    EXPECT_EQ(disk.contents(), "");
    EXPECT_EQ(getlev(), 0);
    test::reset_library();
  }
}

// Pictures exported while the plot goes on: one warning 36 from the
// routine, and no file left.
TEST_F(PlotFileFailureTest, FullDiskLeavesNoPartialPicture) {
  struct Case {
    const char* routine;
    const char* format;  // expimg's format, or null for the routine itself
  };
  const Case cases[] = {
      {"expimg", "TIFF"}, {"expimg", "IMAG"}, {"expimg", "PDF"}, {"expimg", "PNG"}, {"expimg", "PPM"},
      {"expimg", "BMP"},  {"expimg", "GIF"},  {"expimg", "PS"},  {"rpng", nullptr}, {"rimage", nullptr},
  };
  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  draw_big(true);
  auto write = [](const Case& c, const std::string& name) {
    if (c.format)
      expimg(name.c_str(), c.format);
    else if (std::strcmp(c.routine, "rpng") == 0)
      rpng(name.c_str());
    else
      rimage(name.c_str());
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.routine) + " " + (c.format ? c.format : "");
    write(c, "control.pic");
    ASSERT_GT(fs::file_size("control.pic"), static_cast<uintmax_t>(FullDisk::kRoom)) << what;
    fs::remove("control.pic");

    FullDisk disk(dir_ / "full");
    PipeCapture out(1);
    write(c, (disk.dir() / "picture.pic").string());
    const std::string text = out.take();
    SCOPED_TRACE(what + " on a full disk (" + disk.how() + ")");
    EXPECT_EQ(count_of(text, "<<<< Warning"), 1u) << text;
    EXPECT_EQ(count_of(text, std::string("Warning 36: File error in ") + c.routine + "!"), 1u) << text;
    EXPECT_EQ(disk.contents(), "");
  }
  tlvfin();
}

// PLY export and colour tables on a full disk: warning 36 once, no file.
TEST_F(PlotFileFailureTest, FullDiskLeavesNoPartialPlyOrColourTable) {
  struct Case {
    const char* routine;
    std::function<void(const std::string&)> write;
  };
  const Case cases[] = {
      {"plyfin",
       [](const std::string& name) {
         plyini("STAN");
         sphe3d(0.0, 0.0, 0.0, 1.0, 30, 30);
         plyfin(name.c_str(), "sphere");
       }},
      {"VLTFIL", [](const std::string& name) { vltfil(name.c_str(), "SAVE"); }},
  };
  metafl("VIRT");
  tlvini();
  errmod("PROT", "OFF");
  graf3d(-1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5, -1.0, 1.0, -1.0, 0.5);
  for (const Case& c : cases) {
    c.write("control.out");
    ASSERT_GT(fs::file_size("control.out"), static_cast<uintmax_t>(FullDisk::kRoom)) << c.routine;
    if (std::strcmp(c.routine, "plyfin") == 0) {
      EXPECT_FALSE(test::read_ply_faces("control.out").empty());
    }
    fs::remove("control.out");

    FullDisk disk(dir_ / "full");
    PipeCapture out(1);
    c.write((disk.dir() / "file.out").string());
    const std::string text = out.take();
    SCOPED_TRACE(std::string(c.routine) + " on a full disk (" + disk.how() + ")");
    EXPECT_EQ(count_of(text, "<<<< Warning"), 1u) << text;
    EXPECT_EQ(count_of(text, std::string("Warning 36: File error in ") + c.routine + "!"), 1u) << text;
    EXPECT_EQ(disk.contents(), "");
  }
  tlvfin();
}

// An error file on a full disk keeps what it could take; every message
// that it could not take goes to standard error, the protocol too.
TEST_F(PlotFileFailureTest, FullErrorFileLosesNoMessage) {
  FullDisk disk(dir_ / "full");
  const std::string name = (disk.dir() / "talvek.err").string();
  errdev("FILE");
  errfil(name.c_str());
  metafl("VIRT");
  tlvini();
  errmod("PROT", "FILE");
  PipeCapture err(2);
  PipeCapture out(1);
  PlotContext* ctx = qqgctx();
  qqscpy(ctx->core.chname, "test", 8);
  constexpr int kMessages = 200;
  for (int i = 1; i <= kMessages; ++i) qqwint(ctx, 2, 1000 + i);
  tlvfin();
  const std::string console = out.take();
  const std::string fallback = err.take();
  SCOPED_TRACE(std::string("error file on a full disk (") + disk.how() + ")");
  const std::string kept = test::read_file(name);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LE(kept.size(), static_cast<size_t>(FullDisk::kRoom));
  for (int i = 1; i <= kMessages; ++i) {
    const std::string line = " <<<< Warning 2: Incorrect parameter in test!   ( " + std::to_string(1000 + i) + ")\n";
    EXPECT_TRUE(kept.find(line) != std::string::npos || fallback.find(line) != std::string::npos) << line;
  }
  // The file filled up: the last messages and the protocol went to
  // standard error, nothing to the console.
  EXPECT_NE(fallback.find("( 1200)\n"), std::string::npos);
  EXPECT_NE(fallback.find("END OF TALVEK"), std::string::npos) << fallback;
  EXPECT_EQ(console, "");
}

}  // namespace
}  // namespace talvek
