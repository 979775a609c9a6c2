#pragma once
#include <string>

namespace app {

// Values an installation fixes when it is built.
struct Settings {
    std::string scrambleKey;      // 100 decimal digits: the legacy password scrambler's key
    std::u16string siteUrl;       // the program's web site
    unsigned passwordIterations;  // PBKDF2 rounds for new password files
};

// The values this build was configured with.
const Settings& buildSettings();

}  // namespace app
