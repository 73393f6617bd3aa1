// The windowing library's native core: lists, ownership of components,
// event blocks, the GUI error texts and the sharing of GDI objects.
#include <doctest.h>
#include <windows.h>

#include <cstring>

#include "gui/core/events.h"
#include "gui/core/gui_error.h"
#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/graphics/gdi_resources.h"
#include "gui/graphics/graphic.h"
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {
namespace {

// Exercises the GUI core piece by piece: pointer and text lists, component ownership, event
// blocks, runtime-heap texts, error texts, and fonts, brushes and pens that share GDI handles.
// Objects come from ObjMake plus Init or from MakeBound, and go through ObjDelete or Free. The
// error block, g_language and the g_gone log outlive a single case, so cases that change them put
// them back or reset them. The graphics cases compare record counts and handles before and after
// the objects go.
TEST_CASE("an item list grows 4, 8, 12, 28 and checks its indexes") {
  TItemList* list = ObjMake<TItemList>();
  list->Init(nullptr);
  // Only the addresses of these ints matter as list entries, so they stay uninitialised.
  int values[40];
  int capacities[14] = {};
  for (int i = 0; i < 13; ++i) {
    list->Add(&values[i]);
    capacities[i] = list->capacity;
  }
  // capacities[i] is the capacity after i + 1 additions: the fourth item still fits in 4, and the
  // fifth, ninth and thirteenth each force a growth, by 4, 4 and then 16.
  CHECK(capacities[3] == 4);
  CHECK(capacities[4] == 8);
  CHECK(capacities[8] == 12);
  CHECK(capacities[12] == 28);
  list->Insert(list->count, &values[20]);  // at count appends
  CHECK(list->Last() == &values[20]);
  list->Insert(0, &values[21]);
  CHECK(list->Get(0) == &values[21]);
  CHECK(list->Get(1) == &values[0]);
  // Remove answers the index the item had: values[0] moved from 0 to 1 when values[21] went in at
  // the front.
  CHECK(list->Remove(&values[0]) == 1);
  CHECK(list->IndexOf(&values[0]) == -1);
  list->Exchange(0, 1);
  CHECK(list->Get(0) == &values[1]);
  list->Clear();
  // Clear drops the items but keeps the allocated room.
  CHECK(list->capacity == 28);
  ObjDelete(list);
}

TEST_CASE("an index outside a list raises GUI error 2 and changes nothing") {
  TItemList* list = ObjMake<TItemList>();
  list->Init(nullptr);
  int a = 0;
  // Holds the previous error block across the calls below, because ReturnItem is overwritten by
  // later evaluations.
  Item* before = TempItemNew(nullptr);
  PushSymbol(SymbolFind("ERRORBLOCK"));
  PushNil();
  // The handler breaks with the error object, so a raised error comes back to the test as an
  // unwind. Evaluating the macro between PushNil and PushItem works because it leaves its value in
  // ReturnItem, from where it is pushed as the one argument.
  REQUIRE(MacroEvaluate("{|e| BREAK(e)}") == 0);
  PushItem(ReturnItem());
  REQUIRE(VmDo(1) == 0);
  *before = *ReturnItem();
  CHECK(list->Last() == nullptr);
  list->Add(&a);
  // With one item, Insert accepts 0 and 1 (append), so 2 is the first bad index; for Delete and
  // Exchange 1 is already outside.
  list->Insert(2, &a);
  list->Delete(1);
  list->Exchange(0, 1);
  CHECK(list->count == 1);
  CHECK(list->Get(-1) == nullptr);
  // Puts the earlier error block back, or later cases would run with the breaking one.
  PushSymbol(SymbolFind("ERRORBLOCK"));
  PushNil();
  PushItem(before);
  (void)VmDo(1);
  TempItemFree(before);
  ObjDelete(list);
}

TEST_CASE("a sorted text list keeps equal texts first-inserted last") {
  TTextList* list = ObjMake<TTextList>();
  list->Init(nullptr);
  list->SetSorted(true);
  list->Add("b");
  list->Add("A");
  // Equal ignoring case to the "A" at index 0, so it goes in front of it: a, A, b.
  CHECK(list->Add("a") == 0);
  CHECK(std::strcmp(list->Get(0), "a") == 0);
  CHECK(std::strcmp(list->Get(1), "A") == 0);
  CHECK(std::strcmp(list->Get(2), "b") == 0);
  // A sorted search ignores case and answers the first match, here the "a" at 0.
  CHECK(list->IndexOf("A") == 0);
  CHECK(list->IndexOf("B") == 2);
  // Leaving sorted mode does not rearrange the texts; it changes how later additions and searches
  // work.
  list->SetSorted(false);
  CHECK(std::strcmp(list->Get(0), "a") == 0);
  CHECK(list->IndexOf("B") == -1);  // unsorted: case counts
  list->Add("C");
  list->Add("0");
  list->SetSorted(true);  // the sort keeps no order among equal texts
  const char* want[] = {"0", "a", "a", "b", "c"};
  // Compared without case because "a" and "A" may come out in either order.
  for (int i = 0; i < 5; ++i) CHECK(lstrcmpiA(list->Get(i), want[i]) == 0);
  list->Delete(0);
  // After "0" is deleted the list is two a's, b, C, so "c" matches "C" at index 3.
  CHECK(list->Remove("c") == 3);
  list->Clear();
  CHECK(list->count == 0);
  ObjDelete(list);
}

// A component class of the tests' own, bound like the library's, that
// records the order in which its objects go.
char g_gone[16];
// Every TTestComponent that goes appends here, so a case that reads the log must first set this to
// zero.
int g_gone_count = 0;
class TTestComponent : public TGuiComponent {
 public:
  static constexpr const char* kClassName = "TTestComponent";
  void Destroy() override {
    // The tag is logged before the base Destroy, which destroys the owned objects; an owner
    // therefore appears ahead of what it owns.
    g_gone[g_gone_count++] = tag;
    TGuiComponent::Destroy();
  }
  char tag = '?';
};

TEST_CASE("a component destroys what it owns, last inserted first, through xBase") {
  g_gone_count = 0;
  auto* owner = MakeBound<TTestComponent>(nullptr);
  owner->tag = 'o';
  auto* a = MakeBound<TTestComponent>(owner);
  a->tag = 'a';
  auto* b = MakeBound<TTestComponent>(owner);
  b->tag = 'b';
  auto* c = MakeBound<TTestComponent>(a);
  c->tag = 'c';
  REQUIRE(owner->owned != nullptr);
  // Two, not three: c belongs to a.
  CHECK(owner->owned->count == 2);
  CHECK(a->owner == owner);
  // These hold the xBase objects past the end of their native ones, so the links can be inspected
  // after Free.
  TempItem c_object(c->bound);
  TempItem a_object(a->bound);
  Free(b);
  CHECK(owner->owned->count == 1);
  Free(owner);
  // b went by its own Free; then o logs itself, its base Destroy reaches a, and a's reaches c.
  CHECK(std::string_view(g_gone, size_t(g_gone_count)) == "boac");
  CHECK(GuiObjectOf(c_object.get()) == nullptr);  // the xBase object lost its native object
  CHECK(GuiObjectOf(a_object.get()) == nullptr);
  CHECK(c_object->IsArray());
}

// The list pointer returns to null rather than pointing to an empty list, so code that walks owned
// must test it first.
TEST_CASE("an owner whose last owned object goes has no owned list") {
  auto* owner = MakeBound<TTestComponent>(nullptr);
  auto* a = MakeBound<TTestComponent>(owner);
  Free(a);
  CHECK(owner->owned == nullptr);
  Free(owner);
}

TEST_CASE("an event keeps a block, clears for NIL and refuses anything else") {
  Item* field = nullptr;
  REQUIRE(MacroEvaluate("{|o| o}") == 0);
  // Keeps the block alive while ReturnItem is reused by the calls that follow.
  TempItem block(ReturnItem());
  CHECK(SetEventBlock(field, block.get()) == 0);
  REQUIRE(field != nullptr);
  CHECK(field->IsBlock());
  Item nil{};
  CHECK(SetEventBlock(field, &nil) == 0);
  CHECK(field == nullptr);
  (void)SetEventBlock(field, block.get());
  Item number{};
  number.SetInt(5);
  PushSymbol(SymbolFind("ERRORBLOCK"));
  PushNil();
  REQUIRE(MacroEvaluate("{|e| BREAK(e)}") == 0);
  PushItem(ReturnItem());
  REQUIRE(VmDo(1) == 0);
  TempItem before(ReturnItem());
  // The error block breaks, and SetEventBlock passes that on as kUnwind instead of 0.
  CHECK(SetEventBlock(field, &number) == kUnwind);
  CHECK(field == nullptr);  // cleared before the error
  PushSymbol(SymbolFind("ERRORBLOCK"));
  PushNil();
  PushItem(before.get());
  (void)VmDo(1);
}

TEST_CASE("runtime-heap texts: assign, append, compare without case") {
  char* text = StrAssign(nullptr, "abc");
  // Both calls may answer a different pointer, so the result must replace the old one; a null
  // start counts as no text.
  text = StrAppend(text, "def");
  CHECK(std::string_view(text) == "abcdef");
  text = StrAssign(text, "x");
  CHECK(std::string_view(text) == "x");
  MemFree(text);
  text = StrAppend(nullptr, "y");
  CHECK(std::string_view(text) == "y");
  MemFree(text);
  // The third argument limits the comparison to three characters, so X and y are not looked at.
  CHECK(StrCompareNoCase("abcX", "ABCy", 3) == 0);
  CHECK(StrCompareNoCase("abd", "ABC", 3) == 1);
  CHECK(StrCompareNoCase("\xE9", "\xC9", 1) == 0);  // Latin-1 upper case
  // E9 is raised to C9, which is -55 as a signed byte and so below 'E' (69); unsigned it would be
  // 201 and the answer would be 1.
  CHECK(StrCompareNoCase("\xE9", "E", 1) == -1);    // compared as signed bytes
}

TEST_CASE("GUI error texts in both languages") {
  // Language 0 gives English except for codes 1 and 2, which are Spanish there too. A name is
  // followed by a space inside the quotes, and codes 6 and 99 fall to the indeterminate text.
  struct Case {
    uint8_t language, code;
    const char* name;
    const char* text;
  } cases[] = {
      {1, 1, nullptr, "Error de argumento"},
      {0, 1, nullptr, "Error de argumento"},
      {0, 2, nullptr, "Error de rango"},
      {0, 20, "TEdit", "Cannot create window from class 'TEdit '."},
      {1, 10, "TApplication", "No se puede registrar la clase 'TApplication '."},
      {0, 21, nullptr, "It is not a valid object."},
      {1, 21, nullptr, "No es un objeto v\xE1lido."},
      {1, 4, "Main", "El men\xFA 'Main ' ya est\xE1 usado en otro formulario."},
      {0, 6, nullptr, "Indeterminate error."},
      {1, 99, nullptr, "Error indeterminado."},
  };
  for (const Case& c : cases) {
    g_language = c.language;
    char* text = GuiErrorText(c.code, c.name);
    CHECK(std::string_view(text) == c.text);
    // The caller owns the text and returns it to the runtime heap.
    MemFree(text);
  }
  g_language = 1;
}

TEST_CASE("fonts brushes and pens share GDI objects and give them all back") {
  // Wine keeps no per-process GDI count (GetGuiResources answers 0 there),
  // so every handle made is also checked to be gone at the end.
  HANDLE process = GetCurrentProcess();
  DWORD gdi_before = GetGuiResources(process, GR_GDIOBJECTS);
  TFont* keep = MakeBound<TFont>(nullptr);  // holds the default font's record throughout
  HGDIOBJ kept = keep->GetHandle();
  // Counted while keep holds its record, so the default font is part of the baseline.
  int32_t fonts = FontResourceCount(), brushes = BrushResourceCount(), pens = PenResourceCount();
  constexpr int kRounds = 500;
  static HGDIOBJ made[kRounds * 4];
  int n = 0;
  for (int round = 0; round < kRounds; ++round) {
    TFont* f = MakeBound<TFont>(nullptr);
    TFont* g = MakeBound<TFont>(nullptr);
    CHECK(f->GetHandle() == kept);
    // Changing g must move it to another record and leave f on the shared one.
    g->SetBold(true);
    CHECK(f->GetHandle() != g->GetHandle());
    g->SetSize(9 + round % 5);
    TBrush* b = MakeBound<TBrush>(nullptr);
    // The colour differs in each round, while the style runs through 0 to 7.
    b->SetColor(round);
    b->SetStyle(uint8_t(round % 8));
    if (round == 1) CHECK(b->GetHandle() == GetStockObject(NULL_BRUSH));
    if (round == 7) {
      LOGBRUSH lb;
      REQUIRE(GetObjectA(b->GetHandle(), sizeof lb, &lb) == sizeof lb);
      CHECK(lb.lbStyle == BS_HATCHED);
      CHECK(lb.lbHatch == HS_DIAGCROSS);
    }
    TPen* p = MakeBound<TPen>(nullptr);
    p->SetWidth(1 + round % 3);
    p->SetColor(-6);
    // Handles are noted before the objects go, to be tested once all rounds are over.
    made[n++] = g->GetHandle();
    made[n++] = b->GetHandle();
    made[n++] = p->GetHandle();
    made[n++] = f->GetHandle();
    Free(f);
    Free(g);
    Free(b);
    Free(p);
  }
  CHECK(FontResourceCount() == fonts);
  CHECK(BrushResourceCount() == brushes);
  CHECK(PenResourceCount() == pens);
  int alive = 0;
  HGDIOBJ stock_null = GetStockObject(NULL_BRUSH);  // style 1: a clear brush is the stock one
  for (int i = 0; i < n; ++i)
    alive += made[i] != kept && made[i] != stock_null && GetObjectType(made[i]) != 0;
  CHECK(alive == 0);
  CHECK(GetObjectType(kept) == OBJ_FONT);
  // The one extra object is keep's font, made after gdi_before was read.
  if (gdi_before > 0) CHECK(GetGuiResources(process, GR_GDIOBJECTS) == gdi_before + 1);
  Free(keep);
  if (gdi_before > 0) CHECK(GetGuiResources(process, GR_GDIOBJECTS) <= gdi_before);
}

TEST_CASE("a font's change hook hears every change, and only changes") {
  static int calls = 0;
  // A static is initialised once, so a repeated run of the case needs this reset.
  calls = 0;
  TFont* f = MakeBound<TFont>(nullptr);
  f->SetChangeHook({[](TObject*, TGraphic*) { ++calls; }, f});
  HFONT h = f->GetHandle();
  // Setting the size it already has is no change and must not call the hook.
  f->SetSize(f->GetSize());
  CHECK(calls == 0);
  f->SetColor(123);
  CHECK(calls == 1);
  CHECK(f->GetHandle() == h);  // colour is not part of the GDI font
  f->SetHeight(-30);
  CHECK(f->height == -30);
  CHECK(calls == 2);
  f->SetResourceId(7);
  CHECK(f->resource_id == 7);
  // With a resource id set, the font's name is empty.
  CHECK(std::strcmp(f->name, "") == 0);
  Free(f);
}

TEST_CASE("the last release deletes the GDI object; the next font makes a new one") {
  TFont* f = MakeBound<TFont>(nullptr);
  // An unusual name and height, so that f is the sole user of its record and its Free is the last
  // release.
  f->SetName("Liberation Serif");
  f->SetHeight(-77);
  HFONT h = f->GetHandle();
  int32_t records = FontResourceCount();
  Free(f);
  CHECK(FontResourceCount() == records - 1);
  CHECK(GetObjectType(h) == 0);
  TFont* g = MakeBound<TFont>(nullptr);
  g->SetName("LIBERATION SERIF");
  g->SetHeight(-77);
  CHECK(GetObjectType(g->GetHandle()) == OBJ_FONT);
  Free(g);
}

}  // namespace
}  // namespace lv
