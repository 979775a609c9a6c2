#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the system's tables of mount points: /etc/fstab, the kernel's
// /proc/self/mountinfo and the names of systemd's mount and automount
// units. Each mount point comes out as an absolute path without a trailing
// separator ("/" for the root), its escapes undone.
namespace sys::posix {

// The mount points /etc/fstab names: the second field of each entry, with
// `\040` and the other octal escapes undone. Comments, swap entries and
// fields that are no absolute path ("none") name none.
std::vector<std::string> fstabMountPoints(std::string_view text);

// The mount points of /proc/self/mountinfo that hold a mounted volume now:
// the fifth field of each line, escapes undone. An autofs mount is left
// out: it stands where a volume is mounted on demand and says nothing of
// whether one is.
std::vector<std::string> mountedPoints(std::string_view text);

// The folder a systemd mount or automount unit mounts on, from the unit's
// name as `systemd-escape --path` writes it: `mnt-usb.mount` is /mnt/usb,
// `media-my\x2dstick.automount` /media/my-stick, `-.mount` the root.
// Nothing for any other name: another unit type, a template (`x@.mount`),
// or a name whose escapes make no path.
std::optional<std::string> unitMountPoint(std::string_view unitName);

}  // namespace sys::posix
