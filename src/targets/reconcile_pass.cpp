#include "targets/reconcile_pass.h"

#include <functional>
#include <unordered_map>

#include "sys/bounded_workers.h"
#include "targets/target_attributes.h"

namespace targets {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// One case for the letters a path on a case-blind volume may differ in.
char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<char16_t>(c + 0x20);  // Latin-1 capitals
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);                 // А..Я
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);                 // Ѐ..Џ, Ё among them
    if (c == u'\\') return u'/';
    return c;
}

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// The lines of each item, in order: each item's first line, and for every
// line the item's next one. A hash collision only puts two items in one
// chain, which costs concurrency, never correctness.
struct ItemChains {
    std::vector<std::size_t> firstLines;
    std::vector<std::size_t> nextLine;
};

ItemChains chainsByItem(const std::vector<const std::u16string*>& paths) {
    ItemChains chains{{}, std::vector<std::size_t>(paths.size(), kNoLine)};
    chains.firstLines.reserve(paths.size());
    std::unordered_map<std::uint64_t, std::size_t> lastLineOfKey;
    lastLineOfKey.reserve(paths.size());
    for (std::size_t line = 0; line < paths.size(); ++line) {
        const auto [found, added] = lastLineOfKey.try_emplace(sameTargetKey(*paths[line]), line);
        if (added) {
            chains.firstLines.push_back(line);
        } else {
            chains.nextLine[found->second] = line;
            found->second = line;
        }
    }
    return chains;
}

// Runs perLine for every index, one item's lines in order on one thread, the
// items side by side, callsInFlight of them at most.
void runPerItem(const std::vector<const std::u16string*>& paths, std::size_t callsInFlight,
                const std::function<void(std::size_t)>& perLine) {
    const ItemChains chains = chainsByItem(paths);
    sys::runBounded(chains.firstLines.size(), callsInFlight, [&](std::size_t chain) {
        for (std::size_t line = chains.firstLines[chain]; line != kNoLine; line = chains.nextLine[line]) perLine(line);
    });
}

}  // namespace

std::uint64_t sameTargetKey(std::u16string_view path) {
    std::size_t end = path.size();
    while (end > 1 && (path[end - 1] == u'/' || path[end - 1] == u'\\')) --end;
    std::uint64_t hash = kFnvOffset;
    for (std::size_t i = 0; i < end; ++i) {
        const char16_t c = foldCase(path[i]);
        hash = (hash ^ (c & 0xFFu)) * kFnvPrime;
        hash = (hash ^ (c >> 8)) * kFnvPrime;
    }
    return hash;
}

std::vector<LineOutcome> reconcileTargets(sys::FileSystem& files, const std::vector<RecordedEntry>& entries,
                                          std::size_t callsInFlight) {
    std::vector<const std::u16string*> paths;
    paths.reserve(entries.size());
    for (const RecordedEntry& entry : entries) paths.push_back(&entry.path);
    std::vector<LineOutcome> outcomes(entries.size(), LineOutcome::Keep);
    runPerItem(paths, callsInFlight, [&](std::size_t line) { outcomes[line] = reconcileTarget(files, entries[line]); });
    return outcomes;
}

void showHiddenTargets(sys::FileSystem& files, const std::vector<std::u16string>& paths, std::size_t callsInFlight) {
    std::vector<const std::u16string*> pointers;
    pointers.reserve(paths.size());
    for (const std::u16string& path : paths) pointers.push_back(&path);
    runPerItem(pointers, callsInFlight, [&](std::size_t line) {
        if (isTargetHidden(files, paths[line])) files.setAttributes(paths[line], kShowWord);
    });
}

}  // namespace targets
