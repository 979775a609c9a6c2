#include "targets/reconcile_pass.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

#include "sys/bounded_workers.h"
#include "sys/cp1251.h"
#include "targets/lines_to_identify.h"
#include "targets/target_attributes.h"

namespace targets {
namespace {

constexpr std::uint64_t kKeySeed = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kKeyMultiplier = 0xBF58476D1CE4E5B9ull;

// One case for the letters a path on a case-blind volume may differ in.
char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<char16_t>(c + 0x20);  // Latin-1 capitals
    if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 0x20);                 // А..Я
    if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);                 // Ѐ..Џ, Ё among them
    if (c == u'\\') return u'/';
    return c;
}

// Four UTF-16 units in one word, the first lowest.
constexpr std::uint64_t kNotAsciiUnits = 0xFF80FF80FF80FF80ull;
constexpr std::uint64_t kEachUnit = 0x0001000100010001ull;

// foldCase of four ASCII units at once: most paths are ASCII, and the key is
// taken for every line of a pass. Each unit is below 0x80, so no sum below
// carries into the next unit.
constexpr std::uint64_t foldedAscii(std::uint64_t units) {
    const std::uint64_t fromA = units + 0x3F * kEachUnit;                                 // 0x80 set from 'A' on
    const std::uint64_t pastZ = units + 0x25 * kEachUnit;                                 // 0x80 set past 'Z'
    units |= ((fromA & ~pastZ) & 0x80 * kEachUnit) >> 2;                                  // + 0x20 for a capital
    const std::uint64_t notBackslash = (units ^ u'\\' * kEachUnit) + 0x7FFF * kEachUnit;  // 0x8000 set unless '\\'
    return units ^ ((~notBackslash & 0x8000 * kEachUnit) >> 15) * (u'\\' ^ u'/');
}

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

// Lines joined into sets, each set one item as far as the pass can tell.
class LineSets {
public:
    explicit LineSets(std::size_t lines) : parent_(lines) {
        for (std::size_t line = 0; line < lines; ++line) parent_[line] = line;
    }
    std::size_t setOf(std::size_t line) {
        while (parent_[line] != line) line = parent_[line] = parent_[parent_[line]];
        return line;
    }
    void join(std::size_t a, std::size_t b) {
        a = setOf(a);
        b = setOf(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> parent_;
};

// What the pass keeps of a line's first status read and spelling: all that a
// line's action and the grouping use, not the reason of a read that cannot
// tell, which no action shows. Left uninitialised until its line is read, so
// that the reader threads, not the caller, first touch its memory.
struct FirstRead {
    std::uint64_t key;  // sameTargetKey of the line's path
    // The item's identity, folded into one number; where the read told none,
    // its word and fingerprint folded so instead, which every spelling of the
    // item reads alike (see linesToIdentify).
    std::uint64_t identity;
    sys::AttributeWord word;
    sys::Presence presence;
    bool identified;
    bool settled;  // its line's action, on this read, touches no disk

    void keep(const sys::ItemStatus& status) {
        presence = status.presence;
        word = status.word;
        identified = status.identity.known;
        identity = identified ? fold(status.identity) : status.fingerprint * 0x9E3779B97F4A7C15ull ^ word;
    }
    void takeIdentity(const sys::ItemIdentity& asked) {
        if (!asked.known) return;
        identified = true;
        identity = fold(asked);
    }
    bool identityUntold() const { return presence == sys::Presence::Present && !identified; }
    sys::ItemStatus status() const { return {presence, word, {}, {}, 0}; }

    static std::uint64_t fold(const sys::ItemIdentity& identity) {
        return identity.index * 0x9E3779B97F4A7C15ull ^ identity.volume;
    }
};
static_assert(std::is_trivially_default_constructible_v<FirstRead>);

// The lines of each item, in order: each item's first line, and for every
// line the item's next one; or, as on most lists, every line an item of its
// own. Folding an identity, like a key's hash, may put two items in one
// chain, which costs concurrency, never correctness.
struct ItemChains {
    bool everyLineAlone = true;
    std::vector<std::size_t> firstLines;
    std::vector<std::size_t> nextLine;
};

using LineNumbers = std::vector<std::pair<std::uint64_t, std::size_t>>;

// Whether any two lines share a value: an open-addressing table of twice the
// lines, which on a long list of distinct values costs a fraction of a sort.
template <typename ValueOf>
bool anyShared(std::size_t count, const ValueOf& valueOf) {
    std::size_t bits = 4;
    while ((std::size_t{1} << bits) < 2 * count) ++bits;
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    std::vector<std::uint64_t> values(mask + 1);
    std::vector<char> used(mask + 1, 0);
    for (std::size_t line = 0; line < count; ++line) {
        std::uint64_t value = 0;
        if (!valueOf(line, value)) continue;
        for (std::size_t slot = (value * 0x9E3779B97F4A7C15ull) >> (64 - bits);; slot = (slot + 1) & mask) {
            if (!used[slot]) {
                used[slot] = 1;
                values[slot] = value;
                break;
            }
            if (values[slot] == value) return true;
        }
    }
    return false;
}

// Lines are one item when their spellings may name one item (sameTargetKey)
// or when the system reported one identity for both: `./`, `..`, links and
// short names reach an item by paths that share no key. Equal keys and equal
// identities are found side by side after a sort, which on a long list is
// several times faster than hashing each line into a map.
ItemChains chainsByItem(const FirstRead* read, std::size_t count) {
    ItemChains chains;
    // Most lists name each item once: then no chain is built, nor any sort made.
    bool shared[2] = {false, false};
    sys::runBounded(2, 2, [&](std::size_t table) {
        shared[table] = table == 0 ? anyShared(count,
                                               [&](std::size_t line, std::uint64_t& value) {
                                                   value = read[line].key;
                                                   return true;
                                               })
                                   : anyShared(count, [&](std::size_t line, std::uint64_t& value) {
                                         value = read[line].identity;
                                         return read[line].identified;
                                     });
    });
    if (!shared[0] && !shared[1]) return chains;

    LineNumbers byKey;
    LineNumbers byIdentity;
    // The two sorts are independent: each on a core of its own.
    sys::runBounded(2, 2, [&](std::size_t sort) {
        LineNumbers& sorted = sort == 0 ? byKey : byIdentity;
        sorted.reserve(count);
        for (std::size_t line = 0; line < count; ++line) {
            if (sort == 0)
                sorted.emplace_back(read[line].key, line);
            else if (read[line].identified)
                sorted.emplace_back(read[line].identity, line);
        }
        std::sort(sorted.begin(), sorted.end());
    });

    LineSets sets(count);
    for (const LineNumbers* sorted : {&byKey, &byIdentity})
        for (std::size_t i = 1; i < sorted->size(); ++i)
            if ((*sorted)[i].first == (*sorted)[i - 1].first) sets.join((*sorted)[i - 1].second, (*sorted)[i].second);
    chains.everyLineAlone = false;
    chains.nextLine.assign(count, kNoLine);
    std::vector<std::size_t> lastLineOfSet(count, kNoLine);
    for (std::size_t line = 0; line < count; ++line) {
        std::size_t& last = lastLineOfSet[sets.setOf(line)];
        if (last == kNoLine)
            chains.firstLines.push_back(line);
        else
            chains.nextLine[last] = line;
        last = line;
    }
    return chains;
}

using PathOfLine = std::function<std::u16string_view(std::size_t line)>;
// The line's read, its word noted as a first read (readAndNoteTarget).
using ReadLine = std::function<sys::ItemStatus(std::size_t line)>;
// Whether the line's first read calls for a write.
using WritesDue = std::function<bool(std::size_t line, const sys::ItemStatus& target)>;
// alone: no other line may name the line's item.
using ActOnLine = std::function<void(std::size_t line, const sys::ItemStatus& target, bool alone)>;
// Whether the line's action on this read of its target touches no disk:
// nothing to write, only what was read to note, which the read noted.
using SettledAtRead = std::function<bool(std::size_t line, const sys::ItemStatus& target)>;
// Runs on the lines of one item, in order, before they are acted on.
using BeforeItem = std::function<void(const std::vector<std::size_t>& lines)>;

// Where the first reads told no identity, asks for the identities that keep
// the lines of one item in order (linesToIdentify), side by side.
void identifyWhereDue(FirstRead* read, std::size_t lines, std::size_t callsInFlight, const PathOfLine& pathOf,
                      const WritesDue& writesDue, sys::FileSystem& files) {
    const std::vector<std::size_t> due = linesToIdentify(lines, [&](std::size_t line) {
        const bool untold = read[line].identityUntold();
        return UntoldIdentity{untold, read[line].identity, untold && writesDue(line, read[line].status())};
    });
    sys::runBounded(due.size(), callsInFlight,
                    [&](std::size_t i) { read[due[i]].takeIdentity(files.identityOf(pathOf(due[i]))); });
}

// Reads every line's target side by side, then acts on the lines: one
// item's lines in order on one thread, each reading its target again after
// the one before it may have written, the items side by side. Nothing but
// the lines' own writes changes a word during a pass, so a read made before
// any write is still true for the first line of each item (unless
// beforeItem, given for an item of several lines, wrote to it). A line
// alone on its item that its read settles is done with the read, which
// noted its word: on most lists that is every line, and no round acts.
void runPerItem(sys::FileSystem& files, std::size_t lines, std::size_t callsInFlight, const PathOfLine& pathOf,
                const ReadLine& readLine, const SettledAtRead& settledAtRead, const WritesDue& writesDue,
                const ActOnLine& actOnLine, const BeforeItem& beforeItem = {}) {
    const std::unique_ptr<FirstRead[]> read(new FirstRead[lines]);
    // Set once, then only read, so that the threads do not contend for it.
    std::atomic<bool> identitiesUntold{false};
    sys::runBounded(lines, callsInFlight, [&](std::size_t line) {
        const sys::ItemStatus target = readLine(line);
        read[line].keep(target);
        read[line].settled = settledAtRead(line, target);
        read[line].key = sameTargetKey(pathOf(line));  // while other threads wait on the disk
        if (read[line].identityUntold() && !identitiesUntold.load(std::memory_order_relaxed))
            identitiesUntold.store(true, std::memory_order_relaxed);
    });
    if (identitiesUntold.load()) identifyWhereDue(read.get(), lines, callsInFlight, pathOf, writesDue, files);
    const ItemChains chains = chainsByItem(read.get(), lines);
    if (chains.everyLineAlone) {
        std::vector<std::size_t> touching;
        for (std::size_t line = 0; line < lines; ++line)
            if (!read[line].settled) touching.push_back(line);
        sys::runBounded(touching.size(), callsInFlight,
                        [&](std::size_t i) { actOnLine(touching[i], read[touching[i]].status(), true); });
        return;
    }
    // An item of several lines may write for any of them.
    sys::runBounded(chains.firstLines.size(), callsInFlight, [&](std::size_t chain) {
        const std::size_t first = chains.firstLines[chain];
        if (chains.nextLine[first] == kNoLine) {
            if (!read[first].settled) actOnLine(first, read[first].status(), true);
            return;
        }
        if (beforeItem) {
            std::vector<std::size_t> itemLines;
            for (std::size_t line = first; line != kNoLine; line = chains.nextLine[line]) itemLines.push_back(line);
            beforeItem(itemLines);
        }
        actOnLine(first, beforeItem ? readLine(first) : read[first].status(), false);
        for (std::size_t line = chains.nextLine[first]; line != kNoLine; line = chains.nextLine[line])
            actOnLine(line, readLine(line), false);
    });
}

}  // namespace

std::uint64_t sameTargetKey(std::u16string_view path) {
    std::size_t end = path.size();
    while (end > 1 && (path[end - 1] == u'/' || path[end - 1] == u'\\')) --end;
    // Four folded units a step, each step one multiply: the key is taken for
    // every line while the disk is read, and a long list's paths are long.
    std::uint64_t hash = kKeySeed ^ end;
    std::size_t i = 0;
    const auto mix = [&](std::uint64_t units) {
        hash = (hash ^ units) * kKeyMultiplier;
        hash ^= hash >> 29;
    };
    for (; i + 4 <= end; i += 4) {
        std::uint64_t units = 0;
        if constexpr (std::endian::native == std::endian::little) std::memcpy(&units, path.data() + i, sizeof units);
        if (std::endian::native == std::endian::little && (units & kNotAsciiUnits) == 0)
            mix(foldedAscii(units));
        else
            mix(std::uint64_t{foldCase(path[i])} | std::uint64_t{foldCase(path[i + 1])} << 16 |
                std::uint64_t{foldCase(path[i + 2])} << 32 | std::uint64_t{foldCase(path[i + 3])} << 48);
    }
    std::uint64_t tail = 0;
    for (std::size_t shift = 0; i < end; ++i, shift += 16) tail |= std::uint64_t{foldCase(path[i])} << shift;
    mix(tail);
    return hash;
}

std::vector<RecordedEntry> readRecordedEntries(const sys::LineStore& lines, bool asListFileBytes,
                                               std::deque<std::u16string>& converted) {
    std::vector<RecordedEntry> entries(lines.size());
    std::vector<char> toConvert(asListFileBytes ? lines.size() : 0, 0);
    // Enough lines to each thread that starting it is worth it.
    constexpr std::size_t kLinesPerThread = 2048;
    const std::size_t threads = std::clamp<std::size_t>(lines.size() / kLinesPerThread, 1, kPassCallsInFlight);
    sys::runBounded(lines.size(), threads, [&](std::size_t line) {
        // Only a line with a character the code page lacks reads otherwise as the file's bytes.
        if (asListFileBytes && !sys::cp1251::roundTrips(lines[line]))
            toConvert[line] = 1;
        else
            entries[line] = readRecordedEntry(lines[line]);
    });
    for (std::size_t line = 0; line < toConvert.size(); ++line)
        if (toConvert[line]) entries[line] = readRecordedEntryCp1251(lines[line], converted);
    return entries;
}

std::vector<LineOutcome> reconcileTargets(sys::FileSystem& files, const std::vector<RecordedEntry>& entries,
                                          std::size_t callsInFlight) {
    std::vector<LineOutcome> outcomes(entries.size(), LineOutcome::Keep);
    const std::unique_ptr<sys::Batch> batch = files.startBatch();
    runPerItem(
        files, entries.size(), callsInFlight, [&](std::size_t line) { return entries[line].path; },
        [&](std::size_t line) { return readAndNoteTarget(files, entries[line]); },
        [&](std::size_t line, const sys::ItemStatus& target) {
            return decideLine(entries[line], target, PassVariant::Login) == LineAction::Keep;
        },
        [&](std::size_t line, const sys::ItemStatus& target) {
            return writesAWord(decideLine(entries[line], target, PassVariant::Login));
        },
        [&](std::size_t line, const sys::ItemStatus& target, bool) {
            outcomes[line] = reconcileReadTarget(files, entries[line], target);
        });
    return outcomes;
}

UndoPass undoTargets(sys::FileSystem& files, const std::vector<RecordedEntry>& entries, std::size_t callsInFlight) {
    UndoPass pass;
    pass.outcomes.assign(entries.size(), LineOutcome::Keep);
    std::vector<char> shown(entries.size(), 0);
    const std::unique_ptr<sys::Batch> batch = files.startBatch();
    runPerItem(
        files, entries.size(), callsInFlight, [&](std::size_t line) { return entries[line].path; },
        [&](std::size_t line) { return readAndNoteTarget(files, entries[line], PassVariant::Undo); },
        [&](std::size_t line, const sys::ItemStatus& target) {
            return decideLine(entries[line], target, PassVariant::Undo) == LineAction::Keep;
        },
        // An item none of whose lines is due a write ends as it reads,
        // whether its lines run alone or in order: only writes need the order.
        [&](std::size_t line, const sys::ItemStatus& target) {
            return writesAWord(decideLine(entries[line], target, PassVariant::Undo));
        },
        [&](std::size_t line, const sys::ItemStatus& target, bool alone) {
            // Several lines of one item play undo as it was first made: every
            // line's target shown, then the login's pass, line after line.
            const PassVariant variant = alone ? PassVariant::Undo : PassVariant::Login;
            bool wasShown = false;
            pass.outcomes[line] = reconcileReadTarget(files, entries[line], target, variant, &wasShown);
            if (wasShown) shown[line] = 1;
        },
        [&](const std::vector<std::size_t>& itemLines) {
            for (const std::size_t line : itemLines) {
                const sys::ItemStatus target = readTarget(files, entries[line], PassVariant::Undo);
                if (target.isPresent() && isHiddenWord(target.word) &&
                    files.setAttributes(entries[line].path, kShowWord))
                    shown[line] = 1;
            }
        });
    for (std::size_t line = 0; line < entries.size(); ++line)
        if (shown[line]) pass.shownLines.push_back(line);
    return pass;
}

}  // namespace targets
