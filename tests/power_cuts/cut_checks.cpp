#include "power_cuts/cut_checks.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>

#include "app/data_paths.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "storage/recovery_record.h"
#include "sys/unicode.h"
#include "targets/target_attributes.h"

namespace power_cuts {
namespace {

namespace fs = std::filesystem;

struct DataFile {
    std::string label;  // for the problems: "the list file", ...
    fs::path path;
    std::optional<std::string> bytes;  // nothing when there is no such file
};

DataFile readDataFile(const fs::path& dataFolder, const std::u16string& name, std::string label) {
    DataFile file{std::move(label), dataFolder / sys::utf16ToUtf8(name), std::nullopt};
    std::ifstream in(file.path, std::ios::binary);
    if (in) file.bytes = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return file;
}

// The lines of a list text as the program writes it: each one a path and a
// status tag, followed by CR LF. A text that ends without its line break
// or holds a NUL is a write torn by the cut.
std::optional<std::vector<std::u16string>> readLines(const DataFile& file, std::string_view text,
                                                     std::vector<std::string>& problems) {
    if (text.empty() || !text.ends_with("\r\n") || text.find('\0') != std::string_view::npos) {
        problems.push_back(file.label + " is torn: " + std::to_string(file.bytes->size()) +
                           " bytes that are not whole lines ending in CR LF");
        return std::nullopt;
    }
    std::vector<std::u16string> lines = storage::decodeListLines(text).toStrings();
    for (const std::u16string& line : lines) {
        if (list::entryKind(line) != list::EntryKind::Neither) continue;
        problems.push_back(file.label + " holds a line with no status tag: " + sys::utf16ToUtf8(line));
        return std::nullopt;
    }
    return lines;
}

std::optional<std::vector<std::u16string>> readListFile(const DataFile& file, std::vector<std::string>& problems) {
    const auto content = storage::decodeListFile(*file.bytes);
    if (!content) {
        problems.push_back(file.label + " is torn: " + std::to_string(file.bytes->size()) +
                           " bytes, no more than its width");
        return std::nullopt;
    }
    return readLines(file, content->text, problems);
}

// A folder's `.hidden` list for the desktop, and the temporary files that
// replaces of it leave when they are cut short (an earlier version's
// ".hidden.*", ours "..hidden.deduvuvu-*"), are the program's own and hidden
// on purpose.
bool isDesktopList(const fs::path& item) {
    const std::string name = item.filename().string();
    return name == ".hidden" || name.starts_with(".hidden.") || name.starts_with("..hidden.");
}

std::string hex(sys::AttributeWord word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(word));
    return text;
}

}  // namespace

std::vector<std::string> checkWorkFolder(sys::FileSystem& files, const std::string& workFolder, Naming naming) {
    std::vector<std::string> problems;
    const fs::path dataFolder = fs::path(workFolder) / sys::utf16ToUtf8(app::kDataFolderName);
    const DataFile list = readDataFile(dataFolder, app::kListFileName, "the list file");
    const DataFile record = readDataFile(dataFolder, app::kRecoveryFileName, "the record");
    const DataFile password = readDataFile(dataFolder, app::kPasswordFileName, "the password file");

    // The first login writes the password file before anything else is.
    if ((list.bytes || record.bytes) && !password.bytes)
        problems.push_back("the password file is gone while the list file or the record is there");

    std::set<std::string> named;
    const auto addNames = [&](const std::vector<std::u16string>& lines) {
        for (const std::u16string& line : lines) named.insert(sys::utf16ToUtf8(list::entryPathView(line)));
    };
    if (list.bytes) {
        if (const auto lines = readListFile(list, problems)) addNames(*lines);
    }
    if (record.bytes) {
        if (const auto lines = readLines(record, *record.bytes, problems); lines && naming == Naming::ListOrRecord) {
            addNames(*lines);
        }
    }

    const std::string namers = naming == Naming::ListOrRecord ? "the list file or the record" : "the list file";
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(workFolder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path() == dataFolder) {
            it.disable_recursion_pending();  // the program's own folder is hidden, and no target
            continue;
        }
        if (isDesktopList(it->path())) continue;
        const std::string path = it->path().string();
        const sys::ItemStatus item = files.status(sys::utf8ToUtf16(path));
        if (!item.isPresent() || !targets::isHiddenWord(item.word) || named.contains(path)) continue;
        problems.push_back("hidden (" + hex(item.word) + ") and on no line of " + namers + ": " + path);
    }
    if (error) problems.push_back("cannot read the folder " + workFolder + ": " + error.message());
    return problems;
}

}  // namespace power_cuts
