#include "targets/target_attributes.h"

namespace targets {

bool IsHiddenWord(sys::AttributeWord word) {
    return word == kHideWord || word == (kHideWord | sys::kAttributeDirectory);
}

bool IsTargetHidden(sys::FileSystem& files, const std::u16string& path) { return IsHiddenWord(files.attributes(path)); }

}  // namespace targets
