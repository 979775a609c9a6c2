// Deduvuvu with a test-only way in for drops, for the end-to-end check.
// Another process cannot post WM_DROPFILES (the drop handle is memory of the
// process that made it), so the driver sends the dropped path with
// WM_COPYDATA, which the system copies across, and this program feeds it to
// the same drop handler a real drop reaches. The released program has no such
// entry: this file is built only into the test program.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/win32/form_window.h"
#include "programs/windows/program.h"
#include "e2e_protocol.h"

namespace {

void installDropHook(ui::win32::FormWindow& window) {
    auto pending = std::make_shared<std::vector<std::u16string>>();
    window.setMessageHook([&window, pending](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data->dwData != e2e::kDropMessage) return false;
            // Only while the window takes drops, as the shell would deliver them.
            result = (::GetWindowLongPtrW(window.hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) ? TRUE : FALSE;
            if (!result) return true;
            pending->emplace_back(static_cast<const char16_t*>(data->lpData), data->cbData / sizeof(char16_t));
            // Handled once the sender has its answer, as a posted drop is.
            ::PostMessageW(window.hwnd(), e2e::kDeliverDrop, 0, 0);
            return true;
        }
        if (message == e2e::kDeliverDrop) {
            std::vector<std::u16string> items;
            items.swap(*pending);
            if (!items.empty()) window.form().dropFiles(items);
            result = 0;
            return true;
        }
        return false;
    });
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return programs::windows::runProgram(installDropHook);
}
