#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "sys/attributes.h"

// The attribute word in the `user.DOSATTRIB` extended attribute, in the forms
// that Samba and Wine read and write.
namespace sys::posix {

inline constexpr const char* kDosAttribName = "user.DOSATTRIB";

// "0x%x", lower-case hex, no NUL: the form both Samba and Wine read.
std::string encodeDosAttrib(AttributeWord word);

// The word stored in the bytes: the hex text (with or without a trailing NUL)
// or one of Samba's binary blobs (versions 1 to 5). Nothing for any other
// bytes: a damaged value counts as no stored attribute.
std::optional<AttributeWord> decodeDosAttrib(std::string_view bytes);

}  // namespace sys::posix
