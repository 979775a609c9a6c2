#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Standard base64 (A-Z a-z 0-9 + /) without '=' padding, as the PHC string
// format writes salts and hashes.
namespace access_control {

std::string encodeBase64Unpadded(std::span<const unsigned char> bytes);

// Nothing unless the text is canonical unpadded base64: only alphabet
// characters, no padding, no whitespace, a length that is not 1 mod 4, and
// zero bits left over in the last character.
std::optional<std::vector<unsigned char>> decodeBase64Unpadded(std::string_view text);

}  // namespace access_control
