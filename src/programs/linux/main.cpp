// The Linux desktop program: the main window on Qt Widgets, over the Linux
// file system and OpenSSL.
#include <QApplication>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/main_window.h"
#include "app/settings.h"
#include "sys/posix/openssl_crypto.h"
#include "sys/posix/posix_file_system.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/russian_translation.h"
#include "ui/qt/window_icons.h"

namespace {

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a display Qt would end in a trace of its own; say what to do instead.
bool displayAvailable() { return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM"); }

}  // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fputs("deduvuvu: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "to run it on a virtual display: xvfb-run -a deduvuvu\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deduvuvu"));
    QGuiApplication::setDesktopFileName(QStringLiteral("deduvuvu"));
    QApplication::setWindowIcon(ui::qt::iconOf(ui::IconId::MainWindow));  // for its message boxes and dialogs
    QTranslator translator;
    ui::qt::installRussianTranslation(app, translator);  // the dialogs' buttons in Russian, as all else

    try {
        sys::posix::PosixFileSystem files;
        sys::posix::OpenSslCrypto crypto;
        ui::qt::QtDesktop desktop;
        app::TForm1 form(app::Services{files, crypto, desktop, app::buildSettings()});
        const std::unique_ptr<ui::qt::FormWindow> window = desktop.createWindow(form);
        window->open();
        return QApplication::exec();
    } catch (const std::exception& e) {
        // Only start-up can get here (the current directory is gone, say):
        // every window event catches its own failures.
        QMessageBox::critical(nullptr, QStringLiteral("Deduvuvu"), QString::fromUtf8(e.what()));
        return 1;
    }
}
