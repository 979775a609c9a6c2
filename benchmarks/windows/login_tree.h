#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace bench_windows {

// A temporary folder with N hidden folders (a thousand to a sub-folder), a
// list file naming each of them as hidden, and a password file: what a
// long-used installation looks like at its login. Removed when it goes.
class LoginTree {
public:
    static constexpr char16_t kPassword[] = u"secret";

    explicit LoginTree(std::size_t folders);

    // The working folder the program starts in; the data folder lies inside.
    std::u16string workDir() const { return root_.u16(); }
    // The targets as the program hands them to the system ("\\?\" form).
    const std::vector<std::wstring>& targets() const { return targets_; }

private:
    support::TempFolder root_;
    std::vector<std::wstring> targets_;
};

}  // namespace bench_windows
