#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "storage/list_file_format.h"

// The recovery record: one entry line for each hide not yet saved, its path
// and the hidden tag of its kind. It has the form of the list text (Windows-
// 1251, every line followed by CR LF) without the width header.
namespace storage {

inline constexpr std::size_t kMaxRecoveryFileBytes = kMaxListFileBytes;

std::string encodeRecoveryRecord(const std::vector<std::u16string>& lines);
// Never fails: the lines as the list file's text would give them.
std::vector<std::u16string> decodeRecoveryRecord(std::string_view bytes);

}  // namespace storage
