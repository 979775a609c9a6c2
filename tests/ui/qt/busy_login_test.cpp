// The main window while a login waits for a slow volume: it keeps painting
// under the hourglass, takes no input, and a close asked for meanwhile
// closes it once the login is done, with the usual save.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>

#include "list/entry_line.h"
#include "qt_test_support.h"
#include "storage/list_file_format.h"
#include "storage/list_text.h"
#include "sys/cp1251.h"
#include "support/held_file_system.h"
#include "ui/qt/qt_text.h"

using qt_test::MainWindowSession;
using qt_test::pressKey;
using qt_test::repeatUntilDone;
using ui::qt::toQString;
using ui::qt::toU16;

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// A drag and drop of the urls over the window, each step sent whatever the
// window answered to the one before.
void dropOn(QWidget& window, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

}  // namespace

class BusyLoginTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowLivesOnWhileTheLoginWaitsAndIgnoresInput() {
        support::HeldFileSystem* held = nullptr;
        MainWindowSession s([&](sys::FileSystem& real, const QString& workDir) {
            auto files = std::make_unique<support::HeldFileSystem>(real, toU16(workDir + QStringLiteral("/targets")));
            held = files.get();
            return files;
        });
        const std::u16string kept = toU16(s.makeFolder(QStringLiteral("targets/kept"))) + list::TagFolderShown;
        const std::u16string gone = toU16(s.workDir().file(QStringLiteral("targets/gone"))) + list::TagFolderShown;
        const QString elsewhere = s.makeFolder(QStringLiteral("elsewhere"));
        s.makeFolder(QStringLiteral("Vevuzo rovi"));
        const QString listPath = s.workDir().file(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"));
        std::ofstream(listPath.toStdString(), std::ios::binary) << storage::encodeListFile(300, {kept, gone}).bytes;

        auto* list = static_cast<QListView*>(s.window().widgetFor(s.form().entryList));
        PaintCounter counter;
        list->viewport()->installEventFilter(&counter);
        bool hourglass = false;
        int paintsWhileHeld = 0;
        bool openWhileHeld = false;
        repeatUntilDone(s.window(), [&] {
            if (!held->waitUntilHolding(std::chrono::milliseconds(0))) return false;
            hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            const int paintsBefore = counter.paints;
            list->viewport()->update();
            // What a person might do meanwhile: pick the first line and delete
            // it, press the delete button, drop a folder, close the window.
            if (list->model()->rowCount() > 0)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(list->model()->index(0, 0)).center());
            pressKey(s.window(), Qt::Key_Delete);
            QWidget* deleteButton = s.window().widgetFor(s.form().deleteButton);
            QTest::mouseClick(deleteButton, Qt::LeftButton, {}, deleteButton->rect().center());
            dropOn(s.window(), {QUrl::fromLocalFile(elsewhere)});
            s.window().close();  // handled here and now: a close event is sent, not posted
            openWhileHeld = !s.window().hasClosed() && s.window().isVisible();
            // The login goes on once the list has painted again; should it
            // never paint, the held volume lets go by itself after a while.
            repeatUntilDone(s.window(), [&, paintsBefore] {
                paintsWhileHeld = counter.paints - paintsBefore;
                if (paintsWhileHeld == 0) return false;
                held->letGo();
                return true;
            });
            return true;
        });

        s.skipPrompt();
        s.logIn(QStringLiteral("secret"));
        QVERIFY(!s.form().locked());
        QVERIFY(hourglass);
        QVERIFY2(paintsWhileHeld > 0, "the list was not painted while the login waited");
        QVERIFY2(openWhileHeld, "the window closed in the middle of the login");

        // The close comes once the login is done: the line whose folder is
        // gone is dropped by the login and saved by the close.
        QTRY_VERIFY_WITH_TIMEOUT(s.window().hasClosed(), 20000);
        QVERIFY(s.modals().messages().empty());
        QCOMPARE(s.form().entryList.lines(), std::vector<std::u16string>{kept});
        QVERIFY(!s.form().state().listModified);
        QFile saved(listPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const std::string bytes = saved.readAll().toStdString();
        const std::optional<storage::ListFileContent> content = storage::decodeListFile(bytes);
        QVERIFY(content);
        QCOMPARE(storage::splitListText(sys::cp1251::decode(content->text)), std::vector<std::u16string>{kept});
    }
};

QTEST_MAIN(BusyLoginTest)
#include "busy_login_test.moc"
