// Text substitution of macro references: "&name" and "&name." inside a
// string are replaced by the text of the memory variable of that name.
//
// Substituted text is scanned again, and a reference may be completed by
// the text that follows the substitution. The text is read through a stack
// of segments (the original text at the bottom, each substitution on top of
// the rest of the text it came from), so that nothing is copied twice and
// a reference inside the expansion of its own name, directly or through
// others, is recognised by the producers on the stack and left as it is.
// The number of substitutions and the size of the result are bounded.
#include <cstring>
#include <vector>

#include "rtl/macro/compiler.h"
#include "rtl/macro/macro.h"
#include "rtl/text.h"
#include "vm/gc.h"
#include "vm/vm.h"

namespace lv {

namespace {

struct Segment {
  const char* text;
  uint32_t length;
  uint32_t at;      // next character to read
  DynSymbol* from;  // the variable whose text this is; null for the original
};

bool IsNameStart(uint8_t c) { return (CharClass(c) & CharClassBit::kLetter) != 0 || c == '_'; }
bool IsNameChar(uint8_t c) { return IsNameStart(c) || (CharClass(c) & CharClassBit::kDigit) != 0; }

class Reader {
 public:
  explicit Reader(std::string_view text) {
    segments_.push_back({text.data(), uint32_t(text.size()), 0, nullptr});
  }

  // Drops the segments read to their end; false when nothing is left.
  bool More() {
    while (!segments_.empty() && segments_.back().at == segments_.back().length) segments_.pop_back();
    return !segments_.empty();
  }
  // The character k places ahead, or -1 past the end.
  int Peek(uint32_t k) const {
    for (size_t i = segments_.size(); i-- > 0;) {
      const Segment& s = segments_[i];
      const uint32_t left = s.length - s.at;
      if (k < left) return uint8_t(s.text[s.at + k]);
      k -= left;
    }
    return -1;
  }
  // Moves n characters on, appending them to out when given.
  void Advance(uint32_t n, macro::MString* out) {
    while (n > 0) {
      Segment& s = segments_.back();
      const uint32_t left = s.length - s.at;
      const uint32_t take = n < left ? n : left;
      if (out) out->append(s.text + s.at, take);
      s.at += take;
      n -= take;
      if (n > 0) segments_.pop_back();
    }
  }
  bool Producing(const DynSymbol* sym) const {
    for (const Segment& s : segments_)
      if (s.from == sym) return true;
    return false;
  }
  void Insert(std::string_view text, DynSymbol* from) {
    segments_.push_back({text.data(), uint32_t(text.size()), 0, from});
  }
  // Characters not yet read.
  size_t Left() const {
    size_t n = 0;
    for (const Segment& s : segments_) n += s.length - s.at;
    return n;
  }

 private:
  std::vector<Segment, MemAllocator<Segment>> segments_;
};

// The string value of the memory variable named name, or null.
const Item* StringVariable(const char* name, DynSymbol** sym_out) {
  DynSymbol* sym = SymbolLookup(name);
  if (sym == nullptr || sym->memvar_slot == 0) return nullptr;
  const Item* var = ItemDeref(MemvarItem(sym->memvar_slot));
  if (!var->IsString()) return nullptr;
  *sym_out = sym;
  return var;
}

}  // namespace

void MacroTextSubst(Item* item) {
  if (!item->IsString()) return;
  const std::string_view text(item->v.node->text, item->StrLen());
  if (text.find('&') == std::string_view::npos) return;

  const size_t limit = text.size() > kMacroTextLimit ? text.size() : kMacroTextLimit;
  Reader in(text);
  macro::MString out;
  uint32_t substitutions = 0;
  while (in.More()) {
    const int c = in.Peek(0);
    if (c != '&' || in.Peek(1) < 0 || !IsNameStart(uint8_t(in.Peek(1)))) {
      in.Advance(1, &out);
      continue;
    }
    char name[kMaxIdentifier + 1];
    uint32_t n = 0;
    while (n < kMaxIdentifier && in.Peek(1 + n) >= 0 && IsNameChar(uint8_t(in.Peek(1 + n)))) {
      name[n] = char(in.Peek(1 + n));
      ++n;
    }
    name[n] = '\0';
    const uint32_t reference = 1 + n + (in.Peek(1 + n) == '.' ? 1 : 0);
    DynSymbol* sym = nullptr;
    const Item* var = StringVariable(name, &sym);
    if (var == nullptr || in.Producing(sym) || substitutions == kMacroSubstLimit ||
        out.size() + in.Left() - reference + var->StrLen() > limit) {
      in.Advance(1 + n, &out);  // the scan goes on after the name
      continue;
    }
    in.Advance(reference, nullptr);
    in.Insert(std::string_view(var->v.node->text, var->StrLen()), sym);
    ++substitutions;
  }
  if (substitutions != 0) StringNew(item, std::string_view(out.data(), out.size()));
}

}  // namespace lv
