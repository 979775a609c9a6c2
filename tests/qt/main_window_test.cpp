// The main window and the help window as a person meets them: real widgets,
// real keys and mouse, the real program on the real disk.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>
#include <optional>
#include <unistd.h>

#include "list/entry_line.h"
#include "qt_test_support.h"
#include "ui/qt/qt_text.h"

using qt_test::MainWindowSession;
using qt_test::pressKey;
using ui::qt::toQString;

namespace {

// The leading spaces belong to the text, which is compared whole.
const QString kPrompt = QStringLiteral("              Введите пароль");
// Builds the expected line with the program's own BuildEntryLine, so these tests check which items
// are listed and how they are marked, not the line format itself.
QString folderLine(const QString& path, bool hidden) {
    return toQString(list::BuildEntryLine(path.toStdU16String(), list::EntryKindValue::Folder, hidden));
}

QColor pixelAt(QWidget& widget, QPoint point) { return widget.grab().toImage().pixelColor(point); }

// Measures text in the system font at 10 points without kerning.
// horizontalScrollRangeFollowsTheExtent compares the result with the form's MaxItemWidth to the
// pixel, so both must use the same font settings.
int canvasWidth(const QString& text) {
    QFont canvas = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    canvas.setPointSize(10);
    canvas.setKerning(false);
    return QFontMetrics(canvas).horizontalAdvance(text);
}

// Sends the drag events straight to the window, as the desktop would on a real drag. A refused
// enter event ends it there, because Qt delivers no drop to a widget that did not accept the drag.
void dropOn(QWidget& window, const QList<QUrl>& urls, bool expectAccepted) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QCOMPARE(enter.isAccepted(), expectAccepted);
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

}  // namespace

// QtTest runs init() before each test and cleanup() after it, so every test begins with a new
// session, locked and showing the prompt. The session's form() gives the program's own state and
// widget() the Qt widgets that mirror it; many tests check both, and read the disk as a third
// witness. Links and folders that the program opens end up in opened_ instead of starting other
// applications.
class MainWindowTest : public QObject {
    Q_OBJECT

public Q_SLOTS:
    // The desktop's default handler, as the tests see it.
    void openedUrl(const QUrl& url) { opened_.append(url); }

private:
    // Optional so that a test can end one session and begin another, as
    // wrongPasswordIsAPlainMessage does.
    std::optional<MainWindowSession> session_;
    QList<QUrl> opened_;

    MainWindowSession& s() { return *session_; }
    QLineEdit* edit() { return s().widget<QLineEdit>("Edit1"); }
    QListView* list() { return s().widget<QListView>("ListBox1"); }
    QWidget* panel(const char* name) { return s().widget<QWidget>(name); }
    // Reads the rows from the model, so lines scrolled out of view count too.
    QStringList shownLines() {
        QStringList lines;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            lines.append(list()->model()->index(row, 0).data().toString());
        return lines;
    }
    // A new session has no stored password, so the first one entered is accepted and becomes the
    // password. A failed QVERIFY in a helper leaves the helper alone; the calling test still
    // carries on, marked as failed.
    void unlock() {
        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        QVERIFY(!s().form().locked());
    }
    // A folder added by a drop, selected as the program leaves it.
    QString addFolder(const QString& name) {
        const QString folder = s().makeFolder(name);
        dropOn(s().window(), {QUrl::fromLocalFile(folder)}, true);
        return folder;
    }

private Q_SLOTS:
    void init() {
        session_.emplace();
        opened_.clear();
        // Without a handler, opening a file or https address would start the desktop's own
        // application. Qt calls the slot by its name, so openedUrl has to remain a slot under
        // exactly that name.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openedUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openedUrl");
    }

    void cleanup() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // A test that expects a message has to clear the list before it ends; whatever is left
        // counts as a surprise. QFAIL returns at once, and the old session is then destroyed by
        // emplace() in the next init().
        if (session_ && !s().modals().messages().empty())
            QFAIL(qPrintable(QStringLiteral("unexpected message: ") + s().modals().messages().front().text));
        session_.reset();
    }

    void windowIsBuiltAsDesigned() {
        ui::qt::FormWindow& window = s().window();
        QCOMPARE(window.windowTitle(), QStringLiteral("Deduvuvu "));
        QCOMPARE(window.clientArea()->size(), QSize(564, 372));
        QCOMPARE(window.clientArea()->palette().color(QPalette::Window), QColor(0, 217, 217));
        // Holds for the whole window, menu bar included, while the 564 by 372 above is the client
        // area alone.
        QCOMPARE(window.minimumSize(), window.size());  // the designed client area is the least it keeps
        QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(list()->geometry(), QRect(4, 4, 564, 330));
        QCOMPARE(panel("Panel2")->geometry(), QRect(4, 340, 564, 33));
        QCOMPARE(edit()->geometry(), QRect(4, 4, 457, 24));
        QCOMPARE(panel("Panel3")->geometry(), QRect(468, 4, 90, 25));
        // Starts left of the client area, yet its right edge is at -96 + 664 = 568, the same as
        // Panel2's at 4 + 564.
        QCOMPARE(panel("Panel1")->geometry(), QRect(-96, 340, 664, 33));
        QCOMPARE(panel("Panel4")->geometry(), QRect(576, 4, 80, 25));
        QCOMPARE(QFontInfo(edit()->font()).pixelSize(), 13);
        QCOMPARE(panel("Panel3")->toolTip(), QStringLiteral("Нажмите клавишу \"Enter\""));
        QCOMPARE(panel("Panel4")->toolTip(), QStringLiteral("Сохранить список\"F5\""));
        QCOMPARE(panel("Panel6")->toolTip(), QStringLiteral("Отменить скрытие \"Z\""));
        QCOMPARE(panel("Panel8")->toolTip(), QStringLiteral("Отменить изменение в списке"));
        QCOMPARE(panel("Panel7")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(pixelAt(*panel("Panel7"), {6, 4}), QColor(0, 255, 255));  // the aqua face
        QCOMPARE(window.windowIcon().isNull(), false);
        // A child that accepted drops would take the drag before the window saw it.
        for (const QWidget* child : window.findChildren<QWidget*>())
            QVERIFY2(!child->acceptDrops(), qPrintable(child->objectName()));  // a drop anywhere is the window's
        qt_test::saveScreenshot(window, QStringLiteral("main-window-locked"));
    }

    void menusCarryTheirCaptionsAndStartDisabled() {
        struct Item {
            const char* name;
            QString caption;
            bool enabled;
        };
        // The flag is the state before the login. mmf, mmc2 and mmo2 begin disabled and
        // typedPasswordAndEnterUnlock sees them enabled; the other items listed are enabled from
        // the start, mmc3 among them, so help can be reached while locked.
        const Item items[] = {
            {"mmf", QStringLiteral("Файл"), false},           {"mmop", QStringLiteral("Открыть папку"), true},
            {"mmc", QStringLiteral("Скрыть - X"), true},      {"mmv", QStringLiteral("Выход"), true},
            {"mmc2", QStringLiteral("Список"), false},        {"mms", QStringLiteral("Сохранить "), true},
            {"mmuv", QStringLiteral("Удалить всё"), true},    {"mmc3", QStringLiteral("Справка"), true},
            {"N1", QStringLiteral("Справка"), true},          {"N2", QStringLiteral("Сайт программы"), true},
            {"mmo2", QStringLiteral("Открыть"), false},       {"mmb1", QStringLiteral("Открыть файл - B, Enter"), true},
            {"mmm1", QStringLiteral("Открыть папку - M, Enter"), true},
        };
        for (const Item& item : items) {
            QAction* action = s().action(item.name);
            QVERIFY2(action, item.name);
            QCOMPARE(action->text(), item.caption);
            QCOMPARE(action->isEnabled(), item.enabled);
        }
        // A separator has no caption, so it is checked apart from the table.
        QVERIFY(s().action("N4")->isSeparator());
        const QList<QAction*> bar = s().window().menuBar()->actions();
        QCOMPARE(bar.size(), 4);
        QCOMPARE(bar[0]->objectName(), QStringLiteral("mmf"));
        QCOMPARE(bar[3]->objectName(), QStringLiteral("mmo2"));
    }

    void anchorsMoveAndGrowControlsWithTheWindow() {
        ui::qt::FormWindow& window = s().window();
        // With 100 more in width and 50 in height, the list grows both ways, to 664 by 380. The
        // field grows in width from 457 to 557, Panel3 keeps its size and moves from 468 to 568,
        // and Panel1 moves from -96 to 4 without growing.
        window.resize(window.size() + QSize(100, 50));
        QCOMPARE(window.clientArea()->size(), QSize(664, 422));
        QCOMPARE(list()->geometry(), QRect(4, 4, 664, 380));
        QCOMPARE(panel("Panel2")->geometry(), QRect(4, 390, 664, 33));
        QCOMPARE(edit()->geometry(), QRect(4, 4, 557, 24));
        QCOMPARE(panel("Panel3")->geometry(), QRect(568, 4, 90, 25));
        QCOMPARE(panel("Panel1")->geometry(), QRect(4, 390, 664, 33));
        QCOMPARE(panel("Panel4")->geometry(), QRect(576, 4, 80, 25));
        // Locked: the password bar lies over every button.
        for (const char* name : {"Panel4", "Panel5", "Panel6", "Panel7", "Panel8", "Panel9"}) {
            // geometry() is relative to the parent, so the button is first mapped into the client
            // area, where it can be compared with Panel2.
            const QRect button(panel(name)->mapTo(window.clientArea(), QPoint(0, 0)), panel(name)->size());
            QVERIFY2(panel("Panel2")->geometry().contains(button), name);
            // childAt names the widget that a click at this point would reach. It must be the
            // password bar or something on it, or a button could be pressed while the program is
            // locked.
            QWidget* hit = window.clientArea()->childAt(button.center());
            QVERIFY2(hit == panel("Panel2") || panel("Panel2")->isAncestorOf(hit), name);
        }
        // A size below the minimum is raised to the minimum by Qt, so the window returns to its
        // designed size.
        window.resize(300, 200);
        QCOMPARE(window.size(), window.minimumSize());
    }

    void promptTurnsIntoMaskedFieldAfter3000ms() {
        QCOMPARE(edit()->text(), kPrompt);
        QVERIFY(edit()->isReadOnly());
        QCOMPARE(edit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(s().window().focusWidget(), edit());
        auto* timer = s().window().findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 3000);

        // Waits for the real timer, with 2000 ms to spare over its interval; the checks after this
        // line need the switch to have happened.
        QTRY_COMPARE_WITH_TIMEOUT(edit()->echoMode(), QLineEdit::Password, 5000);
        QCOMPARE(edit()->text(), QString());
        QVERIFY(!edit()->isReadOnly());
        QCOMPARE(edit()->font().pointSize(), 18);
        QCOMPARE(edit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit()), int(u'*'));
        QCOMPARE(s().window().focusWidget(), edit());
        // The timer has to stop after one run, or the next one would come 3000 ms later, in the
        // middle of typing.
        QVERIFY(!timer->isActive());
        QTest::keyClicks(edit(), QStringLiteral("ab"));
        // text() holds what was typed and displayText() what is drawn, so the pair shows that the
        // masking leaves the password itself intact.
        QCOMPARE(edit()->text(), QStringLiteral("ab"));
        QCOMPARE(edit()->displayText(), QStringLiteral("**"));
    }

    void typedPasswordAndEnterUnlock() {
        s().skipPrompt();
        QTest::keyClicks(edit(), QStringLiteral("Zebra Nox"));
        // Space never reaches the field; letters that are commands once unlocked are typed.
        QCOMPARE(edit()->text(), QStringLiteral("ZebraNox"));
        // The form's own field must hold the same text as the widget, since both stand for one
        // password.
        QVERIFY(s().form().Edit1.text() == u"ZebraNox");
        qt_test::saveScreenshot(s().window(), QStringLiteral("main-window-password"));
        pressKey(s().window(), Qt::Key_Return);

        QVERIFY(!panel("Panel2")->isVisible());
        for (const char* name : {"Panel1", "Panel4", "Panel5", "Panel6", "Panel7", "Panel8", "Panel9"})
            QVERIFY2(panel(name)->isVisible(), name);
        for (const char* name : {"mmf", "mmc2", "mmo2", "mmc3"}) QVERIFY2(s().action(name)->isEnabled(), name);
        // The login with no stored password has created the file that later logins are compared
        // with.
        QVERIFY(QFile::exists(s().workDir().file(QStringLiteral("Vevuzo rovi/Password KZ.ini"))));
        QCOMPARE(QApplication::overrideCursor(), nullptr);  // the hourglass came and went
    }

    void wrongPasswordIsAPlainMessage() {
        s().skipPrompt();
        s().logIn(QStringLiteral("first"));
        QVERIFY(!s().form().locked());
        QFile stored(s().workDir().file(QStringLiteral("Vevuzo rovi/Password KZ.ini")));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The bytes are kept in memory because the second session works in a folder of its own,
        // which does not have this file.
        const QByteArray passwordFile = stored.readAll();
        stored.close();
        session_.reset();

        // The next start, with that password file.
        session_.emplace();
        // The file is put in place while the prompt still stands, before the login that reads it.
        s().makeFolder(QStringLiteral("Vevuzo rovi"));
        QFile copy(s().workDir().file(QStringLiteral("Vevuzo rovi/Password KZ.ini")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(passwordFile);
        copy.close();
        s().skipPrompt();
        s().logIn(QStringLiteral("wrong"));
        QVERIFY(s().form().locked());
        QCOMPARE(s().modals().messages().size(), size_t{1});
        // A wrong password is an ordinary message; the error flag is for failed operations, as in
        // failedFileOperationShowsTheErrorReport.
        QVERIFY(!s().modals().messages().front().error);
        QCOMPARE(s().modals().messages().front().text, QStringLiteral("Не правильно ввели пароль"));
        // Emptied here, or cleanup() would report the expected message as an unexpected one.
        s().modals().messages().clear();
        // Selecting everything makes the next typed text replace whatever the refused attempt left
        // in the field.
        edit()->selectAll();
        s().logIn(QStringLiteral("first"));
        QVERIFY(!s().form().locked());
    }

    void changePasswordLocksAndTakesTheNextPassword() {
        s().skipPrompt();
        s().logIn(QStringLiteral("first"));
        addFolder(QStringLiteral("Папка"));
        s().action("mmi")->trigger();  // saves the list, forgets the password, locks
        QVERIFY(s().form().locked());
        QVERIFY(panel("Panel2")->isVisible());
        QVERIFY(!s().action("mmf")->isEnabled());
        QVERIFY(shownLines().isEmpty());
        // The field is empty and masked right away: the prompt belongs to the program's start and
        // does not return on a later lock.
        QCOMPARE(edit()->text(), QString());
        QCOMPARE(edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(s().window().focusWidget(), edit());
        // A different password is accepted because the old one was forgotten; had it been kept,
        // this login would be refused.
        s().logIn(QStringLiteral("second"));
        QVERIFY(!s().form().locked());
        QCOMPARE(shownLines().size(), 1);  // the list read back at the new login
    }

    void keyHookSeesEachKeyOnce() {
        int seen = 0;
        // The original hook is copied and called from the counting one, so the key is still
        // handled as usual while it is counted.
        auto routed = s().form().onShortCut;
        s().form().onShortCut = [&](int key) {
            ++seen;
            return routed(key);
        };
        // The field ignores F5, which then travels on to its parents.
        pressKey(s().window(), Qt::Key_F5);
        // A filter that looked at each delivery instead of each key press would count the same F5
        // again at every parent.
        QCOMPARE(seen, 1);
    }

    void ctrlXHidesTheSelectedFolder() {
        unlock();
        const QString folder = addFolder(QStringLiteral("Личное"));
        // The command works on the selected line, so the drop must have left its line current.
        QCOMPARE(list()->currentIndex().row(), 0);
        list()->setFocus();
        pressKey(s().window(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(shownLines(), QStringList{folderLine(folder, true)});
        // Reads the attribute word from the disk, independently of what the form believes.
        sys::posix::PosixFileSystem files;
        // 0x16 is directory 0x10 with system 0x04 and hidden 0x02.
        QCOMPARE(files.attributes(folder.toStdU16String()), sys::AttributeWord{0x16});
        // Shift+Z shows it again.
        pressKey(s().window(), Qt::Key_Z, Qt::ShiftModifier);
        // Showing does not bring back the bare 0x10 of a new folder: hidden and system go and
        // archive 0x20 is set, which gives 0x30.
        QCOMPARE(files.attributes(folder.toStdU16String()), sys::AttributeWord{0x30});
        QCOMPARE(shownLines(), QStringList{folderLine(folder, false)});
    }

    void heldKeyRunsItsCommandForEveryRepeat() {
        unlock();
        const QString folder = addFolder(QStringLiteral("Открываемая"));
        list()->setFocus();
        pressKey(s().window(), Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
        // The second press stands for the key still held down. It must run the command again, so
        // the same folder is opened twice.
        pressKey(s().window(), Qt::Key_M, Qt::NoModifier, QStringLiteral("m"), true);
        QCOMPARE(opened_, (QList<QUrl>{QUrl::fromLocalFile(folder), QUrl::fromLocalFile(folder)}));
    }

    void otherButtonsLowerTheBevelButRunNothing() {
        unlock();
        const QString folder = addFolder(QStringLiteral("Кнопки"));
        QWidget* hide = panel("Panel7");
        const QColor face(0, 255, 255);
        const QColor shadow(160, 160, 160);
        // A point on the inner bevel at the left edge: it has the colour of the face while the
        // bevel is Space and turns to the shadow colour when it is Lowered.
        const QPoint innerBevel(3, 12);
        QCOMPARE(pixelAt(*hide, innerBevel), face);
        // Press and release are sent apart so that the lowered state between them can be seen.
        QTest::mousePress(hide, Qt::RightButton);
        QVERIFY(s().form().Panel7.bevelInner() == ui::Bevel::Lowered);
        QCOMPARE(pixelAt(*hide, innerBevel), shadow);
        QTest::mouseRelease(hide, Qt::RightButton);
        QVERIFY(s().form().Panel7.bevelInner() == ui::Bevel::Space);
        QCOMPARE(pixelAt(*hide, innerBevel), face);
        // The primary button released away from the panel: no click either.
        QTest::mousePress(hide, Qt::LeftButton);
        // The point lies outside the panel, up and to the left, which cancels the click.
        QTest::mouseRelease(hide, Qt::LeftButton, {}, QPoint(-20, -20));
        sys::posix::PosixFileSystem files;
        // Still the bare directory bit, so neither the right button nor the cancelled click has
        // hidden the folder.
        QCOMPARE(files.attributes(folder.toStdU16String()), sys::AttributeWord{0x10});
        // A real click hides.
        QTest::mouseClick(hide, Qt::LeftButton);
        QCOMPARE(files.attributes(folder.toStdU16String()), sys::AttributeWord{0x16});
        QVERIFY(s().form().Panel7.bevelInner() == ui::Bevel::Space);
    }

    void droppedFolderIsAddedOnlyWhenUnlocked() {
        const QString folder = s().makeFolder(QStringLiteral("Брошенная"));
        // The window accepts the drag even when locked; the lock shows in the list, which stays
        // empty.
        dropOn(s().window(), {QUrl::fromLocalFile(folder)}, true);
        QVERIFY(shownLines().isEmpty());  // locked: released without effect

        unlock();
        const QString other = s().makeFolder(QStringLiteral("Вторая"));
        dropOn(s().window(), {QUrl::fromLocalFile(folder), QUrl::fromLocalFile(other)}, true);
        QCOMPARE(shownLines(), QStringList{folderLine(folder, false)});  // the first item only
        QCOMPARE(list()->currentIndex().row(), 0);
        // Qt keeps the current row and the selected rows apart, so both are checked.
        QVERIFY(list()->selectionModel()->isRowSelected(0, {}));
        // Not a local file: the window does not take the drag at all.
        dropOn(s().window(), {QUrl(QStringLiteral("https://example.org/x"))}, false);
    }

    void nameThatIsNotUtf8IsRefused() {
        unlock();
        // The byte 0xff occurs in no valid UTF-8 text. The folder is made with mkdir itself
        // because a QString could not carry that byte to the disk unchanged.
        const QByteArray raw = QFile::encodeName(s().workDir().path()) + "/bad\xff";
        QCOMPARE(::mkdir(raw.constData(), 0700), 0);
        // Percent-encoding takes the raw byte through the address; the slash is exempt so that the
        // path keeps its separators.
        dropOn(s().window(), {QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))}, true);
        // The drag itself was accepted, so the refusal comes when the item is to be added: no line
        // appears and one message is shown.
        QVERIFY(shownLines().isEmpty());
        QCOMPARE(s().modals().messages().size(), size_t{1});
        QCOMPARE(s().modals().messages().front().text, QStringLiteral("Путь содержит символы, которые нельзя сохранить в списке"));
        s().modals().messages().clear();
    }

    void horizontalScrollRangeFollowsTheExtent() {
        unlock();
        QScrollBar* range = list()->horizontalScrollBar();
        addFolder(QStringLiteral("короткая"));
        QCOMPARE(range->maximum(), 0);  // narrower than the list
        // 26 characters eight times make 208, wider than the list yet within the 255 bytes that
        // Linux file systems commonly allow for a name.
        addFolder(QStringLiteral("a-rather-long-folder-name-").repeated(8));
        QCOMPARE(shownLines().size(), 2);
        const int widest = canvasWidth(shownLines().last());
        QCOMPARE(s().form().state().MaxItemWidth, widest);
        QCOMPARE(s().form().ListBox1.horizontalExtent(), widest + 10);
        // The bar scrolls over the part that does not fit. With an extent of 1500 and a viewport
        // of 560, for example, its maximum would be 940.
        QCOMPARE(range->maximum(), widest + 10 - list()->viewport()->width());
        qt_test::saveScreenshot(s().window(), QStringLiteral("main-window-unlocked"));
        s().action("mmuv")->trigger();  // delete all
        QVERIFY(shownLines().isEmpty());
        // Deleting the lines must also drop the remembered width, or an empty list could still be
        // scrolled.
        QCOMPARE(s().form().ListBox1.horizontalExtent(), 0);
        QCOMPARE(range->maximum(), 0);
    }

    void lockedMenusStayShutAndHelpMenuOpens() {
        QMenuBar* bar = s().window().menuBar();
        auto* file = s().window().findChild<QMenu*>(QStringLiteral("mmf"));
        // Activating a menu on the bar opens it if its action is enabled. The disabled one has to
        // stay shut, and the help menu below shows that the same call does open a menu.
        bar->setActiveAction(file->menuAction());
        QVERIFY(!file->isVisible());
        auto* help = s().window().findChild<QMenu*>(QStringLiteral("mmc3"));
        bar->setActiveAction(help->menuAction());
        QTRY_VERIFY(help->isVisible());
        help->close();
        QVERIFY(opened_.isEmpty());
    }

    void folderBrowserAndFileDialog() {
        unlock();
        const QString folder = s().makeFolder(QStringLiteral("Выбранная"));
        bool inspected = false;
        // Registered before the menu item is triggered, because trigger() does not return until
        // the dialog has closed. The callback runs while the dialog is up and has to close it.
        s().modals().whenModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            inspected = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Выберите папку"));
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
            auto* newFolder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            QVERIFY(newFolder);  // Qt's own dialog: the desktop offers none of its own here
            QVERIFY(!newFolder->isVisible());
            dialog->selectFile(folder);
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        s().action("mmop")->trigger();
        // Without this check the test could pass its dialog part with no dialog ever shown.
        QVERIFY(inspected);
        QCOMPARE(shownLines(), QStringList{folderLine(folder, false)});

        const QString first = s().makeFile(QStringLiteral("один.txt"));
        const QString second = s().makeFile(QStringLiteral("два.txt"));
        s().modals().whenModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            dialog->setDirectory(s().workDir().path());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // Several names go into the field in quotes, separated by spaces, and are taken from
            // the directory set just above.
            name->setText(QStringLiteral("\"один.txt\" \"два.txt\""));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        s().action("mmof")->trigger();
        // The folder from the first dialog is still listed, so two files make three lines.
        QCOMPARE(shownLines().size(), 3);
        // The order in which the dialog hands over the two files is left open; each one has to be
        // in row 1 or row 2.
        QVERIFY(shownLines()[1].startsWith(first) || shownLines()[2].startsWith(first));
        QVERIFY(shownLines()[1].startsWith(second) || shownLines()[2].startsWith(second));
    }

    void failedFileOperationShowsTheErrorReport() {
        // A file where the data folder should be: the login cannot make the folder.
        s().makeFile(QStringLiteral("Vevuzo rovi"));
        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        // A login that cannot make its data folder must not unlock.
        QVERIFY(s().form().locked());
        QCOMPARE(s().modals().messages().size(), size_t{1});
        QVERIFY(s().modals().messages().front().error);
        // The report has to name the item that failed.
        QVERIFY(s().modals().messages().front().text.contains(QStringLiteral("Vevuzo rovi")));
        s().modals().messages().clear();
    }

    void siteOpensThroughTheDefaultHandler() {
        s().action("N2")->trigger();
        // The expected address comes from the build settings, so the test holds for any site
        // configured there.
        QCOMPARE(opened_, QList<QUrl>{QUrl(toQString(app::buildSettings().siteUrl))});
    }

    void closingSavesTheList() {
        unlock();
        addFolder(QStringLiteral("Сохраняемая"));
        s().window().close();
        QVERIFY(s().window().hasClosed());
        // Nothing in this test saves the list by hand, so the file must come from the close.
        QVERIFY(QFile::exists(s().workDir().file(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini"))));
    }

    void helpWindowOpensModallyAndCloses() {
        // A QPointer turns null when its widget is destroyed, which is how the test later tells a
        // destroyed window from one merely hidden.
        QPointer<QWidget> first;
        s().modals().whenModal([&](QWidget& modal) {
            first = &modal;
            QCOMPARE(modal.windowTitle(), QStringLiteral("Deduvuvu - Справка"));
            QCOMPARE(modal.windowModality(), Qt::ApplicationModal);
            QCOMPARE(modal.size(), QSize(496, 283));
            // Equal limits mean that the window cannot be resized.
            QCOMPARE(modal.minimumSize(), modal.maximumSize());
            QVERIFY(!(modal.windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(modal.windowFlags() & Qt::WindowMaximizeButtonHint));
            auto* memo = modal.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
            QVERIFY(memo);
            QVERIFY(memo->isReadOnly());
            QVERIFY(memo->toPlainText().startsWith(QStringLiteral("Поместите программу в папку и выведите ярлык.\n")));
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(QFontInfo(memo->font()).pixelSize(), 16);
            QCOMPARE(QFontInfo(memo->font()).styleHint(), QFont::Serif);
            QCOMPARE(memo->palette().color(QPalette::Base), QColor(1, 254, 203));
            qt_test::saveScreenshot(modal, QStringLiteral("help-window"));
            auto* close = modal.findChild<QWidget*>(QStringLiteral("Panel1"));
            // Pressed and not yet released, so that the lowered look can be captured; the release
            // then closes the window.
            QTest::mousePress(close, Qt::LeftButton);
            QCOMPARE(close->grab().toImage().pixelColor(0, 12), QColor(255, 255, 255));  // bevels swapped
            QTest::mouseRelease(close, Qt::LeftButton);
        });
        s().action("N1")->trigger();  // returns once the help window has closed
        // Nothing pending means that the callback has run, and with it the checks inside.
        QVERIFY(!s().modals().actionsPending());
        QVERIFY(first.isNull());  // destroyed, not kept

        bool shownAgain = false;
        // The second round opens the help again after the first window was destroyed and closes it
        // in the other way, by close() and not by its panel.
        s().modals().whenModal([&](QWidget& modal) {
            shownAgain = true;
            modal.close();  // the close box
        });
        s().action("N1")->trigger();
        QVERIFY(shownAgain);
    }
};

// Creates the QApplication and runs the private slots as tests. The .moc include after it is
// needed because a class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
