// Expectations on the real disk, read directly.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "scenario/bytes.h"
#include "support/host.h"
#include "scenario/player.h"
#include "scenario/step_failure.h"
#include "sys/unicode.h"

namespace scenario {
namespace {

// Prints the invalid word as "missing", the same word a scenario writes for it. The longest hex
// form, "0x" and eight digits, fits the buffer with its terminator.
std::string attributeText(sys::AttributeWord word) {
    if (word == sys::kInvalidAttributes) return "missing";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", static_cast<unsigned>(word));
    return buffer;
}

// Looks at the entry itself without following a symbolic link, so a dangling link counts as
// existing. With the error code overload a failed lookup does not throw; it counts as not
// existing.
bool existsOnDisk(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(support::diskPath(path), error));
}

}  // namespace

// The word "missing" maps to kInvalidAttributes, so one comparison covers both a present and an
// absent file. attributeWordMatches decides the match, not plain equality here.
void Player::expectAttr(const Step& step) {
    const sys::AttributeWord found = platform_.files.attributes(widePath(step.args[2]));
    const sys::AttributeWord expected =
        step.args[3] == "missing" ? sys::kInvalidAttributes : static_cast<sys::AttributeWord>(number(step.args[3]));
    if (!support::attributeWordMatches(expected, found))
        failStep("expected attr " + attributeText(expected) + ", found " + attributeText(found));
}

void Player::expectExists(const Step& step) {
    const std::string target = pathText(step.args[2]);
    if (!existsOnDisk(target)) failStep("expected " + quote(target) + " to exist, found nothing");
}

void Player::expectMissing(const Step& step) {
    const std::string target = pathText(step.args[2]);
    if (existsOnDisk(target)) failStep("expected " + quote(target) + " to be missing, found it");
}

// Reads the file instead of asking for its size, so an absent file fails in readWholeFile before
// any sizes are compared.
void Player::expectFilesize(const Step& step) {
    const std::string bytes = readWholeFile(pathText(step.args[2]));
    const std::int64_t expected = number(step.args[3]);
    if (static_cast<std::int64_t>(bytes.size()) != expected)
        failStep("expected filesize " + std::to_string(expected) + ", found " + std::to_string(bytes.size()));
}

void Player::expectFilehex(const Step& step) {
    std::string hex;
    // The hex may be spread over several arguments, split anywhere, even inside a byte. With no
    // hex arguments the expected content is empty, which an empty file meets.
    for (std::size_t i = 3; i < step.args.size(); ++i) hex += step.args[i];
    const std::string expected = bytesFromHex(hex);
    const std::string found = readWholeFile(pathText(step.args[2]));
    if (found != expected) failStep("expected filehex " + hexFromBytes(expected) + ", found " + hexFromBytes(found));
}

void Player::expectFilestarts(const Step& step) {
    const std::string expected = text(step.args[3]);
    const std::string found = readWholeFile(pathText(step.args[2]));
    // An empty expected text matches every file that can be read. On a mismatch the quoted part is
    // cut to the expected length, or is the whole file if that is shorter.
    if (!found.starts_with(expected))
        failStep("expected the file to start with " + quote(expected) + ", found " +
                 quote(found.substr(0, expected.size())));
}

void Player::expectListfile(const Step& step) {
    const std::string bytes = readWholeFile(variables_.list);
    const DecodedListFile file = decodeListFile(bytes);
    const std::int64_t width = number(step.args[2]);
    // The width is compared before the lines, so when both differ only the width is reported. The
    // comparison is made in 64 bits: an expected 4294967295 does not match a stored -1.
    if (file.width != width)
        failStep("expected list file width " + std::to_string(width) + ", found " + std::to_string(file.width));
    const std::vector<std::string> expected = expandedBlock(step);
    if (file.lines != expected)
        failStep("expected list file " + describeLines(expected) + "; found " + describeLines(file.lines));
}

}  // namespace scenario
