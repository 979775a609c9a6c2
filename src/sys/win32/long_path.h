#pragma once
#include <string>
#include <string_view>

namespace sys::win32 {

// The form of a path that names exactly the item the user picked, at any
// length: made absolute (against the current folder), separators and "." and
// ".." resolved by the text alone, then given the "\\?\" prefix ("\\?\UNC\"
// for a network path). With the prefix the system takes each name as it is:
// a name that ends in a dot or a space, or that is a device name (CON, NUL,
// COM1...), names that item, not another or a device, and MAX_PATH does not
// apply. A path that has the prefix already, or names a device ("\\.\"), is
// left as it is.
std::wstring systemPath(std::u16string_view path);
// The same, written into a buffer the caller keeps: a path on a drive that
// has nothing to resolve (no "." or "..", no "/", no repeated or trailing
// separator), as a list's paths are, takes no allocation once the buffer is
// large enough. Calls from many threads at once then meet on no heap lock.
void systemPathInto(std::u16string_view path, std::wstring& into);

// Whether a path given to the shell (which passes it through Win32's clean-up
// and cannot take the prefix) still names the same item: not when one of its
// names ends in a dot or a space, is a device name, or the path is too long.
bool shellNamesExactly(const std::u16string& path);

}  // namespace sys::win32
