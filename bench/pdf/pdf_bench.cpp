// Export cost by page count: records N pages of 50 lines of text each (and,
// with "image", one page holding a 2000 x 2000 pixel bitmap), exports them
// with SaveAsPdf, and prints one line:
//   pages N  cpu-ms T  peak-bytes P  file-bytes F
// where T is the process's processor time spent in the export alone and P
// the runtime allocator's peak during it (the recorded metafiles are the
// system's and not counted). scripts/bench-pdf runs it for several N.
//   pdf_bench N [image]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "print/pdf/pdf_export.h"
#include "vm/memory.h"
#include "vm/vm.h"

namespace {

int U(double mm) { return int(mm * 2048 / 25.4); }

double CpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto ms = [](FILETIME t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}

HDC NewPage() {
  HDC screen = GetDC(nullptr);
  RECT frame = {0, 0, 21000, 29700};
  HDC dc = CreateEnhMetaFileA(screen, nullptr, &frame, nullptr);
  ReleaseDC(nullptr, screen);
  return dc;
}

}  // namespace

int main(int argc, char** argv) {
  lv::platform::MarkStackBase();
  if (argc < 2 || lv::RuntimeInit() != 0) return 2;
  int text_pages = std::atoi(argv[1]);
  bool image = argc > 2 && std::strcmp(argv[2], "image") == 0;
  int total = text_pages + (image ? 1 : 0);
  auto* pages =
      static_cast<lv::PdfPageSource*>(lv::MemAllocZero(sizeof(lv::PdfPageSource) * size_t(total + 1)));
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(10, 2048, 72);
  wcscpy(lf.lfFaceName, L"Arial");
  HFONT font = CreateFontIndirectW(&lf);
  for (int p = 0; p < text_pages; ++p) {
    HDC dc = NewPage();
    SelectObject(dc, font);
    for (int line = 0; line < 50; ++line) {
      wchar_t text[96];
      int n = wsprintfW(text, L"P\u00e1gina %d, l\u00ednea %d: texto de relleno (n\u00famero %d)", p + 1,
                        line + 1, p * 50 + line);
      ExtTextOutW(dc, U(20), U(20 + line * 5), 0, nullptr, text, UINT(n), nullptr);
    }
    pages[p].paper_code = 4;
    pages[p].metafile = CloseEnhMetaFile(dc);
  }
  if (image) {
    HDC dc = NewPage();
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2000, 2000, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < 2000 * 2000 * 3; ++i) static_cast<uint8_t*>(bits)[i] = uint8_t(i * 2654435761u >> 24);
    HDC memory = CreateCompatibleDC(dc);
    SelectObject(memory, bitmap);
    StretchBlt(dc, U(10), U(10), U(190), U(190), memory, 0, 0, 2000, 2000, SRCCOPY);
    DeleteDC(memory);
    DeleteObject(bitmap);
    pages[text_pages].paper_code = 4;
    pages[text_pages].metafile = CloseEnhMetaFile(dc);
  }
  lv::PdfExportJob job;
  job.file_name = "pdf_bench.pdf";
  job.pages = std::span<const lv::PdfPageSource>(pages, size_t(total));
  uint32_t base = lv::MemBytesInUse();
  double start = CpuMs();
  bool written = lv::SaveAsPdf(job);
  double spent = CpuMs() - start;
  uint32_t peak = lv::MemBytesPeak() - base;
  HANDLE file =
      CreateFileA("pdf_bench.pdf", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  std::printf("pages %d%s  cpu-ms %.0f  peak-bytes %u  file-bytes %lu\n", text_pages, image ? " +image" : "",
              spent, peak, static_cast<unsigned long>(size));
  for (int p = 0; p < total; ++p) DeleteEnhMetaFile(pages[p].metafile);
  DeleteObject(font);
  lv::MemFree(pages);
  (void)lv::RuntimeExit(0);
  return written ? 0 : 1;
}
