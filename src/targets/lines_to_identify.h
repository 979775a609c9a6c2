#pragma once
// Where a status read tells no identity (on Windows it takes a handle of the
// item's own, several times the cost of the read), the lines whose
// identities a pass must still ask for, so that the lines of one item keep
// their order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace targets {

// A line's first read, as the choice below sees it.
struct UntoldIdentity {
    bool untold = false;         // present, its identity not told with the word
    std::uint64_t likeness = 0;  // its word and fingerprint folded: every spelling of one item reads alike
    bool writes = false;         // the read calls for a write
};

// The lines of every likeness that two lines or more share, one of them due a
// write. No other line needs its identity: a line due a write that no other
// line can name acts alone, and the lines of an item that nothing writes act
// on their first reads, which stay true. readOf(line) gives an UntoldIdentity.
template <typename ReadOf>
std::vector<std::size_t> linesToIdentify(std::size_t lines, const ReadOf& readOf) {
    bool anyWrite = false;
    for (std::size_t line = 0; line < lines && !anyWrite; ++line) {
        const UntoldIdentity read = readOf(line);
        anyWrite = read.untold && read.writes;
    }
    std::vector<std::size_t> due;
    if (!anyWrite) return due;

    struct Untold {
        std::uint64_t likeness;
        std::size_t line;
        bool writes;
    };
    std::vector<Untold> untold;
    for (std::size_t line = 0; line < lines; ++line) {
        const UntoldIdentity read = readOf(line);
        if (read.untold) untold.push_back({read.likeness, line, read.writes});
    }
    std::sort(untold.begin(), untold.end(), [](const Untold& a, const Untold& b) {
        return std::pair(a.likeness, a.line) < std::pair(b.likeness, b.line);
    });
    for (std::size_t first = 0, end = 0; first < untold.size(); first = end) {
        bool writes = false;
        for (end = first; end < untold.size() && untold[end].likeness == untold[first].likeness; ++end)
            writes = writes || untold[end].writes;
        if (writes && end - first > 1)
            for (std::size_t i = first; i < end; ++i) due.push_back(untold[i].line);
    }
    return due;
}

}  // namespace targets
