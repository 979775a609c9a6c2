#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The Windows-1251 code page, in which both data files are stored on every
// platform: one byte per character, '?' for a character it cannot hold.
namespace sys::cp1251 {

std::string encode(std::u16string_view text);
// Appends what encode gives to out. False when some character had no byte of
// its own and became '?': only then does decoding not give the text back.
bool appendEncoded(std::u16string_view text, std::string& out);
// Writes what encode gives to out, which has room for text.size() bytes (no
// character takes more than a byte), and returns how many it wrote. Sets
// `exact` to false when some character had no byte of its own, and leaves it
// alone otherwise.
std::size_t encodeInto(std::u16string_view text, char* out, bool& exact);
// The byte of the one character at text[i] ('?' for one the code page lacks;
// a surrogate pair is one character), advancing i past it: for a secret that
// must pass through no buffer but the caller's own.
char encodeNext(std::u16string_view text, std::size_t& i);
std::u16string decode(std::string_view bytes);
// Writes what decode gives to out, which has room for bytes.size() units.
void decodeInto(std::string_view bytes, char16_t* out);
// True when the text comes back unchanged from encode and decode.
bool roundTrips(std::u16string_view text);

}  // namespace sys::cp1251
