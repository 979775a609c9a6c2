/*
 * Shows an escaped exception in an error box, falling back to fixed literals if preparing that
 * text throws.
 */
#include "ui/win32/base_window.h"

#include <string>

#include "sys/unicode.h"
#include "ui/win32/message_box.h"

namespace ui::win32 {

void reportUnexpectedFailure(const std::exception* failure) noexcept {
    try {
        // Null comes from the catch-all handler: the thrown object was no std::exception, so it
        // has no what().
        std::u16string text = failure ? sys::utf8ToUtf16(failure->what()) : u"Непредвиденная ошибка";
        showMessageBox(nullptr, text, L"Deduvuvu", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } catch (...) {
        ::MessageBoxW(nullptr, L"Непредвиденная ошибка", L"Deduvuvu", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

}  // namespace ui::win32
