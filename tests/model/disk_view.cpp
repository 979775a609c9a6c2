#include "disk_view.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/data_paths.h"
#include "list/entry_line.h"
#include "scenario/bytes.h"
#include "scenario/step_failure.h"
#include "sys/path.h"
#include "sys/unicode.h"

namespace model {

namespace {

namespace fs = std::filesystem;

std::u16string volumeFolder(int volume) { return std::u16string(kVolumes[volume].folder); }

}  // namespace

std::u16string placePath(const support::TempFolder& root, int place) {
    if (place < kTargets) {
        const Target& target = kTargetTable[place];
        return root.u16(volumeFolder(target.volume) + u"/" + std::u16string(target.name));
    }
    switch (place) {
        case kListFile: return app::dataFilePath(root.u16(), app::kListFileName);
        case kPasswordFile: return app::dataFilePath(root.u16(), app::kPasswordFileName);
        case kRecoveryFile: return app::dataFilePath(root.u16(), app::kRecoveryFileName);
        case kDataFolder: return app::dataFolderPath(root.u16());
        default: return root.u16(volumeFolder(place - kFirstVolume));
    }
}

std::u16string awayPath(const support::TempFolder& root, int target) {
    return root.u16(u"away/" + sys::utf8ToUtf16(std::string(kTargetTable[target].id)));
}

std::u16string volumeAwayPath(const support::TempFolder& root, int volume) {
    return root.u16(u"away-volumes/" + volumeFolder(volume));
}

bool isHiddenWord(std::optional<sys::AttributeWord> word) {
    if (!word) return false;
    const sys::AttributeWord rest = *word & ~sys::kAttributeArchive;
    return rest == 0x06 || rest == 0x16;
}

void makeTree(const support::TempFolder& root, const std::u16string (&paths)[kPlaces]) {
    for (int volume = 0; volume < kVolumeCount; ++volume)
        fs::create_directories(support::fsPath(paths[volumePlace(volume)]));
    for (int target = 0; target < kTargets; ++target) {
        if (kTargetTable[target].kind == ItemKind::Folder)
            fs::create_directory(support::fsPath(paths[target]));
        else
            std::ofstream(support::fsPath(paths[target]), std::ios::binary) << "x";
    }
    fs::create_directories(support::fsPath(root.u16(u"away")));
    fs::create_directories(support::fsPath(root.u16(u"away-volumes")));
}

std::optional<std::string> readRaw(const std::u16string& path) {
    std::ifstream in(support::fsPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<std::u16string>> decodedLines(const std::string& bytes) {
    try {
        std::vector<std::u16string> lines;
        for (const std::string& line : scenario::decodeListFile(bytes).lines) lines.push_back(sys::utf8ToUtf16(line));
        return lines;
    } catch (const scenario::ScenarioError&) {
        return std::nullopt;
    }
}

std::vector<std::u16string> liveLines(support::HeadlessProgram& program) {
    if (!program.running() || program.form().locked()) return {};
    return program.form().entryList.lines().toStrings();
}

bool isSeparator(char16_t c) {
#ifdef _WIN32
    if (c == u'/') return true;
#endif
    return c == sys::kPathSeparator;
}

std::u16string itemPath(std::u16string path) {
    while (path.size() > 1 && isSeparator(path.back())) path.pop_back();
    return path;
}

std::u16string withSeparator(const std::u16string& path) { return path + sys::kPathSeparator; }

Paths pathsOf(const std::vector<std::u16string>& lines) {
    std::set<std::u16string> paths;
    for (const std::u16string& line : lines) paths.insert(itemPath(list::entryPath(line)));
    return paths;
}

}  // namespace model
