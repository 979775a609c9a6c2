// Disk set-up steps. They work on the real disk directly, never through the
// program's file system, so armed faults do not touch them.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "scenario/bytes.h"
#include "support/host.h"
#include "scenario/player.h"
#include "scenario/step_failure.h"
#include "support/temp_folder.h"

namespace scenario {

// Makes missing parent folders as well, and a folder that is already there is no failure.
void Player::mkdirStep(const Step& step) {
    std::filesystem::create_directories(support::diskPath(pathText(step.args[1])));
}

// Empty content also empties a file that already exists, and the parent folders are made on the
// way.
void Player::mkfileStep(const Step& step) { writeWholeFile(pathText(step.args[1]), {}); }

// Goes through platform_.files, because the standard library has no call for an attribute word.
void Player::setattrStep(const Step& step) {
    const auto word = static_cast<sys::AttributeWord>(number(step.args[2]));
    if (!platform_.files.setAttributes(widePath(step.args[1]), word))
        failStep("cannot set the attributes of " + quote(pathText(step.args[1])));
}

void Player::rmStep(const Step& step) {
    const std::string target = pathText(step.args[1]);
    std::error_code error;
    // Without this check a mistyped path could pass unnoticed. The link itself is examined, so a
    // dangling symbolic link can still be removed.
    if (!std::filesystem::exists(std::filesystem::symlink_status(support::diskPath(target), error)))
        failStep("expected something to remove at " + quote(target) + ", found nothing");
    support::removeTree(target);
}

void Player::writefileStep(const Step& step) {
    std::string hex;
    // Joins the hex arguments as expectFilehex does, so a byte may be split between two of them;
    // none at all writes an empty file.
    for (std::size_t i = 2; i < step.args.size(); ++i) hex += step.args[i];
    writeWholeFile(pathText(step.args[1]), bytesFromHex(hex));
}

void Player::writelistStep(const Step& step) {
    writeWholeFile(pathText(step.args[1]), encodeListFile(number(step.args[2]), expandedBlock(step)));
}

void Player::mkfifoStep(const Step& step) {
    const std::string path = pathText(step.args[1]);
#ifdef _WIN32
    failStep("cannot make a FIFO at " + quote(path) +
             ": Windows has none (the scenario should say \"requires linux\")");
#else
    // mkfifo makes only the last part of the path, so the folders above it have to exist first.
    std::filesystem::create_directories(support::diskPath(path).parent_path());
    // The mode gives read and write to the owner alone. A path that already exists makes the call
    // fail, and the system's reason goes into the message.
    if (::mkfifo(path.c_str(), 0600) != 0)
        failStep("cannot make a FIFO at " + quote(path) + ": " + std::strerror(errno));
#endif
}

// Turns a script word into a fault operation; an unknown word fails the step before any fault is
// armed or healed.
static support::FaultOperation faultOperation(const std::string& name) {
    support::FaultOperation operation{};
    if (!support::parseFaultOperation(name, operation))
        failStep("expected setattr, mkdir, create, delete, write, read, stat or rename, found " + quote(name));
    return operation;
}

// A fault is named by an operation and an expanded path. The heal step builds both in the same
// way, so the same words in a scenario name the same fault.
void Player::armFaultStep(const Step& step) { files_.fail(faultOperation(step.args[1]), widePath(step.args[2])); }

void Player::healFaultStep(const Step& step) { files_.heal(faultOperation(step.args[1]), widePath(step.args[2])); }

}  // namespace scenario
