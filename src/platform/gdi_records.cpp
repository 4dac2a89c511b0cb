// The file behind the metafile record writers.
#include "platform/gdi_records.h"

#include <algorithm>

#include "core/memory.h"
#include "core/core.h"

namespace talvek {

// Values gather as bytes in f->rec, qqgrwr appends them to the file and updates the totals, and
// qqgrcl seeks back to fill in the heads. A failed record write only sets f->failed, which qqgrcl
// reports. Both qqgrcl and qqgrfr delete f.
GdiRecordFile* qqgrop(const char* file, int keep, int* status) {
  auto* f = qqnew<GdiRecordFile>();
  if (!f) {
    *status = -2;
    return nullptr;
  }
  f->fp = qqfopw(file, "wb", &f->buffer);
  if (!f->fp) {
    delete f;
    *status = -1;
    return nullptr;
  }
  f->name = file;
  f->reserve = keep;
  for (int i = 0; i < keep; ++i) std::fputc(0, f->fp);
  *status = 0;
  return f;
}

void qqgr16(GdiRecordFile* f, int32_t v) {
  // Keeps the low 16 bits: -2 becomes 0xFFFE, stored as FE FF.
  const auto u = static_cast<uint16_t>(v);
  f->rec += static_cast<char>(u & 0xFF);
  f->rec += static_cast<char>(u >> 8);
}

void qqgr32(GdiRecordFile* f, uint32_t v) {
  for (int i = 0; i < 4; ++i) f->rec += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void qqgrwr(GdiRecordFile* f) {
  const size_t n = f->rec.size();
  if (std::fwrite(f->rec.data(), 1, n, f->fp) != n) f->failed = 1;
  f->bytes += n;
  ++f->records;
  f->longest = std::max(f->longest, static_cast<uint32_t>(n));
  f->rec.clear();
}

int qqgrcl(GdiRecordFile* f, const std::string& at0, const std::string& at_reserve) {
  bool ok = !f->failed;
  if (ok && !at0.empty())
    ok = std::fseek(f->fp, 0, SEEK_SET) == 0 && std::fwrite(at0.data(), 1, at0.size(), f->fp) == at0.size();
  if (ok && !at_reserve.empty())
    ok = std::fseek(f->fp, f->reserve, SEEK_SET) == 0 &&
         std::fwrite(at_reserve.data(), 1, at_reserve.size(), f->fp) == at_reserve.size();
  // Runs after a failed write too, and before the delete because it reads f->name.
  if (!qqfcld(&f->fp, &f->buffer, f->name.c_str(), !ok)) ok = false;
  delete f;
  return ok ? 0 : -1;
}

void qqgrfr(GdiRecordFile* f) {
  if (!f) return;
  qqfclw(&f->fp, &f->buffer);
  delete f;
}

// Without this, qqgr16 would wrap: 40000 would read back as -25536 instead of stopping at 32767.
int32_t qqgrc16(int32_t v) { return std::clamp(v, -32768, 32767); }

}  // namespace talvek
