// BEGIN SEQUENCE, BREAK and RECOVER.
//
// Each open sequence is a level (1 to 15) that records the interpreter depth
// at which it was entered, the pcode address of its RECOVER part, the state
// savers registered at that time with one state word for them, and the
// depth of the WITH OBJECT stack. A BREAK (or an error handler's BREAK
// answer, or a probe-mode error) unwinds: each VmExecute on the way asks
// SeqRestore for a level entered at its own depth; the one that finds it
// restores the savers' state, closes the WITH OBJECT brackets opened since,
// and continues at the RECOVER address.
#include "rtl/error.h"
#include "vm/api.h"
#include "vm/interp.h"

namespace lv {

namespace {

constexpr uint16_t kMaxSavers = 8;
constexpr uint16_t kLevels = 16;  // level 0 stays empty

namespace SaverStep {
constexpr uint16_t kEnter = 1;
constexpr uint16_t kRestore = 2;
constexpr uint16_t kLeave = 3;
}  // namespace SaverStep

struct SeqLevel {
  const uint8_t* recover;
  SeqSaver savers[kMaxSavers];
  uint32_t depth;
  uint32_t state;
  uint32_t with_depth;
  uint16_t saver_count;
};

SeqSaver g_savers[kMaxSavers];
uint16_t g_saver_count = 0;
SeqLevel g_levels[kLevels];
uint16_t g_level = 0;

void CallSavers(SeqLevel& level, uint16_t step) {
  for (uint16_t i = 0; i < level.saver_count; ++i) level.savers[i](step, &level.state);
}

}  // namespace

uint16_t SeqAddSaver(SeqSaver saver) {
  if (g_saver_count == kMaxSavers) return 1;
  g_savers[g_saver_count++] = saver;
  return 0;
}

void SeqPush(uint32_t depth, const uint8_t* recover) {
  if (++g_level == kLevels) ErrorFatal(kFatalSeqDepth);
  SeqLevel& level = g_levels[g_level];
  level.depth = depth;
  level.recover = recover;
  level.saver_count = g_saver_count;
  for (uint16_t i = 0; i < g_saver_count; ++i) level.savers[i] = g_savers[i];
  level.state = 0;
  level.with_depth = WithDepth();
  CallSavers(level, SaverStep::kEnter);
}

void SeqPop() {
  if (g_level == 0) ErrorFatal(kFatalSeqEnd);
  SeqLevel& level = g_levels[g_level--];
  CallSavers(level, SaverStep::kLeave);
  level.saver_count = 0;
}

const uint8_t* SeqRestore(uint32_t depth) {
  if (g_level == 0) return nullptr;
  SeqLevel& level = g_levels[g_level];
  if (level.depth > depth) ExitProgram(0);  // left open by a function that returned
  if (level.depth < depth) return nullptr;
  CallSavers(level, SaverStep::kRestore);
  WithUnwindTo(level.with_depth);
  level.saver_count = 0;
  --g_level;
  return level.recover;
}

// The evaluation stack's saver (registered by VmInit): the state word is
// the stack top, as an item index, at BEGIN SEQUENCE.
void SeqStackSaver(uint16_t step, uint32_t* state) {
  const uint32_t top = uint32_t(g_stack.top - g_stack.base);
  if (step == SaverStep::kEnter) {
    *state = top;
  } else if (step == SaverStep::kRestore) {
    if (top < *state) ErrorFatal(kFatalSeqStack);
    while (g_stack.top > g_stack.base + *state) Pop();
  }
}

uint16_t OpSeqBegin() {
  const uint16_t distance = ReadU16(g_vm.ip);
  g_vm.ip += 2;
  SeqPush(g_vm.depth, g_vm.ip + distance);
  return 0;
}

uint16_t OpSeqEnd() {
  SeqPop();
  return 0;
}

uint16_t OpBreak() {
  Item* top = g_stack.top;
  if (ReturnItem()->IsRef()) {
    PopToItem(ReturnItem());
  } else {
    DropMemoBit(top);
    CopyItem(ReturnItem(), top);
    Pop();
  }
  return kUnwind;
}

}  // namespace lv
