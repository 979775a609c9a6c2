#pragma once
#include "app/settings.h"
#include "sys/crypto.h"
#include "sys/file_system.h"
#include "ui/desktop.h"

namespace app {

// The ports the program reaches the outside world through.
struct Services {
    sys::FileSystem& files;
    sys::Crypto& crypto;
    ui::Desktop& desktop;
    const Settings& settings;
};

}  // namespace app
