// The main window while a hide or a show waits for a slow volume: it keeps
// painting under the hourglass, and a Delete pressed meanwhile is thrown away.
#include <QApplication>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>

#include "list/entry_line.h"
#include "qt_test_support.h"
#include "storage/list_file_format.h"
#include "support/held_file_system.h"
#include "ui/qt/qt_text.h"

using qt_test::MainWindowSession;
using qt_test::pressKey;
using qt_test::repeatUntilDone;
using ui::qt::toU16;

namespace {

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

}  // namespace

class BusyHideShowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowLivesOnWhileHideAndShowWait() {
        support::HeldFileSystem* held = nullptr;
        MainWindowSession s([&](sys::FileSystem& real, const QString& workDir) {
            auto files = std::make_unique<support::HeldFileSystem>(real, toU16(workDir + QStringLiteral("/targets")));
            held = files.get();
            return files;
        });
        const std::u16string path = toU16(s.makeFolder(QStringLiteral("targets/kept")));
        s.makeFolder(QStringLiteral("Vevuzo rovi"));
        const QString listPath = s.workDir().file(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"));
        const std::u16string shown = list::buildEntryLine(path, list::EntryKind::Folder, false);
        std::ofstream(listPath.toStdString(), std::ios::binary) << storage::encodeListFile(300, {shown}).bytes;

        held->letGo();  // the login's pass reads the volume at its usual pace
        s.skipPrompt();
        s.logIn(QStringLiteral("secret"));
        QVERIFY(!s.form().locked());
        QCOMPARE(s.form().entryList.selectedIndex(), 0);

        auto* list = static_cast<QListView*>(s.window().widgetFor(s.form().entryList));
        PaintCounter counter;
        list->viewport()->installEventFilter(&counter);
        const struct {
            Qt::Key key;
            bool hidden;
        } commands[] = {{Qt::Key_X, true}, {Qt::Key_Z, false}};
        for (const auto& command : commands) {
            held->holdAgain();
            bool hourglass = false;
            int paintsWhileHeld = 0;
            repeatUntilDone(s.window(), [&] {
                if (!held->waitUntilHolding(std::chrono::milliseconds(0))) return false;
                hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                const int paintsBefore = counter.paints;
                list->viewport()->update();
                // Aimed at the line the command is about to change.
                pressKey(s.window(), Qt::Key_Delete);
                // The command goes on once the list has painted again; should
                // it never paint, the held volume lets go by itself after a while.
                repeatUntilDone(s.window(), [&, paintsBefore] {
                    paintsWhileHeld = counter.paints - paintsBefore;
                    if (paintsWhileHeld == 0) return false;
                    held->letGo();
                    return true;
                });
                return true;
            });

            pressKey(s.window(), command.key);
            QVERIFY2(hourglass, "no hourglass while the command waited");
            QVERIFY2(paintsWhileHeld > 0, "the list was not painted while the command waited");
            QVERIFY(s.modals().messages().empty());
            QCOMPARE(s.form().entryList.lines(),
                     std::vector<std::u16string>{list::buildEntryLine(path, list::EntryKind::Folder, command.hidden)});
        }
    }
};

QTEST_MAIN(BusyHideShowTest)
#include "busy_hide_show_test.moc"
