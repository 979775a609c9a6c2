#pragma once
#include <string>

#include "sys/attributes.h"

namespace sys {

// Every file operation the program performs. Paths are UTF-16, in the
// platform's own form. Operations whose failure the program reports throw
// SystemError; the others answer with a result the caller may ignore.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // kInvalidAttributes when the path cannot be read.
    virtual AttributeWord attributes(const std::u16string& path) = 0;
    // Replaces the whole word; false when the write failed.
    virtual bool setAttributes(const std::u16string& path, AttributeWord word) = 0;
    // The word a pass read for an item and left as it was. A platform that
    // keeps a second record of what is hidden (the Linux desktop's `.hidden`
    // lists) brings it in step here, as setAttributes does for every word it
    // writes. Never fails, reports nothing; where the word is the only
    // record, there is nothing to do.
    virtual void noteAttributes(const std::u16string& path, AttributeWord word) {
        (void)path;
        (void)word;
    }

    // Hidden and system items count like any other.
    virtual bool directoryExists(const std::u16string& path) = 0;
    virtual bool fileExists(const std::u16string& path) = 0;

    // Throws SystemError when the folder cannot be created.
    virtual void createDirectory(const std::u16string& path) = 0;
    virtual bool deleteFile(const std::u16string& path) = 0;

    // The whole content; throws SystemError when it cannot be opened or read.
    virtual std::string readFile(const std::u16string& path) = 0;
    // Replaces the file atomically (temporary file, flush, rename). Throws
    // SystemError, the old file left whole, when any step or write falls short.
    virtual void replaceFile(const std::u16string& path, const std::string& bytes) = 0;

    // Without a trailing separator, except where the path is a root.
    virtual std::u16string currentDirectory() = 0;
    virtual std::u16string executablePath() = 0;
};

}  // namespace sys
