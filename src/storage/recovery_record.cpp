/*
 * Converts entry lines to bytes and back.
 */
#include "storage/recovery_record.h"

#include "storage/list_text.h"

namespace storage {

std::string encodeRecoveryRecord(const std::vector<std::u16string>& lines) { return encodeListText(lines); }

std::vector<std::u16string> decodeRecoveryRecord(std::string_view bytes) {
    // A NUL in the decoded text drops what follows.
    return splitListText(decodeListText(bytes));
}

}  // namespace storage
