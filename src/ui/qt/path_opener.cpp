#include "ui/qt/path_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>
#include <utility>

namespace ui::qt {

void PathOpener::open(const QString& path, FailureHandler onFailure) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) onFailure();
        return;
    }
    // The path is one argument of its own: no shell ever parses it.
    auto* process = new QProcess(this);
    process->setProgram(opener);
    process->setArguments({path});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Told once, whichever of the two signals comes: a process that never
    // started also reports no exit.
    auto report = std::make_shared<FailureHandler>(std::move(onFailure));
    auto end = [this, process, report](bool failed) {
        process->deleteLater();
        --running_;
        const FailureHandler handler = std::exchange(*report, nullptr);
        if (failed && handler) handler();
    };
    connect(process, &QProcess::errorOccurred, this, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) end(true);
    });
    connect(process, &QProcess::finished, this,
            [end](int exitCode, QProcess::ExitStatus status) { end(status != QProcess::NormalExit || exitCode != 0); });
    ++running_;
    process->start();
}

}  // namespace ui::qt
