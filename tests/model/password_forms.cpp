#include "password_forms.h"

#include <stdexcept>

namespace model {
namespace {

constexpr int kScramblePasses = 5;

// Windows-1251 of ASCII and of the Russian letters, all the model's entries use.
char windows1251(char16_t c) {
    if (c <= 0x7F) return static_cast<char>(c);
    if (c >= u'\u0410' && c <= u'\u044F') return static_cast<char>(0xC0 + (c - u'\u0410'));
    if (c == u'\u0401') return static_cast<char>(0xA8);  // Ё
    if (c == u'\u0451') return static_cast<char>(0xB8);  // ё
    throw std::invalid_argument("the model's entries are ASCII or Russian letters");
}

bool isBase64Text(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (const char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != '+' && c != '/') return false;
    }
    return true;
}

}  // namespace

std::string legacyPasswordFile(std::u16string_view entry, std::string_view scrambleKey) {
    if (entry.empty() || entry.size() > 100 || scrambleKey.size() != 100)
        throw std::invalid_argument("a legacy password file holds 1 to 100 bytes, under a key of 100 digits");
    std::string bytes;
    for (const char16_t c : entry) bytes += windows1251(c);
    std::size_t digit = 0;  // runs on through the passes
    for (int pass = 0; pass < kScramblePasses; ++pass) {
        for (char& byte : bytes) {
            const int bit = scrambleKey[digit % scrambleKey.size()] - '0';
            ++digit;
            if (bit <= 7) byte = static_cast<char>(static_cast<unsigned char>(byte) ^ (1u << bit));
        }
    }
    return bytes;
}

bool isHashLine(std::string_view bytes) {
    constexpr std::string_view kStart = "$pbkdf2-sha256$i=";
    if (!bytes.starts_with(kStart)) return false;
    bytes.remove_prefix(kStart.size());
    const std::size_t countEnd = bytes.find('$');
    if (countEnd == 0 || countEnd == std::string_view::npos) return false;
    for (const char c : bytes.substr(0, countEnd))
        if (c < '0' || c > '9') return false;
    bytes.remove_prefix(countEnd + 1);
    const std::size_t saltEnd = bytes.find('$');
    if (saltEnd == std::string_view::npos) return false;
    return isBase64Text(bytes.substr(0, saltEnd), 22) && isBase64Text(bytes.substr(saltEnd + 1), 43);
}

}  // namespace model
