/*
 * Builds the form and then the window over it, on a desktop that is either its own or the
 * caller's, and takes them down in reverse order. The close and endSession paths ask the window
 * first and release the pair only when it has stopped running, while kill drops both without
 * asking.
 */
#include "support/headless_program.h"

#include "ui/keys.h"

namespace support {
namespace {
constexpr unsigned kQuickIterations = 1000;
constexpr int kPromptMs = 3000;
}  // namespace

app::Settings quickSettings() {
    app::Settings settings = app::buildSettings();
    settings.passwordIterations = kQuickIterations;
    return settings;
}

// ownDesktop_ is declared before desktop_, so the desktop already exists when the reference is
// bound to it.
HeadlessProgram::HeadlessProgram(sys::FileSystem& files, sys::Crypto& crypto, app::Settings settings)
    : files_(files),
      crypto_(crypto),
      ownDesktop_(std::make_unique<ui::headless::HeadlessDesktop>()),
      desktop_(*ownDesktop_),
      settings_(std::move(settings)) {}

HeadlessProgram::HeadlessProgram(sys::FileSystem& files, sys::Crypto& crypto, ui::headless::HeadlessDesktop& desktop,
                                 app::Settings settings)
    : files_(files), crypto_(crypto), desktop_(desktop), settings_(std::move(settings)) {}

// The window lets go of the form before the form goes.
HeadlessProgram::~HeadlessProgram() {
    window_.reset();
    form_.reset();
}

app::MainWindow& HeadlessProgram::create() {
    // On a second call the old window must go first: assigning form_ destroys the form that window
    // was built on.
    window_.reset();
    form_ = std::make_unique<app::MainWindow>(app::Services{files_, crypto_, desktop_, settings_});
    window_ = std::make_unique<ui::headless::HeadlessWindow>(*form_, desktop_, clock_);
    return *form_;
}

app::MainWindow& HeadlessProgram::start() {
    app::MainWindow& form = create();
    window_->show();
    return form;
}

void HeadlessProgram::close() {
    if (!window_) return;
    window_->requestClose();
    releaseIfClosed();  // a failed close keeps the window
}

void HeadlessProgram::kill() {
    window_.reset();
    form_.reset();
}

void HeadlessProgram::endSession() {
    if (!window_) return;
    window_->endSession();
    releaseIfClosed();
}

void HeadlessProgram::releaseIfClosed() {
    if (!window_ || window_->running()) return;
    window_.reset();
    form_.reset();
}

bool HeadlessProgram::running() const { return window_ && window_->running(); }

// window_ is used unchecked, so create or start must have run and the window must not have been
// released since.
void HeadlessProgram::logIn(const std::u16string& password) {
    window_->wait(kPromptMs);
    window_->type(password);
    window_->keyDown(ui::vk::kReturn);
}

}  // namespace support
