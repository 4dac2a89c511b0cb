// Opening the outside files that the library reads.
#include "core/infile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "core/core.h"

namespace talvek {

namespace {

// The stream of a file read only up to the size it had when opened.
struct BoundedFile {
  int fd;
  int64_t size;
  int64_t pos;
};

ssize_t bounded_read(void* cookie, char* buf, size_t n) {
  auto* f = static_cast<BoundedFile*>(cookie);
  if (f->pos >= f->size) return 0;
  const int64_t left = f->size - f->pos;
  if (static_cast<uint64_t>(left) < n) n = static_cast<size_t>(left);
  for (;;) {
    const ssize_t got = ::pread(f->fd, buf, n, static_cast<off_t>(f->pos));
    if (got < 0 && errno == EINTR) continue;
    if (got > 0) f->pos += got;
    return got;
  }
}

int bounded_seek(void* cookie, off64_t* offset, int whence) {
  auto* f = static_cast<BoundedFile*>(cookie);
  int64_t base = 0;
  if (whence == SEEK_CUR)
    base = f->pos;
  else if (whence == SEEK_END)
    base = f->size;
  else if (whence != SEEK_SET) {
    errno = EINVAL;
    return -1;
  }
  const int64_t step = *offset;
  if ((step < 0 && base + step < 0) || (step > 0 && base > INT64_MAX - step)) {
    errno = EINVAL;
    return -1;
  }
  f->pos = base + step;
  *offset = f->pos;
  return 0;
}

int bounded_close(void* cookie) {
  auto* f = static_cast<BoundedFile*>(cookie);
  const int rc = ::close(f->fd);
  delete f;
  return rc;
}

}  // namespace

FILE* qqfopr(const char* name, const char* /*mode*/, int* status, int64_t* size) {
  int dummy = 0;
  int& why = status ? *status : dummy;
  why = kInMissing;
  if (size) *size = 0;
  if (!name || !*name) return nullptr;
  // What stands at the path is looked at before it is opened: opening a
  // device can do something of its own (a terminal, a tape).
  struct stat st;
  if (::stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    why = kInNotRegular;
    return nullptr;
  }
  // Without O_NONBLOCK a FIFO put in the file's place since would block
  // the open until some writer comes.
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    why = kInNotRegular;
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  auto* f = new (std::nothrow) BoundedFile{fd, static_cast<int64_t>(st.st_size), 0};
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  const cookie_io_functions_t io{bounded_read, nullptr, bounded_seek, bounded_close};
  FILE* fp = ::fopencookie(f, "r", io);
  if (!fp) {
    bounded_close(f);
    return nullptr;
  }
  why = kInOpened;
  if (size) *size = f->size;
  return fp;
}

FILE* qqfopn(PlotContext* ctx, const char* name, const char* mode, int64_t* size) {
  int status = kInMissing;
  FILE* fp = qqfopr(name, mode, &status, size);
  if (status == kInNotRegular && ctx) qqwstr(ctx, 36, name);
  return fp;
}

}  // namespace talvek
