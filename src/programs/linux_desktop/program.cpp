#include "programs/linux_desktop/program.h"

#include <QApplication>
#include <QTranslator>
#include <exception>
#include <memory>

#include "app/main_window.h"
#include "app/settings.h"
#include "sys/posix/openssl_crypto.h"
#include "sys/posix/posix_file_system.h"
#include "ui/qt/deferred_icons_style.h"
#include "ui/qt/form_window.h"
#include "ui/qt/message_box.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/russian_translation.h"
#include "ui/qt/session_end.h"
#include "ui/qt/window_icons.h"

namespace programs::linux_desktop {
int runProgram(int argc, char** argv, const std::function<void(app::MainWindow&, ui::qt::FormWindow&)>& configure,
               const FileSystemWrapper& wrapFiles) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deduvuvu"));
    QGuiApplication::setDesktopFileName(QStringLiteral("deduvuvu"));
    ui::qt::deferStandardIcons();  // the style's icons are read when drawn: the window shows none
    QApplication::setWindowIcon(ui::qt::iconOf(ui::IconId::MainWindow));  // for its message boxes and dialogs
    QTranslator translator;
    ui::qt::installRussianTranslation(app, translator);  // the dialogs' buttons in Russian, as all else

    try {
        sys::posix::PosixFileSystem disk;
        const std::unique_ptr<sys::FileSystem> wrapped = wrapFiles ? wrapFiles(disk) : nullptr;
        sys::FileSystem& files = wrapped ? *wrapped : disk;
        sys::posix::OpenSslCrypto crypto;
        ui::qt::QtDesktop desktop(&files);
        app::MainWindow form(app::Services{files, crypto, desktop, app::buildSettings()});
        const std::unique_ptr<ui::qt::FormWindow> window = desktop.createWindow(form);
        // Log-off, shutdown and a polite kill save as a close does.
        ui::qt::SessionEndWatcher sessionEnd(*window);
        window->open();
        if (configure) configure(form, *window);
        return QApplication::exec();
    } catch (const std::exception& e) {
        // Only start-up can get here (the current directory is gone, say):
        // every window event catches its own failures.
        ui::qt::showMessageBox(nullptr, QMessageBox::Critical, QStringLiteral("Deduvuvu"), QString::fromUtf8(e.what()));
        return 1;
    }
}

}  // namespace programs::linux_desktop
