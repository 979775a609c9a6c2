#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "sys/attributes.h"

// The attribute word in the `user.DOSATTRIB` extended attribute, in the forms
// that Samba and Wine read and write: the hex text, and Samba's binary record
// (`xattr_DOSATTRIB` in NDR, versions 1 to 5).
namespace sys::posix {

inline constexpr const char* kDosAttribName = "user.DOSATTRIB";

// "0x%x", lower-case hex, no NUL: the form both Samba and Wine read.
std::string encodeDosAttrib(AttributeWord word);

// The word stored in the bytes: the hex text (with or without a trailing NUL)
// or the attribute of one of Samba's binary records, read as Samba reads it.
// Nothing for any other bytes, and nothing for a record of version 3 to 5
// whose valid flags say it holds no attribute: a damaged value counts as no
// stored attribute.
std::optional<AttributeWord> decodeDosAttrib(std::string_view bytes);

// When the bytes hold one of Samba's binary records: the same version again
// with the attribute replaced and marked valid, and everything else (creation
// time, sizes, trailing bytes) kept. Nothing for the text form and for
// anything that is no record.
std::optional<std::string> rewriteDosAttribRecord(std::string_view bytes, AttributeWord word);

}  // namespace sys::posix
