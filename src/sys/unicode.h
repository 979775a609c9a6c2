#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sys {

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// Nothing when the bytes are not valid UTF-8 (a Linux file name may be any bytes).
std::optional<std::u16string> strictUtf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);
// The same into a string of the caller's, whose storage serves call after call.
void utf16ToUtf8(std::u16string_view utf16, std::string& out);

// The same encoding into a buffer of the caller's (one it can wipe, say):
// first the number of bytes it takes, then the bytes, written at out.
std::size_t utf8Length(std::u16string_view utf16);
void encodeUtf8(std::u16string_view utf16, unsigned char* out);

}  // namespace sys
