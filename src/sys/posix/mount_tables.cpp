/*
 * Turns table text that the caller has already read into lists of absolute mount points, and a
 * systemd unit name into a single one. Both table readers take the same path: text into lines,
 * lines into fields, then the path field has its escapes undone and is normalised. A line that
 * gives no mount point is skipped and the rest go on. Unit names have hex escapes instead, and a
 * path not in its simplest form is refused, not repaired.
 */
#include "sys/posix/mount_tables.h"

namespace sys::posix {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The line's fields, split at spaces and tabs.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    // Views into the caller's text: they must not outlive it.
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at])) ++at;
        const std::size_t start = at;
        while (at < line.size() && !isBlank(line[at])) ++at;
        // Blanks at the line's end leave at equal to start. No empty field is ever stored, so
        // callers may take front() of one.
        if (at > start) fields.push_back(line.substr(start, at - start));
    }
    return fields;
}

template <typename EachLine>
void forEachLine(std::string_view text, const EachLine& eachLine) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        eachLine(line);
        // Needed before the next step: npos + 1 wraps to 0, and the last line would be handed out
        // forever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// `\NNN`, three octal digits, is the byte they name, as fstab and the
// kernel write a space (`\040`), a tab, a line feed or a backslash.
std::string withOctalEscapesUndone(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A first digit above 3 would not fit a byte (\400 is 256), so such text is copied as it
        // stands, as is an escape cut short by the field's end.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] <= '3' && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            // For \040 this is 0 | 4 << 3 | 0 = 32, a space.
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            // The decoded byte is not looked at again: \134040 gives a backslash followed by the
            // plain digits 040.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// An absolute path with single separators and none at its end; nothing for
// a relative one or one with a NUL.
std::optional<std::string> asMountPoint(const std::string& path) {
    // A NUL can arrive here from the escape \000, so the check has to follow the decoding.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return std::nullopt;
    std::string point;
    point.reserve(path.size());
    // //mnt///usb/ becomes /mnt/usb, and /// stays as the single / of the root.
    for (const char c : path)
        if (c != '/' || point.empty() || point.back() != '/') point += c;
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    return point;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<std::string> fstabMountPoints(std::string_view text) {
    std::vector<std::string> points;
    forEachLine(text, [&](std::string_view line) {
        const std::vector<std::string_view> fields = fieldsOf(line);
        // The count is tested first because a blank line has no fields[0].
        if (fields.size() < 2 || fields[0].front() == '#') return;
        if (fields.size() > 2 && fields[2] == "swap") return;
        if (std::optional<std::string> point = asMountPoint(withOctalEscapesUndone(fields[1])))
            points.push_back(std::move(*point));
    });
    return points;
}

std::vector<std::string> mountedPoints(std::string_view text) {
    std::vector<std::string> points;
    forEachLine(text, [&](std::string_view line) {
        // ID, parent ID, major:minor, root, mount point, options, optional
        // fields, "-", file system type, source, super options.
        const std::vector<std::string_view> fields = fieldsOf(line);
        // Six fixed fields take indexes 0 to 5, so the search starts after them. In "40 25 8:17 /
        // /mnt/usb rw shared:5 - ext4 /dev/sdb1 rw" the separator is at 7 and the type at 8.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") ++separator;
        // Passing this test means at least eight fields, which also makes fields[4] below valid.
        if (separator + 1 >= fields.size() || fields[separator + 1] == "autofs") return;
        if (std::optional<std::string> point = asMountPoint(withOctalEscapesUndone(fields[4])))
            points.push_back(std::move(*point));
    });
    return points;
}

std::optional<std::string> unitMountPoint(std::string_view unitName) {
    std::string_view name = unitName;
    if (name.ends_with(".mount"))
        name.remove_suffix(6);
    else if (name.ends_with(".automount"))
        name.remove_suffix(10);
    else
        return std::nullopt;
    // The root needs its own case: the loop would turn "-" into "//", which the check at the end
    // refuses.
    if (name == "-") return "/";
    if (name.empty() || name.find('@') != std::string_view::npos) return std::nullopt;
    std::string path = "/";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '-') {
            path += '/';
        } else if (c == '\\') {
            if (i + 3 >= name.size() || name[i + 1] != 'x') return std::nullopt;
            const int high = hexValue(name[i + 2]);
            const int low = hexValue(name[i + 3]);
            if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
            // For \x2d this is 2 << 4 | 13 = 45, a hyphen that belongs to the name and separates
            // nothing.
            path += static_cast<char>((high << 4) | low);
            i += 3;
        } else {
            path += c;
        }
    }
    // systemd names a path only in its simplest form: no empty, "." or ".."
    // names, no separator at the end.
    std::size_t start = 1;
    // The bound includes path.size() so that a separator at the end shows up as an empty
    // component: "mnt-" gives /mnt/ and is refused. Dots written as \x2e are caught too, since the
    // path is already decoded.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view component(path.data() + start, end - start);
        if (component.empty() || component == "." || component == "..") return std::nullopt;
        start = end + 1;
    }
    return path;
}

}  // namespace sys::posix
