#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace ui::qt {

// Hands local paths to the desktop's default handler and learns whether one
// could open them. Where the desktop's opener `xdg-open` is installed it runs
// it and reads its exit status: it fails when no program is set for the
// item's type or the one set could not start. Elsewhere Qt's own launcher is
// asked, which fails when it finds no launcher at all. Either way the failure
// is told through `onFailure`, at once or when the opener has ended.
class PathOpener : public QObject {
public:
    using FailureHandler = std::function<void()>;

    explicit PathOpener(QObject* parent = nullptr) : QObject(parent) {}

    void open(const QString& path, FailureHandler onFailure);
    // Openers started that have not ended yet.
    int running() const { return running_; }

private:
    int running_ = 0;
};

}  // namespace ui::qt
