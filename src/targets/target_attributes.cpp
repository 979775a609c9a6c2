/*
 * Tests a target's attribute word for the hidden state.
 */
#include "targets/target_attributes.h"

namespace targets {

bool isHiddenWord(sys::AttributeWord word) {
    constexpr sys::AttributeWord kDecidingBits = kHideWord | sys::kAttributeReadOnly;
    // 0x26 masks to 0x06 and is hidden; 0x07 keeps its READONLY bit and is not.
    return word != sys::kInvalidAttributes && (word & kDecidingBits) == kHideWord;
}

bool isTargetHidden(sys::FileSystem& files, std::u16string_view path) { return isHiddenWord(files.attributes(path)); }

}  // namespace targets
