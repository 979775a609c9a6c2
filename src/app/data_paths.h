#pragma once
#include <string>

#include "sys/path.h"

namespace app {

inline const std::u16string kDataFolderName = u"Vevuzo rovi";
inline const std::u16string kPasswordFileName = u"Password KZ.ini";
inline const std::u16string kListFileName = u"Vevuzo rovi KZ.ini";
// The hides not yet saved, written down before each one happens.
inline const std::u16string kRecoveryFileName = u"Recovery KZ.ini";
// Held locked by the one program that works in the folder.
inline const std::u16string kLockFileName = u"Lock KZ.ini";

inline std::u16string dataFolderPath(const std::u16string& workDir) {
    return workDir + sys::kPathSeparator + kDataFolderName;
}

inline std::u16string dataFilePath(const std::u16string& workDir, const std::u16string& fileName) {
    return dataFolderPath(workDir) + sys::kPathSeparator + fileName;
}

}  // namespace app
