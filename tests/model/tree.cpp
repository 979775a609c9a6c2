/*
 * Maps place numbers to ids and readable names, and ids back to numbers, over one range split into
 * targets, data places and volumes.
 */
#include "tree.h"

namespace model {
namespace {

// In the order of Place from kListFile; the assert catches a wrong count, not a wrong order.
constexpr std::string_view kDataPlaceIds[] = {"list-file", "password-file", "recovery-file", "data-folder"};
static_assert(std::size(kDataPlaceIds) == kFirstVolume - kListFile);

}  // namespace

// Needs 0 <= place < kPlaces, unchecked; with ten targets, 10 gives "list-file" and 15 "stick".
std::string_view placeId(int place) {
    if (place < kTargets) return kTargetTable[place].id;
    if (place < kFirstVolume) return kDataPlaceIds[place - kListFile];
    return kVolumes[place - kFirstVolume].id;
}

std::optional<int> placeOfId(std::string_view id) {
    for (int place = 0; place < kPlaces; ++place)
        if (placeId(place) == id) return place;
    return std::nullopt;
}

std::string placeName(int place) {
    if (place < kTargets)
        return std::string(kTargetTable[place].kind == ItemKind::Folder ? "folder " : "file ") +
               std::string(placeId(place));
    if (place < kFirstVolume) {
        std::string name(placeId(place));
        for (char& c : name)
            if (c == '-') c = ' ';
        return name;
    }
    return "volume " + std::string(placeId(place));
}

}  // namespace model
