#include "ui/line_wrap.h"

#include <algorithm>

namespace ui {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Where a line that keeps `fitting` units at most ends; the caller has made
// sure that the whole rest does not fit.
struct Break {
    std::size_t end;   // the line's last unit is before this
    std::size_t next;  // the next line starts here
};

Break breakWithin(std::u16string_view rest, std::size_t fitting) {
    // A space just past what fits ends the line as well as one inside it.
    const std::size_t lastSpace = rest.substr(0, std::min(fitting + 1, rest.size())).find_last_of(u' ');
    if (lastSpace != std::u16string_view::npos && lastSpace > 0) return {lastSpace, lastSpace + 1};
    const std::size_t lastSeparator = rest.substr(0, fitting).find_last_of(u"\\/");
    if (lastSeparator != std::u16string_view::npos && lastSeparator > 0) return {lastSeparator + 1, lastSeparator + 1};
    std::size_t end = std::max<std::size_t>(fitting, 1);
    if (end < rest.size() && isHighSurrogate(rest[end - 1])) end = end > 1 ? end - 1 : end + 1;
    return {end, end};
}

void wrapParagraph(std::u16string_view paragraph, const FittingPrefix& fits, std::u16string& out) {
    std::u16string_view rest = paragraph;
    for (;;) {
        const std::size_t fitting = std::min(fits(rest), rest.size());
        if (fitting == rest.size()) {
            out.append(rest);
            return;
        }
        const Break at = breakWithin(rest, fitting);
        if (at.next >= rest.size()) {  // nothing would be left for a next line
            out.append(rest);
            return;
        }
        out.append(rest.substr(0, at.end));
        out.push_back(u'\n');
        rest.remove_prefix(at.next);
    }
}

}  // namespace

std::u16string wrapLines(std::u16string_view text, const FittingPrefix& fits) {
    std::u16string wrapped;
    wrapped.reserve(text.size() + text.size() / 16);
    for (;;) {
        const std::size_t lineEnd = text.find(u'\n');
        wrapParagraph(text.substr(0, lineEnd), fits, wrapped);
        if (lineEnd == std::u16string_view::npos) return wrapped;
        wrapped.push_back(u'\n');
        text.remove_prefix(lineEnd + 1);
    }
}

}  // namespace ui
