#include "scenario/expansion.h"

#include <array>
#include <optional>
#include <utility>

#include "list/entry_line.h"
#include "scenario/script.h"
#include "sys/unicode.h"
#include "ui/headless/headless_window.h"

namespace scenario {
namespace {

// The token views a string literal, which outlives the table; the value is a copy of its own.
struct Name {
    std::string_view token;
    std::string value;
};

// No token is the beginning of another: "{FILE}" and "{FILE-HIDDEN}" part at the brace. At most
// one can match at a position, so their order is free; a new token has to keep this true.
std::array<Name, 9> namesFor(const Variables& v) {
    return {{
        {"$ROOT", v.root},
        {"$EXE", v.exe},
        {"$DATA", v.data},
        {"$LIST", v.list},
        {"$PASS", v.pass},
        {"{FOLDER}", sys::utf16ToUtf8(list::TagFolderShown)},
        {"{FOLDER-HIDDEN}", sys::utf16ToUtf8(list::TagFolderHidden)},
        {"{FILE}", sys::utf16ToUtf8(list::TagFileShown)},
        {"{FILE-HIDDEN}", sys::utf16ToUtf8(list::TagFileHidden)},
    }};
}

bool isDigitOfBase(char c, int base) {
    if (c >= '0' && c <= '9') return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Expects a character that isDigitOfBase has accepted, since the last line takes everything else
// for an upper-case digit.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// The sign comes before the prefix, so "-0x10" gives -16. A second sign is refused as a non-digit.
std::int64_t parseNumber(std::string_view text) {
    bool negative = false;
    if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    // A lone "-" or "0x" leaves nothing and is refused. The limit counts digits after sign and
    // prefix; the largest decimal it admits, 9999999999999999, fits in 64 bits.
    if (text.empty() || text.size() > 16) throw ScenarioError{0, "not a number"};
    std::int64_t value = 0;
    for (char c : text) {
        if (!isDigitOfBase(c, base)) throw ScenarioError{0, "not a number"};
        value = value * base + digitValue(c);
    }
    return negative ? -value : value;
}

// "{U+XXXX}": one to six hex digits naming a Unicode scalar value, so that a
// scenario can write a character no line can hold, a line feed say. The
// length of the token, and the character's UTF-8 bytes, or nothing.
std::optional<std::pair<std::size_t, std::string>> codePointToken(std::string_view text) {
    if (!text.starts_with("{U+")) return std::nullopt;
    std::size_t end = 3;
    char32_t value = 0;
    // Starts behind "{U+" and stops at index 9, which is six digits at most. A seventh digit then
    // stands where the brace should be and makes the token invalid.
    while (end < text.size() && end < 9 && isDigitOfBase(text[end], 16))
        value = value * 16 + static_cast<char32_t>(digitValue(text[end++]));
    if (end == 3 || end >= text.size() || text[end] != '}') return std::nullopt;
    // Surrogates and values above 0x10FFFF are not scalar values; the token then stays in the text
    // as written.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    std::u16string unit;
    // Beyond the 16-bit range the character needs a surrogate pair. For 0x1F600 the offset is
    // 0xF600, whose upper part 0x3D gives 0xD83D and whose low ten bits 0x200 give 0xDE00.
    if (value > 0xFFFF) {
        unit += static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
        unit += static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
        unit += static_cast<char16_t>(value);
    }
    // The length includes the closing brace: "{U+41}" ends its digits at index 5 and is 6 long.
    return std::pair{end + 1, sys::utf16ToUtf8(unit)};
}

}  // namespace

std::string expand(std::string_view text, const Variables& variables) {
    const auto names = namesFor(variables);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const Name* match = nullptr;
        if (text[i] == '$' || text[i] == '{') {
            for (const Name& name : names)
                if (text.substr(i).starts_with(name.token)) match = &name;
        }
        if (!match && text[i] == '{') {
            if (const auto character = codePointToken(text.substr(i))) {
                out += character->second;
                i += character->first;
                continue;
            }
        }
        if (!match) {
            out += text[i++];
            continue;
        }
        out += match->value;
        // Skips the token, not the inserted value.
        i += match->token.size();
    }
    return out;
}

// A character outside the 16-bit range is two code units and so counts twice.
std::int64_t headlessWidth(std::string_view utf8) {
    return static_cast<std::int64_t>(sys::utf8ToUtf16(utf8).size()) * ui::headless::HeadlessWindow::kPixelsPerCodeUnit;
}

std::int64_t evaluateNumber(std::string_view argument, const Variables& variables) {
    const std::string whole(argument);
    std::int64_t sum = 0;
    std::string_view rest = argument;
    for (;;) {
        if (rest.starts_with("$W(")) {
            // The text ends at the first ")" that ends the argument or comes before "+".
            std::size_t close = 3;
            // A ")" inside the text is passed over unless a "+" or the end follows. In "$W(a)b)+3"
            // the first one is followed by "b", so the text is "a)b" and 3 is added to its width.
            for (;; ++close) {
                close = rest.find(')', close);
                if (close == std::string_view::npos) throw ScenarioError{0, "unclosed $W( in \"" + whole + "\""};
                if (close + 1 == rest.size() || rest[close + 1] == '+') break;
            }
            sum += headlessWidth(expand(rest.substr(3, close - 3), variables));
            rest.remove_prefix(close + 1);
        } else {
            const std::size_t plus = rest.find('+');
            const std::string_view term = rest.substr(0, plus);
            try {
                sum += parseNumber(term);
            } catch (const ScenarioError&) {
                // Replaces the short inner message with one that shows the whole argument, not
                // just the failing term.
                throw ScenarioError{0, "expected a number or a sum, found \"" + whole + "\""};
            }
            rest.remove_prefix(plus == std::string_view::npos ? rest.size() : plus);
        }
        if (rest.empty()) return sum;
        rest.remove_prefix(1);  // the '+'
        // Something has to follow a plus, so "5+" is refused instead of counting as 5.
        if (rest.empty()) throw ScenarioError{0, "expected a number or a sum, found \"" + whole + "\""};
    }
}

}  // namespace scenario
