/*
 * Builds the form on the file, crypto, desktop and settings members declared before it, then logs
 * in by typing the password, throwing if the form stays locked or the desktop recorded any event.
 */
#include "headless_program.h"

#include <stdexcept>

#include "ui/keys.h"

namespace bench {

HeadlessProgram::HeadlessProgram(const std::u16string& workDir)
    : files_(workDir),
      settings_{app::buildSettings().scrambleKey, app::buildSettings().siteUrl, 1000},
      form_(app::Services{files_, crypto_, desktop_, settings_}),
      window_(form_, desktop_, clock_) {}

void HeadlessProgram::login() {
    window_.show();
    window_.wait(3000);
    window_.type(u"secret");
    window_.keyDown(ui::vk::kReturn);
    if (form_.locked() || !desktop_.events().empty()) throw std::runtime_error("the login was refused");
}

}  // namespace bench
