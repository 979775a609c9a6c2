#pragma once
#include <cstdint>

// The attribute word of a folder or file, as the Windows file system keeps it.
namespace sys {

using AttributeWord = std::uint32_t;

inline constexpr AttributeWord kAttributeReadOnly = 0x01;
inline constexpr AttributeWord kAttributeHidden = 0x02;
inline constexpr AttributeWord kAttributeSystem = 0x04;
inline constexpr AttributeWord kAttributeDirectory = 0x10;
inline constexpr AttributeWord kAttributeArchive = 0x20;
inline constexpr AttributeWord kInvalidAttributes = 0xFFFFFFFF;

}  // namespace sys
