#pragma once
#include <string>
#include <string_view>

// The password file's two forms, written and read by the model itself from
// their documented layout (docs/architecture.md, "Text and data files"),
// sharing no code with the program's access control.
namespace model {

// The password file an older version wrote for the entry: the entry's
// Windows-1251 bytes (ASCII and Russian letters only) scrambled with the
// 100-digit key. Five passes run over the bytes, and in each byte of each
// pass the next digit d of the key, written over and over, flips bit d
// (digits 8 and 9 flip none).
std::string legacyPasswordFile(std::u16string_view entry, std::string_view scrambleKey);

// Whether the bytes are exactly one hash line, as a login writes it:
// "$pbkdf2-sha256$i=" the count "$" the salt "$" the hash, the salt's 16 and
// the hash's 32 bytes in unpadded base64, nothing after.
bool isHashLine(std::string_view bytes);

}  // namespace model
