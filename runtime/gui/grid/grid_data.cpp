// The grid's data source: the eleven messages the grid sends to its own
// xBase object, and their native answers over the Items array, which a
// subclass replaces to show anything else.
//
// The native source's position is the grid's Row itself: the grid moves
// it (Row += DataMoveBy(...)), so DataNext and DataPrev have nothing to do.
// Items is read where it stands at each call: a row that is not an array,
// or that was shortened after it was assigned, reads as empty cells.
#include <cstring>

#include "gui/core/gui_error.h"
#include "gui/core/lists.h"
#include "gui/core/messages.h"
#include "gui/core/strings.h"
#include "gui/grid/grid.h"
#include "gui/headers/headers.h"
#include "vm/api.h"
#include "vm/memory.h"

namespace lv {

namespace {

SentMessage g_data_messages[kGridDataMessages] = {
    SentMessage("DATAEOF"),     SentMessage("DATAFIRST"),       SentMessage("DATALAST"),
    SentMessage("DATAMOVEBY"),  SentMessage("DATAMOVETO"),      SentMessage("DATANEXT"),
    SentMessage("DATAPREV"),    SentMessage("DATARECORDCOUNT"), SentMessage("GETBOOKMARK"),
    SentMessage("SETBOOKMARK"), SentMessage("GETDATA"),
};

bool TakesArgument(GridData m) {
  return m == GridData::kMoveBy || m == GridData::kMoveTo || m == GridData::kSetBookmark ||
         m == GridData::kGetData;
}

// An answer as the grid reads it: a 32-bit number (a double truncated), a
// logical as 0 or 1, anything else 0.
int32_t AnswerNumber(const Item* answer) {
  if (answer->IsLogical()) return answer->v.logical != 0 ? 1 : 0;
  if (answer->IsNumeric()) return ItemLong(answer);
  return 0;
}

template <GridData M>
void NativeMessage(TStringGrid& grid) {
  if constexpr (M == GridData::kGetData) {
    grid.NativeGetData(ParamLong(1));
  } else {
    int32_t answer = grid.NativeData(M, ParamLong(1));
    if constexpr (M == GridData::kEof) {
      RetLogical(answer);
    } else if constexpr (M != GridData::kNext && M != GridData::kPrev && M != GridData::kSetBookmark) {
      RetLong(answer);
    }
  }
}

}  // namespace

void RegisterGridDataMessages(uint16_t handle) {
  Messages<TStringGrid> messages(handle);
  messages.Method<&NativeMessage<GridData::kEof>>("DataEof");
  messages.Method<&NativeMessage<GridData::kFirst>>("DataFirst");
  messages.Method<&NativeMessage<GridData::kLast>>("DataLast");
  messages.Method<&NativeMessage<GridData::kMoveBy>>("DataMoveBy");
  messages.Method<&NativeMessage<GridData::kMoveTo>>("DataMoveTo");
  messages.Method<&NativeMessage<GridData::kNext>>("DataNext");
  messages.Method<&NativeMessage<GridData::kPrev>>("DataPrev");
  messages.Method<&NativeMessage<GridData::kRecordCount>>("DataRecordCount");
  messages.Method<&NativeMessage<GridData::kGetBookmark>>("GetBookmark");
  messages.Method<&NativeMessage<GridData::kSetBookmark>>("SetBookmark");
  messages.Method<&NativeMessage<GridData::kGetData>>("GetData");
}

bool TStringGrid::Ask(GridData message, int32_t* answer, int32_t argument) {
  if (bound == nullptr) {
    *answer = NativeData(message, argument);
    return true;
  }
  ObjectWatch alive(this);
  TempItem receiver(bound);
  PushSend(g_data_messages[int(message)], receiver.get());
  uint16_t n = 0;
  if (TakesArgument(message)) {
    PushLong(argument);
    n = 1;
  }
  uint16_t status = VmSendFromC(n);
  if (status == kUnwind || !alive.Alive()) return false;
  *answer = AnswerNumber(ReturnItem());
  return true;
}

bool TStringGrid::AskEof(bool* eof) {
  int32_t answer = 1;
  if (!Ask(GridData::kEof, &answer)) return false;
  *eof = uint16_t(answer) != 0;
  return true;
}

bool TStringGrid::AskData(int32_t column, Item* value) {
  if (bound == nullptr) {
    NativeGetData(column);
    *value = *ReturnItem();
    ReturnItem()->SetNil();
    return true;
  }
  ObjectWatch alive(this);
  TempItem receiver(bound);
  PushSend(g_data_messages[int(GridData::kGetData)], receiver.get());
  PushLong(column);
  uint16_t status = VmSendFromC(1);
  if (status == kUnwind || !alive.Alive()) return false;
  *value = *ReturnItem();
  return true;
}

int32_t TStringGrid::NativeData(GridData message, int32_t argument) {
  switch (message) {
    case GridData::kEof:
      return row_count == 0 || row > row_count ? 1 : 0;
    case GridData::kFirst:
      return 1;
    case GridData::kLast: {
      int32_t count = 0;
      if (!Ask(GridData::kRecordCount, &count)) return 1;
      return count != 0 ? count : 1;
    }
    case GridData::kMoveBy:
      // Never past the last row, nor before the first: the answer is the
      // rows really moved, so Row stays inside the list.
      if (argument > 0 && row + argument > row_count) return row_count > row ? row_count - row : 0;
      if (argument < 0 && row + argument < 1) return row > 1 ? 1 - row : 0;
      return argument;
    case GridData::kMoveTo:
      return argument < row_count ? argument : row_count;
    case GridData::kRecordCount:
      return row_count;
    case GridData::kGetBookmark:
      return row;
    case GridData::kSetBookmark:
      row = argument;
      return 0;
    case GridData::kNext:
    case GridData::kPrev:
    case GridData::kGetData:
      return 0;
  }
  return 0;
}

void TStringGrid::NativeGetData(int32_t column) {
  Item empty;
  StringNew(&empty, "");
  *cell_value = empty;
  const Item* line = row >= 1 && row <= row_count ? ArrayElement(items, uint32_t(row)) : nullptr;
  const Item* element =
      line != nullptr && line->IsArray() && column >= 1 ? ArrayElement(line, uint32_t(column)) : nullptr;
  if (element != nullptr) *cell_value = *element;
  const char* text = element != nullptr && element->IsString() ? ItemString(element) : "";
  uint32_t length = element != nullptr && element->IsString() ? element->StrLen() : 0;
  MemFree(cell_text);
  cell_text = static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(cell_text, text, length);
  cell_text[length] = '\0';
  RetStringLen(cell_text, length);
}

int32_t TStringGrid::ColumnCount() const {
  int32_t h = GridTitleCount(*header), f = GridTitleCount(*footer);
  int32_t n = h > f ? h : f;
  return widths->count > n ? widths->count : n;
}

}  // namespace lv
