#pragma once
#include <string>
#include <string_view>

// On Windows wchar_t is a UTF-16 code unit, so the program's UTF-16 text
// passes to the wide API without conversion.
namespace sys::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide API takes UTF-16");

inline const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline wchar_t* wide(std::u16string& text) { return reinterpret_cast<wchar_t*>(text.data()); }
inline std::wstring_view wideView(std::u16string_view text) {
    return {reinterpret_cast<const wchar_t*>(text.data()), text.size()};
}

inline std::u16string fromWide(const wchar_t* text, std::size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}
inline std::u16string fromWide(std::wstring_view text) { return fromWide(text.data(), text.size()); }

}  // namespace sys::win32
