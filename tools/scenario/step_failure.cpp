/*
 * Words the messages of failing steps: texts are quoted with their special characters escaped, and
 * lists of lines are joined behind their count, so a message fits on one line.
 */
#include "scenario/step_failure.h"

#include "sys/unicode.h"

namespace scenario {

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // A text of a"b comes out as "a\"b", which splitArguments reads back unchanged.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string quote(std::u16string_view text) { return quote(sys::utf16ToUtf8(text)); }

std::string describeLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return "no lines";
    std::string out = std::to_string(lines.size()) + (lines.size() == 1 ? " line: " : " lines: ");
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + quote(lines[i]);
    return out;
}

bool isButtonPanelName(const std::string& name) {
    // The length test comes first, so name[5] exists and "Panel10" is refused.
    return name.size() == 6 && name.starts_with("Panel") && name[5] >= '3' && name[5] <= '9';
}

}  // namespace scenario
