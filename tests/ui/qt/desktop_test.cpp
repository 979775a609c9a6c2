// The desktop as the Qt front-end offers it to the program: message boxes,
// dialogs, the default handler, the cursor, and the registry of its windows.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qt_test_support.h"
#include "ui/controls.h"
#include "ui/qt/qt_desktop.h"
#include "ui/qt/qt_text.h"

namespace {

// The least form a window can be built from.
class SmallForm : public ui::Form {
public:
    SmallForm() : ui::Form("SmallForm") {
        caption = u"Проба";
        clientWidth = 200;
        clientHeight = 100;
        list.bounds = {4, 4, 192, 92};
    }
    ui::ListBox& list = addControl<ui::ListBox>("List", nullptr);
};

// Qt's own dialog lists a folder on a thread of its own, and what it is told
// before the listing arrives may be dropped or undone by it. Shows the
// folder, waits until it lists every name, types `typed` into the name field
// as a person would (a path, a name, or quoted names) and waits until the
// dialog reports `expected` as its choice. When it never does, the dialog is
// cancelled, so that the test fails instead of waiting.
bool chooseOnceListed(QFileDialog& dialog, const QString& folder, const QStringList& listed, const QString& typed,
                      const QStringList& expected) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!model || !name) {
        qWarning("the dialog has no file system model or no name field");
        dialog.reject();
        return false;
    }
    dialog.setDirectory(folder);
    const bool allListed = QTest::qWaitFor(
        [&] {
            const QModelIndex parent = model->index(folder);
            QStringList names;
            for (int row = 0; row < model->rowCount(parent); ++row)
                names.append(model->index(row, 0, parent).data().toString());
            for (const QString& one : listed)
                if (!names.contains(one)) return false;
            return true;
        },
        20000);
    if (!allListed) {
        qWarning("the dialog never listed %s", qPrintable(listed.join(QStringLiteral(", "))));
        dialog.reject();
        return false;
    }
    const bool chosen = QTest::qWaitFor(
        [&] {
            if (name->text() != typed) name->setText(typed);
            return dialog.selectedFiles() == expected;
        },
        20000);
    if (!chosen) {
        qWarning("the dialog chooses %s instead of %s", qPrintable(dialog.selectedFiles().join(QStringLiteral(", "))),
                 qPrintable(expected.join(QStringLiteral(", "))));
        dialog.reject();
        return false;
    }
    return true;
}

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageIsAPlainBoxAndTheErrorReportAnErrorBox() {
        qt_test::ModalDriver modals;
        ui::qt::QtDesktop desktop;
        desktop.showMessage(u"Не правильно ввели пароль");
        desktop.showError(u"<b>Не удалось</b> создать файл");
        QCOMPARE(modals.messages().size(), size_t{2});
        QVERIFY(!modals.messages()[0].error);
        QCOMPARE(modals.messages()[0].text, QStringLiteral("Не правильно ввели пароль"));
        QCOMPARE(modals.messages()[0].title, QStringLiteral("Deduvuvu"));
        QVERIFY(modals.messages()[1].error);
        QCOMPARE(modals.messages()[1].text,
                 QStringLiteral("<b>Не удалось</b> создать файл"));  // shown as written, no markup
    }

    // A window manager draws the title in bold beside the window's icon and
    // its buttons: a box with a short text is still wide enough for that.
    void boxesAreWideEnoughForTheirTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("the program's title, a short text") << QStringLiteral("Deduvuvu") << QStringLiteral("Ок");
        QTest::newRow("the program's title, a message")
            << QStringLiteral("Deduvuvu") << QStringLiteral("Не правильно ввели пароль");
        QTest::newRow("a long title") << QStringLiteral("Deduvuvu — скрытие папок и файлов под паролем")
                                      << QStringLiteral("Готово");
    }

    void boxesAreWideEnoughForTheirTitle() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        qt_test::ModalDriver modals;
        ui::qt::QtDesktop desktop(nullptr, title);
        desktop.showMessage(ui::qt::toU16(text));
        desktop.showError(ui::qt::toU16(text));
        QCOMPARE(modals.messages().size(), size_t{2});
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The title, and a square two lines tall for the icon and each of three buttons.
        const int titleBar = metrics.horizontalAdvance(title) + 4 * 2 * metrics.lineSpacing();
        for (const qt_test::ModalDriver::Message& message : modals.messages()) {
            QCOMPARE(message.title, title);
            QVERIFY2(message.width >= titleBar,
                     qPrintable(QStringLiteral("%1 px wide, the title bar needs %2").arg(message.width).arg(titleBar)));
        }
    }

    void folderBrowserOffersFoldersOnlyAndNoNewFolder() {
        qt_test::TemporaryWorkDir work;
        const QString folder = work.file(QStringLiteral("Выбранная"));
        QVERIFY(QDir().mkpath(folder));
        qt_test::ModalDriver modals;
        modals.whenModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Выберите папку"));
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
            auto* newFolder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            QVERIFY(newFolder);  // Qt's own dialog: the desktop offers none of its own here
            QVERIFY(!newFolder->isVisible());
            QVERIFY(chooseOnceListed(*dialog, work.path(), {QStringLiteral("Выбранная")}, folder, {folder}));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        modals.whenModal([](QWidget& modal) { QMetaObject::invokeMethod(&modal, "reject"); });
        ui::qt::QtDesktop desktop;
        const std::optional<std::u16string> chosen = desktop.browseForFolder(u"Выберите папку");
        QVERIFY(chosen);
        QCOMPARE(ui::qt::toQString(*chosen), QDir::toNativeSeparators(folder));
        QVERIFY(!desktop.browseForFolder(u"Выберите папку"));  // cancelled
        QVERIFY(!modals.actionsPending());
    }

    void fileDialogChoosesSeveralExistingFiles() {
        qt_test::TemporaryWorkDir work;
        for (const char* name : {"один.txt", "два.txt"}) {
            QFile file(work.file(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        qt_test::ModalDriver modals;
        modals.whenModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            QVERIFY(chooseOnceListed(*dialog, work.path(), {QStringLiteral("один.txt"), QStringLiteral("два.txt")},
                                     QStringLiteral("\"один.txt\" \"два.txt\""),
                                     {work.file(QStringLiteral("один.txt")), work.file(QStringLiteral("два.txt"))}));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        modals.whenModal([](QWidget& modal) { QMetaObject::invokeMethod(&modal, "reject"); });
        ui::qt::QtDesktop desktop;
        const std::optional<std::vector<std::u16string>> files = desktop.chooseFiles();
        QVERIFY(files);
        QStringList chosen;
        for (const std::u16string& file : *files) chosen.append(ui::qt::toQString(file));
        chosen.sort();
        QCOMPARE(chosen, (QStringList{work.file(QStringLiteral("два.txt")), work.file(QStringLiteral("один.txt"))}));
        QVERIFY(!desktop.chooseFiles());  // cancelled
    }

    // Names typed into the file dialog's name field, key by key as a person
    // types them, with the filter that keeps hidden items out in force: every
    // one is chosen, in the order typed, a Cyrillic name, one the filter
    // hides and one never listed among them.
    void everyTypedNameIsChosen_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("three, the last Cyrillic")
            << QStringLiteral("\"a.txt\" \"c.txt\" \"файл.txt\"")
            << QStringList{QStringLiteral("a.txt"), QStringLiteral("c.txt"), QStringLiteral("файл.txt")};
        QTest::newRow("two, the second Cyrillic") << QStringLiteral("\"a.txt\" \"файл.txt\"")
                                                  << QStringList{QStringLiteral("a.txt"), QStringLiteral("файл.txt")};
        QTest::newRow("the Cyrillic name first")
            << QStringLiteral("\"файл.txt\" \"b.txt\" \"a.txt\"")
            << QStringList{QStringLiteral("файл.txt"), QStringLiteral("b.txt"), QStringLiteral("a.txt")};
        QTest::newRow("one the filter hides") << QStringLiteral("\"c.txt\" \"тайный.txt\"")
                                              << QStringList{QStringLiteral("c.txt"), QStringLiteral("тайный.txt")};
        QTest::newRow("one name, no quotes") << QStringLiteral("файл.txt") << QStringList{QStringLiteral("файл.txt")};
    }

    void everyTypedNameIsChosen() {
        QFETCH(QString, typed);
        QFETCH(QStringList, chosen);
        qt_test::TemporaryWorkDir work;
        sys::posix::PosixFileSystem files;
        for (const char* name : {"a.txt", "b.txt", "c.txt", "файл.txt", "тайный.txt"}) {
            QFile file(work.file(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(files.setAttributes(ui::qt::toU16(work.file(QStringLiteral("тайный.txt"))), 0x06));
        qt_test::ModalDriver modals;
        modals.whenModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(model && name);
            dialog->setDirectory(work.path());
            const bool listed = QTest::qWaitFor([&] { return model->rowCount(model->index(work.path())) >= 5; }, 20000);
            // The field must have the keyboard's focus, as when a person types.
            dialog->activateWindow();
            name->setFocus(Qt::OtherFocusReason);
            const bool focused = QTest::qWaitFor([&] { return name->hasFocus(); }, 20000);
            if (!listed || !focused) {
                dialog->reject();
                QVERIFY2(listed, "the dialog never listed the folder");
                QVERIFY2(focused, "the name field never took the focus");
            }
            for (const QChar c : typed) qt_test::pressKey(*dialog, static_cast<Qt::Key>(c.toUpper().unicode()), {}, c);
            QCOMPARE(name->text(), typed);
            qt_test::pressKey(*dialog, Qt::Key_Return);
            if (dialog->isVisible()) dialog->reject();  // refused: the test fails below
        });
        ui::qt::QtDesktop desktop(&files);
        const std::optional<std::vector<std::u16string>> answer = desktop.chooseFiles();
        QVERIFY(!modals.actionsPending());
        QVERIFY2(answer, "the dialog chose nothing");
        QStringList expected;
        for (const QString& one : chosen) expected.append(work.file(one));
        QStringList got;
        for (const std::u16string& file : *answer) got.append(ui::qt::toQString(file));
        QCOMPARE(got, expected);
        QVERIFY(modals.messages().empty());
    }

    // The data folder lives in the folder the program started in: browsing
    // elsewhere in either dialog leaves the current directory where it was.
    void dialogsLeaveTheCurrentDirectoryAlone() {
        qt_test::TemporaryWorkDir work;
        const QString started = QDir::currentPath();
        const QString elsewhere = work.file(QStringLiteral("elsewhere/inner"));
        QVERIFY(QDir().mkpath(elsewhere));
        QFile file(elsewhere + QStringLiteral("/a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qt_test::ModalDriver modals;
        modals.whenModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            const QString outer = work.file(QStringLiteral("elsewhere"));
            QVERIFY(chooseOnceListed(*dialog, outer, {QStringLiteral("inner")}, elsewhere, {elsewhere}));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        modals.whenModal([&](QWidget& modal) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            QVERIFY(chooseOnceListed(*dialog, elsewhere, {QStringLiteral("a.txt")}, QStringLiteral("a.txt"),
                                     {elsewhere + QStringLiteral("/a.txt")}));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        ui::qt::QtDesktop desktop;
        QVERIFY(desktop.browseForFolder(u"Выберите папку"));
        QCOMPARE(QDir::currentPath(), started);
        const std::optional<std::vector<std::u16string>> files = desktop.chooseFiles();
        QVERIFY(files && files->size() == 1);
        QCOMPARE(ui::qt::toQString(files->front()), elsewhere + QStringLiteral("/a.txt"));
        QCOMPARE(QDir::currentPath(), started);
    }

    void pathsAndAddressesGoToTheDefaultHandler() {
        qt_test::OpenedUrls opened;
        qt_test::FakeOpener opener(0);
        qt_test::ModalDriver modals;
        ui::qt::QtDesktop desktop;
        desktop.openPath(u"/tmp/Папка с пробелом", u"Не открылась");
        desktop.openPath(u"/tmp/-x; echo ой", u"Не открылась");  // one argument, never a shell's text
        desktop.openUrl(u"https://deduvuvu.example.org/");
        desktop.openUrl(u"https://exa mple.org/");  // not an address: handed to no one
        QCOMPARE(opened.urls(), (QList<QUrl>{QUrl(QStringLiteral("https://deduvuvu.example.org/"))}));
        // Two openers run side by side: either may write first.
        auto openedInAnyOrder = [&] {
            QStringList paths = opener.opened();
            paths.sort();
            return paths;
        };
        QTRY_COMPARE(openedInAnyOrder(),
                     (QStringList{QStringLiteral("/tmp/-x; echo ой"), QStringLiteral("/tmp/Папка с пробелом")}));
        // The opener answered success: no report, however long one waits.
        QVERIFY(QTest::qWaitFor([&] { return desktop.openersRunning() == 0; }, 10000));
        QCoreApplication::processEvents();
        QVERIFY(modals.messages().empty());
    }

    // The opener's failures: no program for the type, and no opener at all
    // (Qt's own launcher then finds nothing on this platform).
    void pathNoProgramCouldOpenIsReportedAsAnError() {
        for (const int exitCode : {3, 4, qt_test::FakeOpener::kNoOpener}) {
            qt_test::FakeOpener opener(exitCode);
            qt_test::ModalDriver modals;
            ui::qt::QtDesktop desktop;
            desktop.openPath(u"/tmp/Личная папка", u"Ни одна программа не смогла открыть \"/tmp/Личная папка\"");
            QTRY_COMPARE(modals.messages().size(), size_t{1});
            QVERIFY(modals.messages().front().error);
            QCOMPARE(modals.messages().front().text,
                     QStringLiteral("Ни одна программа не смогла открыть \"/tmp/Личная папка\""));
        }
    }

    // What the desktop hides stays out of both of the program's dialogs: a
    // folder its folder's `.hidden` names, a file whose word reads hidden
    // (and is named in no list), and the program's own data folder.
    void dialogsListNothingTheDesktopHides() {
        qt_test::TemporaryWorkDir work;
        sys::posix::PosixFileSystem files;
        const QStringList shown{QStringLiteral("Видимая"), QStringLiteral("видимый.txt")};
        QVERIFY(QDir().mkpath(work.file(QStringLiteral("Видимая"))));
        QVERIFY(QDir().mkpath(work.file(QStringLiteral("Личная папка"))));
        QVERIFY(QDir().mkpath(work.file(QStringLiteral("Vevuzo rovi"))));
        for (const QString& name : {QStringLiteral("видимый.txt"), QStringLiteral("тайный.txt")}) {
            QFile file(work.file(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(files.setAttributes(ui::qt::toU16(work.file(QStringLiteral("тайный.txt"))), 0x06));
        {
            // The list names the folder alone: the file is hidden by its word only.
            QFile list(work.file(QStringLiteral(".hidden")));
            QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
            list.write("Личная папка\n");
        }
        const QStringList hidden{QStringLiteral("Личная папка"), QStringLiteral("тайный.txt"),
                                 QStringLiteral("Vevuzo rovi")};

        // The dialog's own model lists every name; the view shows what is left.
        auto expectListing = [&](QWidget& modal, const QStringList& expected) {
            auto* dialog = qobject_cast<QFileDialog*>(&modal);
            QVERIFY(dialog);
            dialog->setDirectory(work.path());
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(model && view);
            auto names = [](const QAbstractItemModel& from, const QModelIndex& parent) {
                QStringList listed;
                for (int row = 0; row < from.rowCount(parent); ++row)
                    listed.append(from.index(row, 0, parent).data().toString());
                return listed;
            };
            const bool allRead = QTest::qWaitFor(
                [&] {
                    const QStringList all = names(*model, model->index(work.path()));
                    for (const QString& name :
                         expected + QStringList{QStringLiteral("Личная папка"), QStringLiteral("Vevuzo rovi")})
                        if (!all.contains(name)) return false;
                    return names(*view->model(), view->rootIndex()).size() >= expected.size();
                },
                20000);
            const QStringList listed = names(*view->model(), view->rootIndex());
            dialog->reject();
            QVERIFY2(allRead, qPrintable(listed.join(QStringLiteral(", "))));
            for (const QString& name : expected) QVERIFY2(listed.contains(name), qPrintable(name));
            for (const QString& name : hidden) QVERIFY2(!listed.contains(name), qPrintable(name));
        };
        qt_test::ModalDriver modals;
        modals.whenModal([&](QWidget& modal) { expectListing(modal, {QStringLiteral("Видимая")}); });
        modals.whenModal([&](QWidget& modal) { expectListing(modal, shown); });
        ui::qt::QtDesktop desktop(&files);
        desktop.keepOutOfDialogs(ui::qt::toU16(work.file(QStringLiteral("Vevuzo rovi"))));
        QVERIFY(!desktop.browseForFolder(u"Выберите папку"));
        QVERIFY(!desktop.chooseFiles());
        QVERIFY(!modals.actionsPending());
    }

    void hourglassIsTheWaitCursorUntilRestored() {
        ui::qt::QtDesktop desktop;
        desktop.setCursor(ui::Cursor::Hourglass);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        desktop.setCursor(ui::Cursor::Hourglass);  // once is enough: one restore ends it
        desktop.setCursor(ui::Cursor::Default);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(desktop.cursor() == ui::Cursor::Default);
    }

    void desktopKnowsEachWindowItMadeWhileItLives() {
        ui::qt::QtDesktop desktop;
        SmallForm form;
        int closes = 0;
        form.onClose = [&] { ++closes; };
        std::unique_ptr<ui::qt::FormWindow> window = desktop.createWindow(form);
        QCOMPARE(desktop.windowOf(form), window.get());

        desktop.setDropAcceptance(form, true);
        QVERIFY(window->acceptsDroppedFiles());
        desktop.setDropAcceptance(form, false);
        QVERIFY(!window->acceptsDroppedFiles());
        window->open();
        desktop.close(form);
        QCOMPARE(closes, 1);
        QVERIFY(window->hasClosed());

        window.reset();
        QCOMPARE(desktop.windowOf(form), nullptr);
        desktop.close(form);  // a form without a window: nothing to close
        desktop.setDropAcceptance(form, true);
        QCOMPARE(closes, 1);
    }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
