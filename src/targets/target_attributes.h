#pragma once
#include <string>
#include <string_view>

#include "sys/attributes.h"
#include "sys/file_system.h"

// The two attribute words the program writes and the rule by which it reads a
// target as hidden. Every other attribute of a target is dropped on a write.
namespace targets {

inline constexpr sys::AttributeWord kHideWord = sys::kAttributeSystem | sys::kAttributeHidden;  // 0x06
inline constexpr sys::AttributeWord kShowWord = sys::kAttributeArchive;                         // 0x20

// Hidden means SYSTEM and HIDDEN set and READONLY clear. Every other bit is
// the system's own and does not count: Windows sets ARCHIVE when a file's
// content changes, and a link, a compressed, encrypted, sparse, unindexed or
// cloud item keeps bits that no write of ours can clear; such an item that
// reads as not hidden could never be shown again. READONLY makes a word not
// hidden, so that hide rewrites it. An unreadable path is not hidden.
bool isHiddenWord(sys::AttributeWord word);
bool isTargetHidden(sys::FileSystem& files, std::u16string_view path);

}  // namespace targets
