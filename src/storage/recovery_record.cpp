#include "storage/recovery_record.h"

#include "storage/list_text.h"

namespace storage {

std::string EncodeRecoveryRecord(const std::vector<std::u16string>& lines) { return EncodeListText(lines); }

std::vector<std::u16string> DecodeRecoveryRecord(std::string_view bytes) {
    return SplitListText(DecodeListText(bytes));
}

}  // namespace storage
