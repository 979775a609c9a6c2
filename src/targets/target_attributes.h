#pragma once
#include <string>

#include "sys/attributes.h"
#include "sys/file_system.h"

// The two attribute words the program writes and the rule by which it reads a
// target as hidden. Every other attribute of a target is dropped on a write.
namespace targets {

inline constexpr sys::AttributeWord kHideWord = sys::kAttributeSystem | sys::kAttributeHidden;  // 0x06
inline constexpr sys::AttributeWord kShowWord = sys::kAttributeArchive;                         // 0x20

// Hidden means exactly SYSTEM and HIDDEN, with the directory bit for a
// folder: any further bit (READONLY, ARCHIVE...) or an unreadable path reads
// as not hidden.
bool isHiddenWord(sys::AttributeWord word);
bool isTargetHidden(sys::FileSystem& files, const std::u16string& path);

}  // namespace targets
