// A volume mounted at a folder that stays when the volume leaves, as a
// stick's mount point named in /etc/fstab: "unmount P" moves what P holds
// aside and has the program's file system report P as the mount point of a
// volume that is not there; "mount P" brings both back.
#include <filesystem>
#include <system_error>

#include "scenario/player.h"
#include "scenario/step_failure.h"
#include "support/host.h"

namespace scenario {

namespace fs = std::filesystem;

void Player::unmountStep(const Step& step) {
    const std::string point = pathText(step.args[1]);
    const fs::path folder = support::diskPath(point);
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        failStep("expected a folder to unmount at " + quote(point) + ", found none");
    if (awayVolumes_.contains(point)) failStep(quote(point) + " is unmounted already");
    // Beside $ROOT, on its volume, so that the contents move by renames
    // with their attributes, and go with the player.
    if (!awayStore_)
        awayStore_ = std::make_unique<support::TempFolder>(support::diskPath(variables_.root).parent_path());
    const fs::path kept = awayStore_->path() / std::to_string(awayMoves_++);
    fs::create_directory(kept);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        fs::rename(entry.path(), kept / entry.path().filename(), error);
        if (error) failStep("cannot move " + quote(entry.path().string()) + " aside: " + error.message());
    }
    awayVolumes_[point] = kept;
    files_.takeVolumeAway(widePath(step.args[1]));
}

void Player::mountStep(const Step& step) {
    const std::string point = pathText(step.args[1]);
    const auto away = awayVolumes_.find(point);
    if (away == awayVolumes_.end()) failStep("no volume was unmounted at " + quote(point));
    const fs::path folder = support::diskPath(point);
    std::error_code error;
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(away->second)) {
        fs::rename(entry.path(), folder / entry.path().filename(), error);
        if (error) failStep("cannot bring " + quote(entry.path().string()) + " back: " + error.message());
    }
    awayVolumes_.erase(away);
    files_.bringVolumeBack(widePath(step.args[1]));
}

}  // namespace scenario
