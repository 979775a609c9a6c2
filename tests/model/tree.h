#pragma once
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

// The small tree a run plays on: the targets the user can list, the volumes
// that hold them, and the data files. Each has an id, which the steps' text
// names it by (step_text.h): a stored run names the same item whatever is
// added here. Add new rows at the end of their table, never between: a
// target's or a place's number is its row.
namespace model {

enum class ItemKind { Folder, File };

// A volume of targets: a folder under the run's root that can go away and
// come back as it left (a stick pulled out and plugged in again).
struct Volume {
    std::string_view id;
    std::u16string_view folder;
};

inline constexpr Volume kVolumes[] = {
    {"tree", u"tree"},
    {"stick", u"stick"},
};
inline constexpr int kVolumeCount = static_cast<int>(std::size(kVolumes));

struct Target {
    std::string_view id;
    std::u16string_view name;  // in its volume's folder
    ItemKind kind;
    int volume;
    // Whether the list file can hold its path: false for a name with a
    // character Windows-1251 lacks, which every add must refuse.
    bool storable = true;
};

inline constexpr Target kTargetTable[] = {
    {"d0", u"d0", ItemKind::Folder, 0},
    {"d1", u"d1", ItemKind::Folder, 0},
    {"d2", u"d2", ItemKind::Folder, 0},
    {"f0", u"f0.txt", ItemKind::File, 0},
    {"f1", u"f1.txt", ItemKind::File, 0},
    {"f2", u"f2.txt", ItemKind::File, 0},
    {"d3", u"d3", ItemKind::Folder, 1},
    {"f3", u"f3.txt", ItemKind::File, 1},
    {"d-unstorable", u"d\u00FC", ItemKind::Folder, 0, false},    // "dü"
    {"f-unstorable", u"f\u4E2D.txt", ItemKind::File, 0, false},  // "f中.txt"
};
inline constexpr int kTargets = static_cast<int>(std::size(kTargetTable));

// Where a fault can be set: the targets, then the data files and the data
// folder, then the volumes' folders.
enum Place : int { kListFile = kTargets, kPasswordFile, kRecoveryFile, kDataFolder, kFirstVolume };
inline constexpr int kPlaces = kFirstVolume + kVolumeCount;
inline constexpr int volumePlace(int volume) { return kFirstVolume + volume; }

// The fault operations of the scenario language, in the order the steps number them.
inline constexpr std::string_view kOperationNames[] = {"setattr", "mkdir", "create", "delete",
                                                       "write",   "read",  "stat",   "rename"};
inline constexpr int kOperations = static_cast<int>(std::size(kOperationNames));

// "d0", "list-file", "tree": what the steps' text calls the place.
std::string_view placeId(int place);
std::optional<int> placeOfId(std::string_view id);

// "folder d0", "list file", "volume tree": as a person reads it.
std::string placeName(int place);

}  // namespace model
