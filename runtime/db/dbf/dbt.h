// DBT memo files: the memo texts of a DBF table whose version byte is 83h.
//
// File: 512-byte blocks numbered from 0 (block n starts at byte n x 512).
//
//   block 0   header: bytes 0-3 the next free block (32-bit little-endian),
//             bytes 4-511 zero at creation and zap
//   block 1.. memo texts: each starts at a block's start, runs over as many
//             blocks as it needs and ends with one 1Ah; the bytes after the
//             1Ah up to the next memo are filler that nothing reads
//
// Link from the record: the memo field holds the first block's number as
// right-aligned decimal digits with leading blanks; 10 blanks (block 0)
// mean no memo. Reading skips every character that is not a digit.
//
// Texts are written whole at any length; a block number that cannot lie
// in a file the file services reach is refused as corruption (1012).
#pragma once

#include <cstdint>

#include "db/dbf/dbf.h"

namespace lv {

inline constexpr uint32_t kDbtBlockSize = 512;
inline constexpr uint32_t kDbtLinkLength = 10;
inline constexpr uint8_t kDbtEndOfText = 0x1A;
// The largest block that starts below the 32-bit file-offset limit.
inline constexpr uint32_t kDbtMaxBlock = 0xFFFFFFFFu / kDbtBlockSize;
inline constexpr uint32_t kDbtBadBlock = 0xFFFFFFFFu;  // DbtFieldBlock: digits beyond kDbtMaxBlock
// Rewritten in place when text and 1Ah fit one block.
inline constexpr uint32_t kDbtInPlaceMax = kDbtBlockSize - 2;

// The block number in the `length` characters at record offset `offset`
// (digits only); kDbtBadBlock when it is beyond kDbtMaxBlock.
[[nodiscard]] uint32_t DbtFieldBlock(const DbfWorkArea* area, uint32_t offset, uint32_t length);
// Writes the block right-aligned with leading blanks (0: all blanks);
// nothing for a length of 0.
void DbtSetFieldBlock(DbfWorkArea* area, uint32_t offset, uint32_t length, uint32_t block);

// GetVarLen of a memo field (0-based): the bytes before the first 1Ah.
[[nodiscard]] uint16_t DbtMemoLength(DbfWorkArea* area, uint16_t field, uint32_t* length);
// The memo case of GetValue: fills the item's text (its length set from
// DbtMemoLength by the caller).
[[nodiscard]] uint16_t DbtReadMemo(DbfWorkArea* area, uint16_t field, Item* item);
// Writes a non-empty text, in place over old_block when it fits one block,
// else at the end of the file; *new_block receives its block.
[[nodiscard]] uint16_t DbtWriteMemo(DbfWorkArea* area, uint32_t old_block, const char* text, uint32_t length,
                                    uint32_t* new_block);
// The 512-byte header of a new or zapped file: true when it was written.
[[nodiscard]] bool DbtWriteNewHeader(FHANDLE memo);
// Zap: the new header, the file cut right after it.
[[nodiscard]] uint16_t DbtZap(DbfWorkArea* area);

}  // namespace lv
