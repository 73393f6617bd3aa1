// Word wrap for the printer's SplitText: lines broken at blanks, each as
// long as fits in the width with the DC's font.
#include <cstring>

#include "gui/core/lists.h"
#include "print/printer.h"
#include "vm/memory.h"

namespace lv {

namespace {

// A growing line of text on the runtime heap.
class LineBuffer {
 public:
  LineBuffer() = default;
  ~LineBuffer() { MemFree(bytes_); }
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  void Append(const char* text, size_t n) {
    Reserve(length_ + n + 1);
    std::memcpy(bytes_ + length_, text, n);
    length_ += n;
    bytes_[length_] = '\0';
  }
  void Truncate(size_t n) {
    length_ = n;
    if (bytes_ != nullptr) bytes_[n] = '\0';
  }
  [[nodiscard]] const char* text() const { return bytes_ != nullptr ? bytes_ : ""; }
  [[nodiscard]] size_t length() const { return length_; }

 private:
  void Reserve(size_t n) {
    if (bytes_ != nullptr && n <= capacity_) return;
    size_t capacity = capacity_ < 64 ? 64 : capacity_;
    while (capacity < n) capacity *= 2;
    auto* bytes = static_cast<char*>(MemAlloc(capacity));
    if (length_ > 0) std::memcpy(bytes, bytes_, length_ + 1);
    MemFree(bytes_);
    bytes_ = bytes;
    capacity_ = capacity;
  }

  char* bytes_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
};

[[nodiscard]] int32_t Extent(HDC dc, const char* text, size_t n) {
  SIZE size = {};
  (void)GetTextExtentPoint32A(dc, text, int(n), &size);
  return size.cx;
}

// The line with one trailing blank removed.
void AddLine(TTextList& lines, LineBuffer& line) {
  size_t n = line.length();
  if (n > 0 && line.text()[n - 1] == ' ') line.Truncate(n - 1);
  lines.Add(line.text());
  line.Truncate(0);
}

}  // namespace

void SplitTextLines(HDC dc, const char* text, int32_t width, TTextList& lines) {
  // A width below zero holds what zero holds: nothing but empty words.
  if (width < 0) width = 0;
  size_t length = std::strlen(text);
  size_t position = 0;
  LineBuffer line;
  LineBuffer candidate;
  while (position < length) {
    const char* rest = text + position;
    const char* blank = static_cast<const char*>(std::memchr(rest, ' ', length - position));
    size_t word = blank != nullptr ? size_t(blank - rest) : length - position;
    candidate.Truncate(0);
    candidate.Append(line.text(), line.length());
    candidate.Append(rest, word);
    bool fits = Extent(dc, candidate.text(), candidate.length()) <= width;
    if (blank == nullptr) {  // the last word
      if (fits) {
        lines.Add(candidate.text());
      } else {
        // Only a line that holds something goes first: a last word too wide
        // for a line of its own comes back alone, as such a word does
        // anywhere else, and not after an empty line that no text asked for.
        if (line.length() > 0) AddLine(lines, line);
        line.Append(rest, word);
        lines.Add(line.text());
      }
      return;
    }
    if (fits) {
      line.Truncate(0);
      line.Append(candidate.text(), candidate.length());
      line.Append(" ", 1);
      position += word + 1;
    } else if (line.length() == 0) {
      // Too wide even alone: a line of its own, and on past its blank.
      line.Append(rest, word);
      AddLine(lines, line);
      position += word + 1;
    } else {
      AddLine(lines, line);  // the word is tried again on a new line
    }
  }
  // A text that ends in blanks leaves its last words in the line.
  if (line.length() > 0) AddLine(lines, line);
}

}  // namespace lv
