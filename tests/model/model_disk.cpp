#include "model_disk.h"

#include "support/file_system_at.h"
#include "sys/unicode.h"
#ifndef _WIN32
#include <fcntl.h>

#include "support/power_cut_calls.h"
#include "sys/posix/unique_fd.h"
#endif

namespace model {

#ifndef _WIN32

// calls comes before files because files is constructed with it, and members are built in
// declaration order.
struct ModelDisk::Parts {
    explicit Parts(const std::u16string& root) : calls(sys::utf16ToUtf8(root)), files(root, calls) {}
    support::PowerCutCalls calls;
    support::FileSystemAt files;
};

bool ModelDisk::cutPower() {
    parts_->calls.cutPower();
    return true;
}

void ModelDisk::keepChangesIn(const std::u16string& folder) { parts_->calls.flushFolderPath(sys::utf16ToUtf8(folder)); }

void ModelDisk::keepItem(const std::u16string& path) {
    const sys::posix::UniqueFd item(::open(sys::utf16ToUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (item.valid()) parts_->calls.flushFile(item.get());
}

void ModelDisk::writeBack() { parts_->calls.settle(); }

bool ModelDisk::failInsideReplace(support::FaultOperation operation, const std::u16string& path, bool fail) {
    if (operation == support::FaultOperation::Write)
        parts_->calls.failWrites(sys::utf16ToUtf8(path), fail);
    else if (operation == support::FaultOperation::Rename)
        parts_->calls.failRenames(sys::utf16ToUtf8(path), fail);
    else
        return false;
    return true;
}

#else

struct ModelDisk::Parts {
    explicit Parts(const std::u16string& root) : files(root) {}
    support::FileSystemAt files;
};

bool ModelDisk::cutPower() { return false; }

void ModelDisk::keepChangesIn(const std::u16string&) {}

void ModelDisk::keepItem(const std::u16string&) {}

void ModelDisk::writeBack() {}

bool ModelDisk::failInsideReplace(support::FaultOperation, const std::u16string&, bool) { return false; }

#endif

ModelDisk::ModelDisk(const std::u16string& root) : parts_(std::make_unique<Parts>(root)) {}

// Defined here, where Parts is complete, since unique_ptr cannot delete an incomplete type.
ModelDisk::~ModelDisk() = default;

sys::FileSystem& ModelDisk::files() { return parts_->files; }

}  // namespace model
