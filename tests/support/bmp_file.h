// Pictures that the Windows tests save for a person to look at: a device-
// independent bitmap written as a .bmp file, and a part of the screen
// captured into one. Header-only, for the test programs and natives that
// link no common test object.
#pragma once

#include <windows.h>

namespace lv::test {

// Writes the bitmap whose header is given (top-down or bottom-up, any
// depth without a colour table) and its bytes of pixels as a .bmp file.
// False when the file could not be made or written whole.
inline bool WriteBmpFile(const char* path, const BITMAPINFOHEADER& header, const void* bits, DWORD bytes) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BITMAPFILEHEADER head{};
  head.bfType = 0x4D42;  // "BM"
  head.bfOffBits = sizeof head + sizeof header;
  head.bfSize = head.bfOffBits + bytes;
  DWORD a = 0, b = 0, c = 0;
  const bool ok = WriteFile(file, &head, sizeof head, &a, nullptr) && a == sizeof head &&
                  WriteFile(file, &header, sizeof header, &b, nullptr) && b == sizeof header &&
                  WriteFile(file, bits, bytes, &c, nullptr) && c == bytes;
  return CloseHandle(file) && ok;
}

// The screen's rectangle r, as the display shows it, into a 24-bit .bmp
// file. False for an empty rectangle or a file not written.
inline bool SaveScreenBmp(const RECT& r, const char* path) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    ok = WriteBmpFile(path, info.bmiHeader, bits, DWORD((w * 3 + 3) & ~3) * DWORD(h));
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace lv::test
