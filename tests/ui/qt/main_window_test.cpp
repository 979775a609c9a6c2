// The main window and the help window in real widgets: that each widget is
// built from its control and mirrors it, that real keys, mouse, drags and
// timers reach the model, and how the widgets paint. What the program does
// with those events is the scenarios' to show.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/messages.h"
#include "list/entry_line.h"
#include "qt_test_support.h"
#include "storage/list_file_format.h"
#include "ui/anchoring.h"
#include "ui/keys.h"
#include "ui/qt/colours.h"
#include "ui/qt/fonts.h"
#include "ui/qt/qt_text.h"

using qt_test::MainWindowSession;
using qt_test::pressKey;
using ui::qt::toQColor;
using ui::qt::toQString;

namespace {

// Renders the widget through its own paint code at the moment of the call, so the colour shows the
// present state and does not depend on what lies over the widget on the screen. The point counts
// from the widget's own top left corner.
QColor pixelAt(QWidget& widget, QPoint point) { return widget.grab().toImage().pixelColor(point); }

// Both types hold a corner and a size, so the numbers carry over unchanged. Only QRect::right()
// needs care: it is the last column inside, so left 4 and width 10 give 13, not 14.
QRect toQRect(const ui::Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

// Sends a drag over the window offering these actions and, when the window
// takes it, the drop. Answers the action the window answered with, or
// Qt::IgnoreAction when it refused the drag.
Qt::DropAction dropOn(QWidget& window, const QList<QUrl>& urls,
                      Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    // The mime data lives on this stack frame and the events only point to it. That works because
    // sendEvent() returns after the handlers have run; posted events would outlive the data.
    QMimeData data;
    data.setUrls(urls);
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(centre + QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    // The helper returns a value, so QVERIFY, which leaves by a bare return, cannot be used here.
    // A disagreement between the two answers therefore ends the whole test program through qFatal.
    if (enter.isAccepted() != move.isAccepted() || enter.dropAction() != move.dropAction())
        qFatal("a drag answered differently on entering and moving");
    // A source that was refused never delivers its drop, so none is sent here either, and the
    // form's drop handler stays untouched for a refused drag.
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(QPointF(centre), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    // The source acts on the action of the drop itself, so that one must repeat what the drag was
    // promised. Past this check the returned action holds for all three events.
    if (!drop.isAccepted() || drop.dropAction() != enter.dropAction())
        qFatal("a drop answered otherwise than its drag");
    return drop.dropAction();
}

// The first and last rows of a picture of the password field that hold the
// navy ink of its masks (the frame is grey, the face white).
std::pair<int, int> maskInkRows(const QImage& picture) {
    // Minus one stands for no ink found. A picture without masks gives {-1, -1}, which the caller
    // has to rule out before it computes a centre from the rows.
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Ink is dark in red and green and at least 40 bluer than it is red. Navy (0, 0, 128)
            // passes; a grey (160, 160, 160) fails on red, a dark grey (60, 60, 60) fails because
            // 60 is below 100, and a half blended edge (128, 128, 192) fails on red too.
            if (pixel.red() >= 100 || pixel.green() >= 100 || pixel.blue() < pixel.red() + 40) continue;
            // Rows are visited from the top, so the first hit fixes the upper end while every
            // later row with ink moves the lower end down. Ink in rows 8 to 12 gives {8, 12}; one
            // pixel settles a row, hence the break.
            if (first < 0) first = y;
            last = y;
            break;
        }
    return {first, last};
}

// Every widget lies where the window model puts its control for the present
// size of the widget's parent.
void expectLaidOutAsTheModelSays(ui::qt::FormWindow& window) {
    // A failed check in here returns only from this helper. Qt Test has then recorded the failure,
    // but the calling test goes on with its next line.
    const ui::Form& form = window.form();
    for (const ui::Control* control : form.controls()) {
        QWidget* widget = window.widgetFor(*control);
        QVERIFY2(widget, control->name().c_str());
        const ui::Control* parent = control->parent();
        // A control's bounds are relative to its parent, so the design size to measure against is
        // the parent control's own, or the form's client area for a control without a parent.
        const ui::Size parentDesign = parent ? ui::Size{parent->bounds.width, parent->bounds.height}
                                             : ui::Size{form.clientWidth, form.clientHeight};
        const QSize parentNow = widget->parentWidget()->size();
        // Geometry is counted from the Qt parent. Without this check a widget hung under the wrong
        // parent could have the right numbers and still lie in the wrong place.
        QCOMPARE(widget->parentWidget(), parent ? window.widgetFor(*parent) : window.clientArea());
        // The expected place is computed from the design and the parent's actual size, not from an
        // earlier geometry. The same check therefore serves a window as built and one resized by
        // any amount.
        const ui::Rect expected = ui::anchoredBounds(control->bounds, control->anchors, parentDesign,
                                                     {parentNow.width(), parentNow.height()});
        QVERIFY2(widget->geometry() == toQRect(expected), control->name().c_str());
    }
}

// Walks the tree depth first and puts each item before its children: a menu A holding B and C,
// followed by D, gives A, B, C, D. Results are added to what the vector already holds.
void collectItems(const std::vector<ui::MenuItem*>& items, std::vector<ui::MenuItem*>& all) {
    for (ui::MenuItem* item : items) {
        all.push_back(item);
        collectItems(item->children(), all);
    }
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Optional so that the window can be built and destroyed around each test while this object
    // lives on. The accessors below dereference it unchecked and are valid only between init() and
    // cleanup().
    std::optional<MainWindowSession> session_;
    // No test hands anything to the real desktop.
    std::optional<qt_test::OpenedUrls> opened_;

    MainWindowSession& s() { return *session_; }
    app::MainWindow& form() { return s().form(); }
    ui::qt::FormWindow& window() { return s().window(); }
    QWidget* widget(const ui::Control& control) { return window().widgetFor(control); }
    // The cast is unchecked: it relies on the window making a QLineEdit for the password field,
    // just as list() relies on a QListView. If the window came to use another widget class, both
    // accessors would have to change with it.
    QLineEdit* edit() { return static_cast<QLineEdit*>(widget(form().passwordField)); }
    QListView* list() { return static_cast<QListView*>(widget(form().entryList)); }
    // Reads the rows from the Qt item model, not from entryList, so comparing the result with the
    // form's lines really tests the mirroring.
    QStringList shownLines() {
        QStringList lines;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            lines.append(list()->model()->index(row, 0).data().toString());
        return lines;
    }
    // The six command buttons that the password bar covers while the window is locked. The login
    // button is left out because it is reachable at just the opposite times.
    std::vector<ui::Panel*> buttonBar() {
        return {&form().saveButton, &form().deleteButton, &form().showButton,
                &form().hideButton, &form().undoButton,   &form().openButton};
    }

private Q_SLOTS:
    void init() {
        session_.emplace();
        opened_.emplace();
    }

    void cleanup() {
        // A message a test expects must be cleared by that test, or it is reported here as
        // unexpected. QFAIL returns at once and skips the resets below; the next emplace() in
        // init() then destroys the old session before it builds a new one.
        if (session_ && !s().modals().messages().empty())
            QFAIL(qPrintable(QStringLiteral("unexpected message: ") + s().modals().messages().front().text));
        // The session goes first, so that opened_ is still in place while the window is being torn
        // down.
        session_.reset();
        opened_.reset();
    }

    void windowIsBuiltFromItsForm() {
        QCOMPARE(window().windowTitle(), toQString(form().caption));
        QCOMPARE(window().clientArea()->size(), QSize(form().clientWidth, form().clientHeight));
        QCOMPARE(window().clientArea()->palette().color(QPalette::Window), toQColor(form().colour));
        // This equality is what lets the resize test ask for a size that is too small and expect
        // to land exactly on the minimum.
        QCOMPARE(window().minimumSize(), window().size());  // the designed client area is the least it keeps
        QVERIFY(window().windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(!window().windowIcon().isNull());
        expectLaidOutAsTheModelSays(window());
        for (const ui::Control* control : form().controls()) {
            QWidget* mirrored = widget(*control);
            QCOMPARE(mirrored->objectName(), QString::fromStdString(control->name()));
            // QFontInfo describes the font Qt really found, while QFont only repeats the request.
            // The comparison therefore also fails when the wanted pixel size could not be had.
            QCOMPARE(QFontInfo(mirrored->font()).pixelSize(), control->font.heightPixels);
            // Everything further down in the loop reads fields of ui::Panel. This check on the
            // kind is what makes the static_cast below valid.
            if (control->kind() != ui::ControlKind::Panel) continue;
            const auto& panel = static_cast<const ui::Panel&>(*control);
            QCOMPARE(mirrored->toolTip(), toQString(panel.hint));
            QCOMPARE(mirrored->cursor().shape(), panel.handCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
            // The face, just inside the bevels.
            const int bevels =
                panel.bevelWidth * ((panel.bevelOuter() != ui::Bevel::None) + (panel.bevelInner() != ui::Bevel::None));
            // Every bevel other than None takes up its width, Space included, although that one
            // shows only the face colour. With a width of 2, two such bevels put the sample at (4,
            // 4), a single one at (2, 2).
            QCOMPARE(pixelAt(*mirrored, {bevels, bevels}), toQColor(panel.colour));
        }
        // Some Qt widgets, line edits among them, accept drops by default and would take a dropped
        // path as text before the window saw it. The switch has to be off on each child, those Qt
        // creates inside its own widgets included.
        for (const QWidget* child : window().findChildren<QWidget*>())
            QVERIFY2(!child->acceptDrops(), qPrintable(child->objectName()));  // a drop anywhere is the window's
        qt_test::saveScreenshot(window(), QStringLiteral("main-window-locked"));
    }

    void menuBarMirrorsTheMenuTree() {
        const QList<QAction*> bar = window().menuBar()->actions();
        // Comes before the loop because it also keeps the index in range: when the counts differ,
        // QCOMPARE leaves the test before menu() is read past its end.
        QCOMPARE(bar.size(), qsizetype(form().menu().size()));
        for (qsizetype i = 0; i < bar.size(); ++i)
            QCOMPARE(bar[i], window().actionFor(*form().menu()[static_cast<std::size_t>(i)]));
        std::vector<ui::MenuItem*> items;
        collectItems(form().menu(), items);
        for (ui::MenuItem* item : items) {
            QAction* action = window().actionFor(*item);
            QVERIFY2(action, item->name().c_str());
            QCOMPARE(action->objectName(), QString::fromStdString(item->name()));
            QCOMPARE(action->isSeparator(), item->isSeparator());
            if (!item->isSeparator()) QCOMPARE(action->text(), toQString(item->caption()));
            QCOMPARE(action->isEnabled(), item->enabled());
        }
        // Switched on and off again after the window was built. A single direction could pass on
        // the starting state alone, without any change having travelled from the model to the
        // action.
        form().fileMenu.setEnabled(true);
        QVERIFY(window().actionFor(form().fileMenu)->isEnabled());
        form().fileMenu.setEnabled(false);
        QVERIFY(!window().actionFor(form().fileMenu)->isEnabled());
    }

    void resizedControlsLieWhereTheModelPutsThem() {
        window().resize(window().size() + QSize(100, 50));
        // The client area must take up the whole growth of 100 by 50, which means that the menu
        // bar keeps its height at the new width.
        QCOMPARE(window().clientArea()->size(), QSize(form().clientWidth + 100, form().clientHeight + 50));
        expectLaidOutAsTheModelSays(window());
        // Locked: the password bar lies over every button, at this width too.
        QWidget* bar = widget(form().passwordBar);
        for (ui::Panel* button : buttonBar()) {
            QWidget* face = widget(*button);
            // The buttons and the password bar have different parents, so their geometries cannot
            // be compared directly. Mapping the button's corner into the client area brings both
            // into one coordinate system.
            const QRect onClient(face->mapTo(window().clientArea(), QPoint(0, 0)), face->size());
            QVERIFY2(bar->geometry().contains(onClient), button->name().c_str());
            // Containment alone does not tell which widget is on top. childAt() answers with the
            // one a click at that point would meet, which has to be the bar or something inside
            // it; a null answer fails as well, since the bar is no ancestor of null.
            QWidget* hit = window().clientArea()->childAt(onClient.center());
            QVERIFY2(hit == bar || bar->isAncestorOf(hit), button->name().c_str());
        }
        // Far below the minimum on both axes. Qt holds a resize to the widget's minimum size, so
        // the window must end up exactly there.
        window().resize(300, 200);
        QCOMPARE(window().size(), window().minimumSize());
    }

    void timerFiresByItselfAndTheFieldMirrorsTheEdit() {
        // Found by its object name and not through the form, so that the test looks at the very
        // QTimer which the window runs for the model's timer.
        QTimer* timer = window().findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), form().promptTimer.intervalMs());
        QCOMPARE(edit()->text(), toQString(form().passwordField.text()));
        QVERIFY(edit()->isReadOnly());
        QCOMPARE(edit()->echoMode(), QLineEdit::Normal);

        // The wait keeps the event loop turning until the real timer has gone off; nothing here
        // fires it by hand, as skipPrompt() does for other tests. The 20 seconds are only an upper
        // limit, and the wait ends as soon as the condition holds.
        QTRY_VERIFY_WITH_TIMEOUT(!form().promptTimer.enabled(), 20000);
        QVERIFY(!timer->isActive());
        QCOMPARE(edit()->text(), toQString(form().passwordField.text()));
        QCOMPARE(edit()->isReadOnly(), form().passwordField.readOnly());
        QCOMPARE(edit()->font().pointSize(), form().passwordField.fontSizePoints());
        QCOMPARE(edit()->echoMode(), QLineEdit::Password);
        // Qt asks the widget's style which character masks a password, so the model's choice can
        // only be seen through that style hint. The two typed letters below must then show as two
        // asterisks while the model holds the plain text.
        QCOMPARE(edit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit()),
                 int(form().passwordField.passwordChar()));
        QTest::keyClicks(edit(), QStringLiteral("ab"));
        QVERIFY(form().passwordField.text() == u"ab");  // typing reaches the model
        QCOMPARE(edit()->displayText(), QStringLiteral("**"));
        qt_test::saveScreenshot(window(), QStringLiteral("main-window-password"));
    }

    void everyKeyDownReachesTheFormOnceBeforeTheWidget() {
        // Before the prompt is over the field is read-only, and typed letters would not show
        // whether they had reached it.
        s().skipPrompt();
        std::vector<int> seen;
        // Takes the place of the form's own shortcut handling, so Return below runs no login and
        // the keys are merely recorded. Space and X are claimed in order to compare a key the form
        // takes with one it leaves alone.
        form().onShortCut = [&](int key, bool& handled) {
            seen.push_back(key);
            handled = key == ui::vk::kSpace || key == 'X';
        };
        // The form sees all four keys, A, Space, X and B, but the two it claims stop there, which
        // leaves "ab" in the field.
        QTest::keyClicks(edit(), QStringLiteral("a xb"));
        QCOMPARE(edit()->text(), QStringLiteral("ab"));  // what the form took never reached the field
        pressKey(window(), Qt::Key_F5);                  // the field leaves it to its parents: still seen once
        pressKey(window(), Qt::Key_X, Qt::ControlModifier);
        pressKey(window(), Qt::Key_Z, Qt::ShiftModifier);
        pressKey(window(), Qt::Key_M, Qt::NoModifier, QStringLiteral("m"));
        pressKey(window(), Qt::Key_M, Qt::NoModifier, QStringLiteral("m"), true);  // held down
        pressKey(window(), Qt::Key_Return);
        // Ten entries for ten key presses: four typed, then F5, X, Z, M twice and Return. Letters
        // arrive as upper case key codes whatever text or modifier came with them, and the repeat
        // of a held key counts as a press of its own.
        QCOMPARE(seen,
                 (std::vector<int>{'A', ui::vk::kSpace, 'X', 'B', ui::vk::kF5, 'X', 'Z', 'M', 'M', ui::vk::kReturn}));
    }

    void focusFollowsTheModelAndTheWindowHoldsItWhenTheModelNamesNone() {
        QCOMPARE(form().focused(), &form().passwordField);
        QCOMPARE(window().focusWidget(), edit());
        // A login that loads an empty list hides the password bar and its field.
        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        QVERIFY(!form().locked());
        QVERIFY(!widget(form().passwordBar)->isVisible());
        QCOMPARE(form().focused(), nullptr);
        // Qt tends to move the focus on to some other widget when the one that has it is hidden.
        // The window must hold it instead, because a focused control that the model knows nothing
        // of would take keys in the form's place.
        QCOMPARE(window().focusWidget(), &window());  // not a control Qt picked
        QCOMPARE(QApplication::focusWidget(), &window());
        // Keys still reach the form.
        std::vector<int> seen;
        form().onShortCut = [&](int key, bool& handled) {
            seen.push_back(key);
            handled = true;
        };
        pressKey(window(), Qt::Key_F5);
        QCOMPARE(seen, std::vector<int>{ui::vk::kF5});

        // The user clicks into the list: the model learns of it.
        list()->setFocus(Qt::MouseFocusReason);
        QCOMPARE(form().focused(), &form().entryList);
        // The model moves it: the widget follows.
        form().passwordBar.setVisible(true);
        // Comes after the bar is made visible, because the field lies inside it and a hidden
        // widget cannot hold the keyboard focus.
        form().setFocus(&form().passwordField);
        QCOMPARE(window().focusWidget(), edit());
        form().setFocus(nullptr);
        QCOMPARE(window().focusWidget(), &window());
    }

    void panelPressesReachTheModelAndPaintTheBevel() {
        ui::Panel& hide = form().hideButton;
        form().passwordBar.setVisible(false);  // uncovered, as after a login: a covered button takes no click
        int clicks = 0;
        hide.onClick = [&] { ++clicks; };
        QWidget* face = widget(hide);
        const QColor shadow(160, 160, 160);
        // Three pixels in from the left edge and well away from the corners. The pixel shows the
        // face colour while the inner bevel is Space and the shadow colour while it is lowered, so
        // one sample tells the two states apart.
        const QPoint innerBevel(3, 12);
        QCOMPARE(pixelAt(*face, innerBevel), toQColor(hide.colour));
        // The right button moves the bevel like any other press but must not count as a click.
        // Both halves are checked, the drawing by pixel and the command by the counter.
        QTest::mousePress(face, Qt::RightButton);
        QVERIFY(hide.bevelInner() == ui::Bevel::Lowered);
        QCOMPARE(pixelAt(*face, innerBevel), shadow);
        QTest::mouseRelease(face, Qt::RightButton);
        QVERIFY(hide.bevelInner() == ui::Bevel::Space);
        QCOMPARE(pixelAt(*face, innerBevel), toQColor(hide.colour));
        QCOMPARE(clicks, 0);
        // The primary button released away from the panel: no click either.
        QTest::mousePress(face, Qt::LeftButton);
        // The release lies outside the panel, 20 pixels beyond its top left corner. Dragging off a
        // button before letting go has to cancel the command.
        QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(clicks, 0);
        QTest::mouseClick(face, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QVERIFY(hide.bevelInner() == ui::Bevel::Space);
    }

    void dropsAreAnsweredWithCopyAndOnlyTheFirstItemCounts() {
        std::vector<std::vector<std::u16string>> dropped;
        form().onDropFiles = [&](const ui::DroppedItems& items) { dropped.push_back(items.read()); };
        const QUrl first = QUrl::fromLocalFile(QStringLiteral("/tmp/Брошенная"));
        const QUrl web(QStringLiteral("https://example.org/x"));
        // Copy, even when the source would rather move: it must never delete what it dragged here.
        QCOMPARE(dropOn(window(), {first, QUrl::fromLocalFile(QStringLiteral("/tmp/b"))}), Qt::CopyAction);
        QCOMPARE(dropOn(window(), {first, web}), Qt::CopyAction);  // whatever follows the first
        // Only the first item decides. A web address in front makes the window refuse the whole
        // drag, although a usable local folder follows it.
        QCOMPARE(dropOn(window(), {web, first}), Qt::IgnoreAction);
        QCOMPARE(dropOn(window(), {first}, Qt::MoveAction), Qt::IgnoreAction);  // a source that only moves
        s().desktop().setDropAcceptance(form(), false);
        QCOMPARE(dropOn(window(), {first}), Qt::IgnoreAction);
        // Of the five drags only the first two were accepted, so the handler must have run exactly
        // twice. Each run got a single path, whether a second folder or a web address came behind
        // it.
        QCOMPARE(dropped.size(), size_t{2});
        QVERIFY(dropped[0] == std::vector<std::u16string>{u"/tmp/Брошенная"});
        QVERIFY(dropped[1] == std::vector<std::u16string>{u"/tmp/Брошенная"});
    }

    void loginUnlocksAndDroppedFoldersAreListed() {
        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        QVERIFY(!form().locked());
        // Folders every Debian system has, so that the picture is the same at
        // every run; listing them changes nothing on the disk.
        for (const QString& folder : {QStringLiteral("/usr/share/doc"), QStringLiteral("/usr/share/fonts")})
            QCOMPARE(dropOn(window(), {QUrl::fromLocalFile(folder)}), Qt::CopyAction);
        QCOMPARE(shownLines().size(), 2);
        QVERIFY(window().actionFor(form().fileMenu)->isEnabled());
        qt_test::saveScreenshot(window(), QStringLiteral("main-window-unlocked"));
    }

    void lockedWindowIgnoresADrop() {
        const QString folder = s().makeFolder(QStringLiteral("Папка"));
        // The window still answers Copy while locked; it is the form that then does nothing with
        // the item. The unchanged list is therefore the thing to check, not the answer to the
        // drag.
        QCOMPARE(dropOn(window(), {QUrl::fromLocalFile(folder)}), Qt::CopyAction);
        QVERIFY(form().entryList.lines().empty());
        QVERIFY(!form().state().listModified);
    }

    void doubleClickRunsTheCommandOnceAndTheButtonIsDrawnReleasedFirst() {
        form().passwordBar.setVisible(false);
        form().entryList.setLines({u"/a", u"/b"});
        form().entryList.select(0);
        QWidget* remove = widget(form().deleteButton);
        // As the windowing system delivers them: two presses in quick succession.
        QTest::mouseDClick(window().windowHandle(), Qt::LeftButton, {},
                           remove->mapTo(&window(), remove->rect().center()));
        // Two presses took away one line only. Had the second run the command too, it would have
        // had no selection to work on and left a message, which the next check rules out.
        QVERIFY(form().entryList.lines() == std::vector<std::u16string>{u"/b"});
        QVERIFY(s().modals().messages().empty());  // no second delete finding nothing selected
        QVERIFY(form().deleteButton.bevelInner() == ui::Bevel::Space);

        ui::Panel& hide = form().hideButton;
        std::vector<ui::Bevel> bevelAtClick;
        // The bevel is recorded inside the click handler because by the time mouseClick() returns
        // it is Space in either case. Only the value seen here tells whether the panel was
        // released before or after its command ran.
        hide.onClick = [&] { bevelAtClick.push_back(hide.bevelInner()); };
        QWidget* face = widget(hide);
        QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, face->mapTo(&window(), face->rect().center()));
        QCOMPARE(bevelAtClick, std::vector<ui::Bevel>{ui::Bevel::Space});
    }

    void keyOfAFailedCommandNeverReachesTheField() {
        s().skipPrompt();
        form().onShortCut = [&](int key, bool& handled) {
            // Other keys go back unhandled, so the "b" typed after the failure shows that the
            // field still takes input.
            if (key != 'A') return;
            // Marked as handled before the throw. The window has to respect that mark even though
            // the handler never returns normally, and it has to turn the exception into an error
            // message before it gets out into Qt's event handling.
            handled = true;
            throw std::runtime_error("Не удалось создать папку");
        };
        QTest::keyClicks(edit(), QStringLiteral("ab"));
        QCOMPARE(edit()->text(), QStringLiteral("b"));
        QCOMPARE(s().modals().messages().size(), size_t{1});
        QVERIFY(s().modals().messages().front().error);
        s().modals().messages().clear();
    }

    void tabFollowsTheTabOrderAfterTheFormHasSeenIt() {
        std::vector<int> seen;
        // Leaves handled as it was. The form only looks at Tab here, and the focus must still move
        // afterwards.
        form().onShortCut = [&](int key, bool&) { seen.push_back(key); };
        QCOMPARE(window().focusWidget(), edit());
        pressKey(window(), Qt::Key_Tab);
        QCOMPARE(form().focused(), &form().entryList);
        QCOMPARE(window().focusWidget(), list());
        pressKey(window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(form().focused(), &form().passwordField);
        // Qt reports Shift+Tab as a key of its own, Backtab. The form has to see the same Tab code
        // for both directions.
        QCOMPARE(seen, (std::vector<int>{ui::vk::kTab, ui::vk::kTab}));
        // Unlocked, the list is all there is.
        form().passwordBar.setVisible(false);
        // With the bar hidden the field is no longer a stop, so the first Tab goes to the list.
        // The second has nowhere else to go and must leave the focus there instead of dropping it.
        pressKey(window(), Qt::Key_Tab);
        QCOMPARE(form().focused(), &form().entryList);
        pressKey(window(), Qt::Key_Tab);
        QCOMPARE(form().focused(), &form().entryList);
    }

    // In the real window, locked and then unlocked: the focus never rests on
    // something the user cannot see, and the only control left keeps it.
    void tabRestsOnlyOnWhatCanBeSeenAndUsed() {
        QCOMPARE(window().focusWidget(), edit());
        pressKey(window(), Qt::Key_Tab);
        QCOMPARE(window().focusWidget(), list());
        pressKey(window(), Qt::Key_Tab);
        QCOMPARE(window().focusWidget(), edit());
        pressKey(window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(window().focusWidget(), list());
        pressKey(window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(window().focusWidget(), edit());

        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        QVERIFY(!form().locked());
        // Mixes directions and changes of direction, since with one stop left a forward and a
        // backward step must each come back to the list.
        for (const bool backward : {false, true, false, false, true}) {
            if (backward)
                pressKey(window(), Qt::Key_Backtab, Qt::ShiftModifier);
            else
                pressKey(window(), Qt::Key_Tab);
            QCOMPARE(window().focusWidget(), list());
            QCOMPARE(form().focused(), &form().entryList);
        }
    }

    // Whatever control has the keyboard's focus shows it: its picture with
    // the focus differs from its picture without. Locked (the list behind
    // the password bar can take the focus too) and unlocked with a line
    // selected.
    void theFocusedControlShowsAFocusMark() {
        const QString folder = s().makeFolder(QStringLiteral("Фото"));
        auto pictureOf = [&](ui::Control& control, bool focused) {
            QWidget* shown = widget(control);
            form().setFocus(focused ? &control : nullptr);
            const bool settled = QTest::qWaitFor([&] { return shown->hasFocus() == focused; }, 10000);
            return settled ? shown->grab().toImage() : QImage();
        };
        auto expectMarked = [&](ui::Control& control, const char* state) {
            const QImage with = pictureOf(control, true);
            const QImage without = pictureOf(control, false);
            QVERIFY2(!with.isNull() && !without.isNull(), state);
            QVERIFY2(with != without,
                     qPrintable(QStringLiteral("%1 shows no focus mark %2")
                                    .arg(QString::fromStdString(control.name()), QString::fromUtf8(state))));
        };
        expectMarked(form().entryList, "while locked");
        expectMarked(form().passwordField, "while locked");
        form().setFocus(&form().passwordField);
        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        QVERIFY(!form().locked());
        expectMarked(form().entryList, "unlocked, with no line");
        form().dropItems(ui::DroppedItems({ui::qt::toU16(folder)}));
        QCOMPARE(form().entryList.selectedIndex(), 0);
        expectMarked(form().entryList, "unlocked, its line selected");
    }

    // A double-click on a line runs Enter's command on that line; one below
    // the last line runs nothing.
    void doubleClickOnALineDoesWhatEnterDoes() {
        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        const QString gone = s().makeFolder(QStringLiteral("Ушедшая"));
        const QString folder = s().makeFolder(QStringLiteral("Папка"));
        for (const QString& path : {gone, folder})
            QCOMPARE(dropOn(window(), {QUrl::fromLocalFile(path)}), Qt::CopyAction);
        // The folder disappears behind the program's back while its line stays listed. Opening
        // that line must then end in a message and not in a call to the opener.
        QVERIFY(QDir(gone).removeRecursively());
        QCOMPARE(form().entryList.selectedIndex(), 1);
        qt_test::FakeOpener opener(0);
        QWidget* lines = list()->viewport();
        // Through the window, as the system delivers it: press, release, press, release.
        auto doubleClickAt = [&](QPoint point) {
            // The point is given in coordinates of the list's viewport, but the event goes to the
            // native window, so it is mapped first. Sent that way, the clicks take the full route
            // through Qt's own dispatch.
            QTest::mouseDClick(window().windowHandle(), Qt::LeftButton, {}, lines->mapTo(&window(), point));
        };

        // Five pixels above the lower edge of the viewport, which is beneath the two lines. The
        // selected line must not be opened merely because it is selected, and the selection must
        // stay where it was.
        doubleClickAt(QPoint(10, lines->height() - 5));
        QCOMPARE(s().desktop().openersRunning(), 0);
        QCOMPARE(form().entryList.selectedIndex(), 1);

        const QModelIndex first = list()->model()->index(0, 0);
        doubleClickAt(list()->visualRect(first).center());
        QCOMPARE(form().entryList.selectedIndex(), 0);
        QCOMPARE(s().modals().messages().size(), size_t{1});
        QCOMPARE(s().modals().messages().front().text, QStringLiteral("Нечего нет"));
        s().modals().messages().clear();

        const QModelIndex second = list()->model()->index(1, 0);
        doubleClickAt(list()->visualRect(second).center());
        QCOMPARE(form().entryList.selectedIndex(), 1);
        // The opener works outside this call, so both its result and its end have to be waited
        // for. The second wait keeps the test from finishing while one is still running.
        QTRY_COMPARE(opener.opened(), QStringList{folder});
        QTRY_COMPARE(s().desktop().openersRunning(), 0);
    }

    // No program for the item: the error report names it, and the item
    // stays hidden, its line too.
    void openThatNoProgramCouldDoIsReportedAndTheItemStaysHidden() {
        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        const QString folder = s().makeFolder(QStringLiteral("Личная папка"));
        QCOMPARE(dropOn(window(), {QUrl::fromLocalFile(folder)}), Qt::CopyAction);
        pressKey(window(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        sys::posix::PosixFileSystem files;
        QCOMPARE(files.status(ui::qt::toU16(folder)).word, sys::AttributeWord{0x16});

        // With 3 in place of the 0 used in the double-click test, the open ends in the error
        // report. The attribute word is read before and after it to show that the failed open left
        // the item on the disk as it was.
        qt_test::FakeOpener opener(3);
        pressKey(window(), Qt::Key_Return);
        QTRY_COMPARE(s().modals().messages().size(), size_t{1});
        QVERIFY(s().modals().messages().front().error);
        QCOMPARE(s().modals().messages().front().text,
                 QStringLiteral("Ни одна программа не смогла открыть \"%1\"").arg(folder));
        s().modals().messages().clear();
        QCOMPARE(opener.opened(), QStringList{folder});
        QCOMPARE(files.status(ui::qt::toU16(folder)).word, sys::AttributeWord{0x16});
        QVERIFY(list::isRecordedHidden(form().entryList.line(0)));
    }

    void maskCharactersAreCentredInTheField() {
        s().skipPrompt();
        QTest::keyClicks(edit(), QStringLiteral("secret"));
        edit()->clearFocus();  // no caret in the picture
        const QImage picture = edit()->grab().toImage();
        const auto [top, bottom] = maskInkRows(picture);
        QVERIFY2(top >= 0, "no mask drawn");
        // The field's frame is alike on every side: its middle is the picture's.
        const double inkCentre = (top + bottom) / 2.0;
        const double fieldCentre = (picture.height() - 1) / 2.0;
        QVERIFY2(qAbs(inkCentre - fieldCentre) <= 1.5,
                 qPrintable(QStringLiteral("ink in rows %1..%2 of %3").arg(top).arg(bottom).arg(picture.height())));
    }

    void controlsAreAnnouncedByRoleAndName() {
        for (ui::Panel* button : {&form().loginButton, &form().saveButton, &form().deleteButton, &form().showButton,
                                  &form().hideButton, &form().undoButton, &form().openButton}) {
            QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(widget(*button));
            QVERIFY2(announced, button->name().c_str());
            QCOMPARE(announced->role(), QAccessible::Button);
            QCOMPARE(announced->text(QAccessible::Name), toQString(button->caption));
            QCOMPARE(announced->text(QAccessible::Description), toQString(button->hint));
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(list())->text(QAccessible::Name), QStringLiteral("Список"));
        QCOMPARE(QAccessible::queryAccessibleInterface(edit())->text(QAccessible::Name), QStringLiteral("Пароль"));
        // These two are panels as the buttons are, but they only hold other controls. A screen
        // reader must get them as panes and must not be offered a press that would do nothing.
        for (ui::Panel* bar : {&form().buttonBar, &form().passwordBar}) {
            QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(widget(*bar));
            QCOMPARE(announced->role(), QAccessible::Pane);
            QVERIFY(!announced->actionInterface() ||
                    !announced->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
    }

    // A screen reader presses a button as the mouse clicks it: only while it
    // can be reached. While locked the six buttons lie under the password bar:
    // not on show, and their press does nothing.
    void buttonsArePressedThroughAssistiveTechnologyWhereTheyCanBeReached() {
        auto press = [&](ui::Panel& button) {
            QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(widget(button));
            QVERIFY(announced->actionInterface());
            QVERIFY(announced->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            announced->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        };
        // Being covered by a sibling does not make a widget hidden for Qt, so the accessible state
        // has to take the password bar into account by itself. The login changes the answer for
        // the six buttons and the login button in opposite directions.
        auto shown = [&](ui::Panel& button) {
            return !QAccessible::queryAccessibleInterface(widget(button))->state().invisible;
        };
        for (ui::Panel* button : buttonBar()) QVERIFY2(!shown(*button), button->name().c_str());
        QVERIFY(shown(form().loginButton));

        const QString folder = s().makeFolder(QStringLiteral("Личная папка"));
        int coveredClicks = 0;
        // The form's own handler is kept and put back later, because the second half of the test
        // needs the real command to hide a real folder. In between, a counter shows whether a
        // covered button runs anything.
        const std::function<void()> hide = form().hideButton.onClick;
        form().hideButton.onClick = [&] { ++coveredClicks; };
        press(form().hideButton);
        // The press runs once its request is answered: a posted call behind it shows it had its turn.
        bool behind = false;
        // Queued calls are delivered in the order in which they were posted. Once this one has
        // run, a press posted before it must have run too, so a count of zero means ignored and
        // not merely late.
        QMetaObject::invokeMethod(
            &window(), [&] { behind = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(behind);
        QCOMPARE(coveredClicks, 0);
        form().hideButton.onClick = hide;

        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        for (ui::Panel* button : buttonBar()) QVERIFY2(shown(*button), button->name().c_str());
        QVERIFY(!shown(form().loginButton));
        QCOMPARE(dropOn(window(), {QUrl::fromLocalFile(folder)}), Qt::CopyAction);
        press(form().hideButton);
        // Waits for the line to change, since the press is carried out only after the request has
        // returned.
        QTRY_VERIFY(list::isRecordedHidden(form().entryList.line(0)));
        sys::posix::PosixFileSystem files;
        QCOMPARE(files.status(ui::qt::toU16(folder)).word, sys::AttributeWord{0x16});
    }

    void listAndBarsKeepClearOfBothSides() {
        // The first step adds nothing and checks the window as designed; the second checks it 150
        // wider and 80 higher, where a wrong anchor would show.
        for (const QSize grown : {QSize(0, 0), QSize(150, 80)}) {
            window().resize(window().size() + grown);
            const int width = window().clientArea()->width();
            for (const ui::Control* control : {static_cast<const ui::Control*>(&form().entryList),
                                               static_cast<const ui::Control*>(&form().buttonBar),
                                               static_cast<const ui::Control*>(&form().passwordBar)}) {
                const QRect placed = widget(*control)->geometry();
                // QRect::right() is the last column inside. In a client area 500 wide it must be
                // 495, which leaves the four columns 496 to 499 free.
                QVERIFY2(placed.right() == width - 1 - 4, control->name().c_str());
                if (control != &form().buttonBar) QVERIFY2(placed.left() == 4, control->name().c_str());
            }
            // Each button of the bar and the login button lie whole inside their bars.
            for (ui::Panel* button : {&form().loginButton, &form().saveButton, &form().deleteButton, &form().showButton,
                                      &form().hideButton, &form().undoButton, &form().openButton}) {
                QWidget* face = widget(*button);
                const QRect onClient(face->mapTo(window().clientArea(), QPoint(0, 0)), face->size());
                QVERIFY2(onClient.left() >= 4 && onClient.right() <= width - 1 - 4, button->name().c_str());
                // A widget is clipped to its parent, so a button reaching over the edge of its bar
                // would be cut off. Both rectangles here are in the bar's coordinates and need no
                // mapping.
                QVERIFY2(face->parentWidget()->rect().contains(face->geometry()), button->name().c_str());
            }
        }
    }

    void listMirrorsLinesSelectionAndExtent() {
        form().passwordBar.setVisible(false);
        form().entryList.setLines({u"/home/user/короткая", u"/home/user/" + std::u16string(200, u'ж')});
        QCOMPARE(shownLines(), (QStringList{QStringLiteral("/home/user/короткая"),
                                            QStringLiteral("/home/user/") + QString(200, QChar(u'ж'))}));
        form().entryList.select(1);
        QCOMPARE(list()->currentIndex().row(), 1);
        QVERIFY(list()->selectionModel()->isRowSelected(1, {}));
        form().entryList.remove(0);
        form().entryList.append(u"/tmp/новая");
        QCOMPARE(shownLines().size(), 2);
        QCOMPARE(shownLines().last(), QStringLiteral("/tmp/новая"));
        QCOMPARE(list()->currentIndex().row(), 0);  // the selected line moved up

        // Lines are measured on the canvas, and the scroll range is the model's extent.
        const std::u16string longest(form().entryList.line(0));
        ui::qt::CanvasMeasurer canvas;
        QCOMPARE(form().entryList.textWidth(longest), canvas.width(longest, form().entryList.canvasFontSizePoints()));
        QScrollBar* range = list()->horizontalScrollBar();
        form().entryList.setHorizontalExtent(2000);
        QCOMPARE(range->maximum(), 2000 - list()->viewport()->width());
        form().entryList.setHorizontalExtent(0);
        QCOMPARE(range->maximum(), 0);
    }

    void disabledMenusStayShutAndAMenuOpensWithItsClick() {
        int helpClicks = 0;
        form().helpMenu.onClick = [&] { ++helpClicks; };
        QMenuBar* bar = window().menuBar();
        auto* file = window().findChild<QMenu*>(QStringLiteral("mmf"));
        // Asks the bar to open the menu directly, without a mouse. The File menu is disabled while
        // the window is locked, so it must stay shut, whereas the help menu opens and runs its
        // click handler once.
        bar->setActiveAction(file->menuAction());
        QVERIFY(!file->isVisible());
        auto* help = window().findChild<QMenu*>(QStringLiteral("mmc3"));
        bar->setActiveAction(help->menuAction());
        QTRY_VERIFY_WITH_TIMEOUT(help->isVisible(), 20000);
        QCOMPARE(helpClicks, 1);
        // An open popup draws the application's mouse and keyboard input to itself, so it is
        // closed before the test ends.
        help->close();
    }

    void menuCommandRunsItsItem() {
        window().actionFor(form().siteItem)->trigger();  // the program's site, through the desktop's handler
        QCOMPARE(opened_->urls(), QList<QUrl>{QUrl(toQString(app::buildSettings().siteUrl))});
    }

    // The Qt action path: an action triggered while its menu is disabled (a
    // shortcut, another program through accessibility) runs nothing.
    void actionOfADisabledMenuRunsNothing() {
        QVERIFY(window().actionFor(form().deleteAllItem)->isEnabled());  // its own flag; the menu Список is off
        QVERIFY(!form().listMenu.enabled());
        form().entryList.append(u"line");
        // trigger() looks only at the action's own enabled flag, and that one is set. Whether the
        // menu above it is disabled must be found out by the program, and the line appended before
        // gives the command something to delete if it fails to.
        window().actionFor(form().deleteAllItem)->trigger();
        window().actionFor(form().changePasswordItem)->trigger();
        QCOMPARE(form().entryList.count(), 1);
        QVERIFY(!form().state().listModified);
        QVERIFY(!form().state().passwordChangePending);
    }

    // Keys and clicks that wait in the queue while the login works are thrown
    // away with its end, not played on the unlocked window.
    void inputQueuedDuringTheLoginIsDropped() {
        const QString a = s().makeFolder(QStringLiteral("a"));
        const QString b = s().makeFolder(QStringLiteral("b"));
        QDir().mkpath(s().workDir().file(QStringLiteral("Vevuzo rovi")));
        // Two lines on purpose: if one of the queued inputs got through to the unlocked window, a
        // line would be missing afterwards.
        const std::vector<std::u16string> lines{ui::qt::toU16(a) + list::TagFolderShown,
                                                ui::qt::toU16(b) + list::TagFolderShown};
        QFile listFile(s().workDir().file(QStringLiteral("Vevuzo rovi/Vevuzo rovi KZ.ini")));
        QVERIFY(listFile.open(QIODevice::WriteOnly));
        const std::string bytes = storage::encodeListFile(100, lines).bytes;
        listFile.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Closing writes out what QFile still buffers. Without it the login could read a list file
        // that is empty or cut short.
        listFile.close();
        s().skipPrompt();
        QTest::keyClicks(edit(), QStringLiteral("secret"));

        // Queued now, delivered only when the event loop next runs: after the
        // login, as input made during it would be.
        QCoreApplication::postEvent(edit(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
        QCoreApplication::postEvent(edit(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier));
        QWidget* deleteButton = widget(form().deleteButton);
        const QPointF centre = QRectF(deleteButton->rect()).center();
        QCoreApplication::postEvent(deleteButton,
                                    new QMouseEvent(QEvent::MouseButtonPress, centre, deleteButton->mapToGlobal(centre),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            deleteButton, new QMouseEvent(QEvent::MouseButtonRelease, centre, deleteButton->mapToGlobal(centre),
                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        // Called directly and not through a mouse event, so that no turn of the event loop comes
        // between the posted input and the login, and the events are still waiting when it starts.
        form().loginButton.click();
        QVERIFY(!form().locked());
        // Gives whatever is still queued its chance to arrive. Without this call the count below
        // would be right even if nothing had been thrown away.
        QCoreApplication::processEvents();
        QCOMPARE(form().entryList.count(), 2);
        QVERIFY(!form().state().listModified);

        // The same key once the login is done deletes the selected line.
        pressKey(window(), Qt::Key_Delete);
        QCOMPARE(form().entryList.count(), 1);
    }

    // The password's text in the line edit is overwritten where Qt keeps it
    // before the field is cleared at the unlock. A copy made here shares that
    // storage and so keeps it alive to be looked at.
    void passwordInTheLineEditIsOverwrittenAtTheUnlock() {
        s().skipPrompt();
        QTest::keyClicks(edit(), QStringLiteral("secret"));
        // QString shares its characters between copies until one of them is written to through the
        // normal interface, which then gets its own storage. The copy sees the overwriting only if
        // it is done in place; a plain clear() would leave "secret" here.
        const QString kept = edit()->text();
        QCOMPARE(kept, QStringLiteral("secret"));
        pressKey(window(), Qt::Key_Return);
        QVERIFY(!form().locked());
        QCOMPARE(edit()->text(), QString());
        // Six spaces for the six letters: the characters are replaced and the length stays. An
        // empty string here would mean that the storage itself had not been overwritten.
        QCOMPARE(kept, QStringLiteral("      "));
    }

    void closeBoxAsksTheFormAndAFailedCloseKeepsTheWindow() {
        bool refuse = true;
        form().onClose = [&] {
            // Throws on the first attempt only. The window has to catch the exception, report it
            // and stay open, and nothing of that failed attempt may block the second close.
            if (refuse) throw std::runtime_error("Не удалось создать файл");
        };
        window().close();
        QVERIFY(!window().hasClosed());
        QVERIFY(window().isVisible());
        QCOMPARE(s().modals().messages().size(), size_t{1});
        QVERIFY(s().modals().messages().front().error);  // the standard error report
        QCOMPARE(s().modals().messages().front().text, QStringLiteral("Не удалось создать файл"));
        s().modals().messages().clear();
        refuse = false;
        window().close();
        QVERIFY(window().hasClosed());
        QVERIFY(!window().isVisible());
    }

    // The data folder gone (its disk pulled out): the close's save fails, the
    // error report names the folder, and the question whether to close
    // without saving follows, No its default. No keeps the window; Yes closes.
    void aCloseWhoseSaveFailsAsksWhetherToCloseUnsaved() {
        s().skipPrompt();
        s().logIn(QStringLiteral("secret"));
        QVERIFY(!form().locked());
        form().dropFiles({s().makeFolder(QStringLiteral("photos")).toStdU16String()});
        QVERIFY(form().state().listModified);
        QVERIFY(QDir(s().workDir().path()).rename(QStringLiteral("Vevuzo rovi"), QStringLiteral("elsewhere")));
        const QString report = QStringLiteral("Не удалось открыть папку \"%1\".\nНет такого файла или папки.")
                                   .arg(s().workDir().file(QStringLiteral("Vevuzo rovi")));

        window().close();
        QVERIFY(!window().hasClosed());
        QCOMPARE(s().modals().messages().size(), size_t{2});
        QVERIFY(s().modals().messages()[0].error);
        QCOMPARE(s().modals().messages()[0].text, report);
        QVERIFY(s().modals().messages()[1].question);
        QVERIFY(s().modals().messages()[1].defaultIsNo);
        QCOMPARE(s().modals().messages()[1].text, ui::qt::toQString(app::kCloseWithoutSaving));
        QCOMPARE(s().modals().messages()[1].title, QStringLiteral("Deduvuvu"));
        s().modals().messages().clear();

        s().modals().answerNextQuestion(true);
        window().close();
        QVERIFY(window().hasClosed());
        QCOMPARE(s().modals().messages().size(), size_t{2});
        s().modals().messages().clear();
    }

    void helpWindowIsBuiltFromItsFormShownModallyAndFresh() {
        QPointer<QWidget> first;
        bool textShowsItsFocus = false;
        s().modals().whenModal([&](QWidget& modal) {
            first = &modal;
            auto* helpWindow = dynamic_cast<ui::qt::FormWindow*>(&modal);
            QVERIFY(helpWindow);
            const ui::Form& help = helpWindow->form();
            QCOMPARE(modal.windowTitle(), toQString(help.caption));
            QCOMPARE(modal.windowModality(), Qt::ApplicationModal);
            QCOMPARE(modal.size(), QSize(help.clientWidth, help.clientHeight));
            QCOMPARE(modal.minimumSize(), modal.maximumSize());
            QVERIFY(!(modal.windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(!(modal.windowFlags() & Qt::WindowMaximizeButtonHint));
            expectLaidOutAsTheModelSays(*helpWindow);
            const auto& memoControl = static_cast<const ui::Memo&>(*help.findControl("Memo1"));
            auto* memo = static_cast<QPlainTextEdit*>(helpWindow->widgetFor(memoControl));
            QStringList lines;
            for (const std::u16string& line : memoControl.lines) lines.append(toQString(line));
            QCOMPARE(memo->toPlainText(), lines.join(QLatin1Char('\n')));
            QCOMPARE(memo->isReadOnly(), memoControl.readOnly);
            QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // Lines wrap at the memo's width: nothing to scroll sideways, no bar for it.
            QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(memo->horizontalScrollBar()->maximum(), 0);
            int wrapped = 0;
            for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
                QVERIFY(block.layout());
                for (int line = 0; line < block.layout()->lineCount(); ++line)
                    QVERIFY(block.layout()->lineAt(line).naturalTextWidth() <= memo->viewport()->width());
                if (block.layout()->lineCount() > 1) ++wrapped;
            }
            QVERIFY2(wrapped > 0, "no line of the help text is longer than the memo is wide");
            QCOMPARE(QFontInfo(memo->font()).pixelSize(), memoControl.font.heightPixels);
            QCOMPARE(QFontInfo(memo->font()).styleHint(), QFont::Serif);
            QCOMPARE(memo->palette().color(QPalette::Base), toQColor(memoControl.colour));
            qt_test::saveScreenshot(modal, QStringLiteral("help-window"));
            QCOMPARE(modal.focusWidget(),
                     static_cast<QWidget*>(memo));  // the text has the focus: it scrolls by keyboard at once
            QVERIFY(helpWindow->form().focused() == &memoControl);
            // The text shows that it has the focus (judged once the window has closed),
            // once the window is active: until then no widget of it has the focus.
            const bool focused = QTest::qWaitFor([&] { return memo->hasFocus(); }, 10000);
            const QImage focusedText = memo->grab().toImage();
            helpWindow->form().setFocus(nullptr);
            textShowsItsFocus = focused && QTest::qWaitFor([&] { return !memo->hasFocus(); }, 10000) &&
                                memo->grab().toImage() != focusedText;
            auto* close = modal.findChild<QWidget*>(QStringLiteral("Panel1"));
            QTest::mousePress(close, Qt::LeftButton);
            QCOMPARE(close->grab().toImage().pixelColor(0, 12), QColor(255, 255, 255));  // bevels swapped
            QTest::mouseRelease(close, Qt::LeftButton);
        });
        window().actionFor(form().helpItem)->trigger();  // returns once the help window has closed
        QVERIFY(!s().modals().actionsPending());
        QVERIFY(first.isNull());  // destroyed, not kept
        QVERIFY2(textShowsItsFocus, "the help text shows no focus mark");

        bool shownAgain = false;
        s().modals().whenModal([&](QWidget& modal) {
            shownAgain = true;
            modal.close();  // the close box
        });
        window().actionFor(form().helpItem)->trigger();
        QVERIFY(shownAgain);

        QPointer<QWidget> third;
        s().modals().whenModal([&](QWidget& modal) {
            third = &modal;
            pressKey(modal, Qt::Key_Escape);
        });
        window().actionFor(form().helpItem)->trigger();  // returns only once Escape has closed it
        QVERIFY(!s().modals().actionsPending());
        QVERIFY(third.isNull());
    }
};

// Creates the QApplication that widgets need before any test runs. The include after it brings in
// the meta-object code for the class above, which moc generates because Q_OBJECT stands in a
// source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
