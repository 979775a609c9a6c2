#pragma once
#include <memory>
#include <string>

#include "sys/file_system.h"
#include "sys/win32/folder_routes.h"

namespace sys::win32 {

// What Win32FileSystem::openOwnFolder does (see FileSystem::openOwnFolder).
// A folder reached through links that the user owns is held at the folder
// they lead to, and routes records where that is.
std::unique_ptr<OwnFolder> openOwnFolder(const std::u16string& path, const std::shared_ptr<FolderRoutes>& routes);

}  // namespace sys::win32
