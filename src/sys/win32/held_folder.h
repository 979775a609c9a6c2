#pragma once
#include <memory>
#include <string>

#include "sys/file_system.h"
#include "sys/win32/file_handle.h"
#include "sys/win32/folder_routes.h"

namespace sys::win32 {

// The data folder, open without FILE_SHARE_DELETE for as long as this lives:
// meanwhile nobody can rename or remove it, so its path keeps naming it.
// One reached through a link also keeps its route (see FolderRoutes).
class HeldFolder : public OwnFolder {
public:
    explicit HeldFolder(UniqueFileHandle folder) : folder_(std::move(folder)) {}
    HeldFolder(UniqueFileHandle folder, std::shared_ptr<FolderRoutes> routes, std::wstring from, std::wstring reached)
        : folder_(std::move(folder)), routes_(std::move(routes)) {
        routes_->add(this, std::move(from), std::move(reached));
    }
    ~HeldFolder() override {
        if (routes_) routes_->remove(this);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

private:
    UniqueFileHandle folder_;
    std::shared_ptr<FolderRoutes> routes_;
};

}  // namespace sys::win32
