// The open dialog's answer buffer, whatever it holds: read without fault, and
// read as a plain reference reading gives it: names up to the first empty
// one; one name is the path itself, several are a folder and names in it.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "ui/win32/file_dialog_answer.h"

namespace {

std::vector<std::u16string> referenceReading(const std::u16string& buffer) {
    std::vector<std::u16string> names;
    std::u16string current;
    for (char16_t c : buffer + u'\0') {
        if (c != u'\0') {
            current += c;
            continue;
        }
        if (current.empty()) break;
        names.push_back(current);
        current.clear();
    }
    if (names.size() <= 1) return names;
    std::vector<std::u16string> paths;
    const std::u16string folder = names[0].back() == u'\\' ? names[0] : names[0] + u'\\';
    for (std::size_t i = 1; i < names.size(); ++i) paths.push_back(folder + names[i]);
    return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string buffer = fuzz::asUnits(fuzz::asChars(data, size));
    const std::vector<std::u16string> paths = ui::win32::chosenPaths(buffer);
    FUZZ_CHECK(paths == referenceReading(buffer));
    for (const std::u16string& path : paths) FUZZ_CHECK(!path.empty() && path.find(u'\0') == std::u16string::npos);
    return 0;
}
