#include "targets/target_attributes.h"

namespace targets {

bool isHiddenWord(sys::AttributeWord word) {
    return word == kHideWord || word == (kHideWord | sys::kAttributeDirectory);
}

bool isTargetHidden(sys::FileSystem& files, const std::u16string& path) { return isHiddenWord(files.attributes(path)); }

}  // namespace targets
