#pragma once
#include <string>

// The refusals of the target commands, word for word.
namespace targets {

inline const std::u16string kNoSuchFolder = u"Этой папки нет";
inline const std::u16string kNoSuchFile = u"Этого файла нет";
inline const std::u16string kNothingThere = u"Нечего нет";
// The open-folder command's own wording, with its full stop.
inline const std::u16string kNoSuchFolderToOpen = u"Этой папки нет.";

}  // namespace targets
