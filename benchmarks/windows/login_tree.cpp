#include "login_tree.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "access_control/password_file.h"
#include "app/data_paths.h"
#include "list/entry_line.h"
#include "storage/list_file_format.h"
#include "support/trivial_crypto.h"
#include "sys/system_ports.h"
#include "sys/win32/long_path.h"
#include "targets/target_attributes.h"

namespace bench_windows {
namespace {

constexpr std::size_t kFoldersPerGroup = 1000;
constexpr int kPixelsPerCodeUnit = 7;  // the headless measure
constexpr unsigned kPasswordIterations = 1000;

std::u16string numbered(std::u16string_view name, std::size_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(name) + std::u16string(digits.begin(), digits.end());
}

}  // namespace

LoginTree::LoginTree(std::size_t folders) {
    sys::SystemFileSystem files;
    const std::u16string targetsRoot = root_.u16(u"targets");
    files.createDirectory(targetsRoot);
    std::vector<std::u16string> lines;
    lines.reserve(folders);
    targets_.reserve(folders);
    std::size_t widest = 0;
    std::u16string group;
    for (std::size_t i = 0; i < folders; ++i) {
        if (i % kFoldersPerGroup == 0) {
            group = targetsRoot + u"\\" + numbered(u"group", i / kFoldersPerGroup);
            files.createDirectory(group);
        }
        const std::u16string path = group + u"\\" + numbered(u"folder ", i);
        files.createDirectory(path);
        if (!files.setAttributes(path, targets::kHideWord)) throw std::runtime_error("a target could not be hidden");
        targets_.push_back(sys::win32::systemPath(path));
        lines.push_back(list::buildEntryLine(path, list::EntryKind::Folder, true));
        widest = std::max(widest, lines.back().size());
    }
    const std::string text = storage::encodeListText(lines);
    const std::u16string workDir = root_.u16();
    files.createDirectory(app::dataFolderPath(workDir));
    files.replaceFile(app::dataFilePath(workDir, app::kListFileName),
                      storage::encodeListFile(static_cast<std::int32_t>(widest * kPixelsPerCodeUnit), text));
    support::TrivialCrypto crypto;
    files.replaceFile(app::dataFilePath(workDir, app::kPasswordFileName),
                      access_control::makePasswordFile(kPassword, crypto, kPasswordIterations));
}

}  // namespace bench_windows
