// Every reader of outside files under the one rule of opening: a FIFO
// without a writer, an endless device, a folder given in place of a file
// are refused with a warning that names them, and the call returns. Each
// case runs in a child with a time and memory bound, so that a reader that
// blocks or reads without end fails its case and the run goes on.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/core.h"
#include "platform/data_folder.h"
#include "support/bounded_child.h"
#include "support/test_support.h"
#include "talvek.h"

namespace talvek {
namespace {

class OutsideFilesTest : public test::LibraryTest {};

void on_page(const char* format, const std::function<void()>& inside) {
  metafl(format);
  setfil((std::string("page.") + format).c_str());
  filmod("DELE");
  tlvini();
  inside();
  tlvfin();
}

TEST_F(OutsideFilesTest, ReadersRefuseWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  std::filesystem::create_directory("folder");
  const std::string fifo = (dir_ / "pipe").string();
  const std::string folder = (dir_ / "folder").string();
  struct Reader {
    const char* name;
    std::function<void(const char*)> read;
  };
  const Reader readers[] = {
      {"incfil on a PNG page", [](const char* p) { on_page("PNG", [p] { incfil(p); }); }},
      {"incfil on a PDF page", [](const char* p) { on_page("PDF", [p] { incfil(p); }); }},
      {"fitsopn",
       [](const char* p) {
         fitsopn(p);
         fitscls();
       }},
      {"vltfil LOAD", [](const char* p) { on_page("PNG", [p] { vltfil(p, "LOAD"); }); }},
      {"filtyp", [](const char* p) { filtyp(p); }},
      {"filsiz",
       [](const char* p) {
         int w = 0, h = 0;
         filsiz(p, &w, &h);
       }},
      {"ldimg",
       [](const char* p) {
         unsigned short buffer[16];
         ldimg(p, buffer, 16, 0);
       }},
      {"ttfont", [](const char* p) { on_page("PNG", [p] { ttfont(p); }); }},
      {"settings file of the data folder",
       [](const char* p) {
         ::unsetenv("TALVEK");
         ::setenv("TALVEK_CONFIG", p, 1);
         PlotContext* ctx = qqlevl(0, 3, "shdmap");
         char folder[257];
         qqdata(ctx, folder, 256);
       }},
  };
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/urandom"), folder}) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(r.name) + " of " + path);
      const test::ChildRun run = test::run_bounded([&] { r.read(path.c_str()); });
      EXPECT_TRUE(run.finished) << run.how << "\n" << run.output;
      EXPECT_NE(run.output.find("Warning 36: File error in "), std::string::npos) << run.output;
      EXPECT_NE(run.output.find("(" + path + ")"), std::string::npos) << run.output;
    }
  }
}

// A data folder longer than the library's names is refused, never cut into
// the name of another folder; one that fits is taken as it stands. (In a
// child: the environment of the test run stays as it is.)
TEST_F(OutsideFilesTest, OverlongDataFolderVariableIsRefused) {
  struct Case {
    size_t length;
    bool taken;
  };
  for (const Case c : {Case{256, true}, Case{257, false}, Case{4000, false}}) {
    SCOPED_TRACE(c.length);
    const std::string value = "/" + std::string(c.length - 1, 'd');
    const test::ChildRun run = test::run_bounded([&] {
      ::unsetenv("TALVEK_CONFIG");
      ::unsetenv("XDG_CONFIG_HOME");
      ::setenv("HOME", dir_.c_str(), 1);
      ::setenv("TALVEK", value.c_str(), 1);
      PlotContext* ctx = qqlevl(0, 3, "bmpfnt");
      char folder[257] = {};
      qqdata(ctx, folder, 256);
      std::printf("folder=%s\n", folder);
    });
    ASSERT_TRUE(run.finished) << run.how;
    if (c.taken) {
      EXPECT_EQ(run.output, "folder=" + value + "\n");
    } else {
      const std::string head = " <<<< Warning 36: File error in bmpfnt!   (TALVEK)\nfolder=";
      ASSERT_EQ(run.output.rfind(head, 0), 0u) << run.output;
      // Not a cut piece of the value: the lookup went on without it.
      const std::string folder = run.output.substr(head.size());
      EXPECT_NE(folder.rfind(value.substr(0, 100), 0), 0u) << folder;
      EXPECT_GT(folder.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace talvek
