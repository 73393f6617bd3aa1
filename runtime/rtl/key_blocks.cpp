// The SET KEY table: up to 32 key codes, each with the code block that a
// key press runs. A pair's block is a temporary item, so the collector sees
// it; a key code of 0 marks a free pair.
#include "rtl/console.h"
#include "vm/api.h"

namespace lv {
namespace {

constexpr int kKeyPairs = 32;
constexpr int kTableFull = 255;

struct KeyPair {
  int32_t key;
  Item* block;
};
KeyPair g_keys[kKeyPairs];

}  // namespace

int SetKeyFind(int32_t key) {
  int free_pair = kTableFull;
  for (int i = 0; i < kKeyPairs; ++i) {
    if (g_keys[i].key == key) return i;
    if (g_keys[i].key == 0 && free_pair == kTableFull) free_pair = i;
  }
  return free_pair;
}

const Item* KeyBlockFor(int32_t key) {
  if (key == 0) return nullptr;
  int i = SetKeyFind(key);
  return i < kKeyPairs && g_keys[i].key == key ? g_keys[i].block : nullptr;
}

void KeyBlockRoots(void (*mark)(Item*)) {
  for (KeyPair& pair : g_keys) {
    if (pair.block) mark(pair.block);
  }
}

void KeyBlocksFree() {
  for (KeyPair& pair : g_keys) {
    if (pair.block) TempItemFree(pair.block);
    pair = KeyPair{};
  }
}

// SetKeyAssign(nKey [, bBlock]): answers the block the key had, removes it,
// and assigns bBlock when it is a code block.
void SetKeyAssign() {
  const Item* key_item = ParamGet(1);
  if (!key_item->IsNumeric()) return;
  int32_t key = ParamLong(1);
  if (key == 0) return;
  int i = SetKeyFind(key);
  if (i == kTableFull) return;
  KeyPair& pair = g_keys[i];
  if (pair.block) {
    RetItem(pair.block);
    TempItemFree(pair.block);
    pair = KeyPair{};
  }
  if (const Item* block = ParamGet(2); block->IsBlock()) {
    pair.key = key;
    pair.block = TempItemNew(block);
  }
}

}  // namespace lv
