#pragma once
#include <string>
#include <vector>

#include "sys/file_system.h"

// What must hold of a work folder on a volume that a power cut left: the
// program's data files read as it writes them, and no item of the folder is
// hidden without a line that names it.
namespace power_cuts {

enum class Naming {
    ListOrRecord,  // as the cut left it: the record still names hides not yet saved
    ListOnly,      // after a login and a save, every hide is on a line of the list file
};

// The problems found in the work folder (the folder the program ran in,
// holding its data folder), one sentence each; none when all holds. Items
// are judged by the words the file system reads for them.
std::vector<std::string> checkWorkFolder(sys::FileSystem& files, const std::string& workFolder, Naming naming);

}  // namespace power_cuts
