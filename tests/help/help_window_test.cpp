/*
 * Builds the help window on a headless desktop, drives it through its controls and reads back
 * fields, focus and recorded events. The first tests construct help::HelpWindow directly, and
 * isClosed tells whether a click or key ended it. The HelpMenuTest fixture goes one level up: a
 * headless program gets the site address through its settings, and clicks on the main window's
 * menu must leave matching events on the desktop. Both routes use kSite, so the text shown can be
 * compared with help::helpText for the same address.
 */
#include "help/help_window.h"

#include <gtest/gtest.h>

#include "help/help_text.h"
#include "support/headless_program.h"
#include "support/memory_file_system.h"
#include "support/trivial_crypto.h"
#include "ui/headless/headless_desktop.h"
#include "ui/keys.h"

namespace {

using ui::headless::HeadlessDesktop;

const std::u16string kSite = u"https://site.example.org/x";

TEST(HelpWindow, IsBuiltAsDesigned) {
    HeadlessDesktop desktop;
    help::HelpWindow form(desktop, kSite);
    EXPECT_EQ(form.caption, u"Deduvuvu - Справка");
    EXPECT_EQ(form.clientWidth, 496);
    EXPECT_EQ(form.clientHeight, 283);
    EXPECT_FALSE(form.resizable);
    EXPECT_FALSE(form.minimizeBox);
    EXPECT_FALSE(form.maximizeBox);
    EXPECT_EQ(form.colour, (ui::Colour{1, 254, 203}));
    EXPECT_EQ(form.icon, ui::IconId::HelpWindow);

    // Compares addresses and order: the window must hold just these two controls, the text first.
    EXPECT_EQ(form.controls(), (std::vector<ui::Control*>{&form.textArea, &form.closeButton}));
    EXPECT_EQ(form.textArea.bounds.left, 4);
    EXPECT_EQ(form.textArea.bounds.top, 8);
    EXPECT_EQ(form.textArea.bounds.width, 486);
    EXPECT_EQ(form.textArea.bounds.height, 233);
    EXPECT_EQ(form.textArea.colour, form.colour);
    EXPECT_EQ(form.textArea.font.face, u"Times New Roman");
    EXPECT_EQ(form.textArea.font.heightPixels, 16);
    EXPECT_FALSE(form.textArea.font.systemTextColour);
    EXPECT_EQ(form.textArea.font.colour, ui::kBlack);
    EXPECT_TRUE(form.textArea.readOnly);
    EXPECT_TRUE(form.textArea.wordWrap);
    // The expected lines come from the same function and address, so a change of wording needs no
    // edit here.
    EXPECT_EQ(form.textArea.lines, help::helpText(kSite));

    EXPECT_EQ(form.closeButton.caption, u"Закрыть");
    EXPECT_EQ(form.closeButton.bounds.left, 360);
    EXPECT_EQ(form.closeButton.bounds.top, 248);
    EXPECT_EQ(form.closeButton.bounds.width, 90);
    EXPECT_EQ(form.closeButton.bounds.height, 25);
    EXPECT_EQ(form.closeButton.colour, (ui::Colour{128, 255, 255}));
    EXPECT_EQ(form.closeButton.bevelInner(), ui::Bevel::Raised);
    EXPECT_EQ(form.closeButton.bevelOuter(), ui::Bevel::Lowered);
    EXPECT_EQ(form.closeButton.bevelWidth, 2);
    EXPECT_EQ(form.closeButton.font.heightPixels, 13);
    EXPECT_TRUE(form.closeButton.handCursor);
    EXPECT_TRUE(form.closeButton.hint.empty());
}

TEST(HelpWindow, AnyMouseButtonSwapsTheBevelsUntilReleased) {
    for (ui::MouseButton button : {ui::MouseButton::Left, ui::MouseButton::Right, ui::MouseButton::Middle}) {
        // A new desktop and window for each button, so bevels left swapped by one pass cannot
        // carry over to the next.
        HeadlessDesktop desktop;
        help::HelpWindow form(desktop, kSite);
        form.closeButton.mouseDown(button);
        EXPECT_EQ(form.closeButton.bevelInner(), ui::Bevel::Lowered);
        EXPECT_EQ(form.closeButton.bevelOuter(), ui::Bevel::Raised);
        form.closeButton.mouseUp(button);
        EXPECT_EQ(form.closeButton.bevelInner(), ui::Bevel::Raised);
        EXPECT_EQ(form.closeButton.bevelOuter(), ui::Bevel::Lowered);
        EXPECT_FALSE(desktop.isClosed(form)) << "a press alone never closes the window";
    }
}

TEST(HelpWindow, TheCloseButtonClosesIt) {
    HeadlessDesktop desktop;
    help::HelpWindow form(desktop, kSite);
    form.closeButton.click();
    EXPECT_TRUE(desktop.isClosed(form));
    // Closing records no event, so one found here would mean the click did something more.
    EXPECT_TRUE(desktop.events().empty());
}

TEST(HelpWindow, OpensWithTheTextFocusedAndEscapeClosesIt) {
    HeadlessDesktop desktop;
    help::HelpWindow form(desktop, kSite);
    form.show();
    EXPECT_EQ(form.focused(), &form.textArea);
    // A false return leaves the key to the text; true means the window used it, as with Escape
    // below.
    EXPECT_FALSE(form.keyDown(ui::vk::kReturn)) << "other keys are the text's";
    EXPECT_FALSE(form.keyDown('A'));
    EXPECT_FALSE(desktop.isClosed(form));
    EXPECT_TRUE(form.keyDown(ui::vk::kEscape));
    EXPECT_TRUE(desktop.isClosed(form));
}

// The Справка menu on the main window.
class HelpMenuTest : public testing::Test {
protected:
    // files, crypto and desktop stand before program because members are built in declaration
    // order and program's initialiser is passed all three. form comes last, as it refers to the
    // window that program.create() returns.
    support::MemoryFileSystem files;
    support::TrivialCrypto crypto;
    HeadlessDesktop desktop;
    support::HeadlessProgram program{files, crypto, desktop, settingsWithSite()};
    app::MainWindow& form = program.create();

    // Static, so it needs no part of the fixture while program is still being initialised.
    static app::Settings settingsWithSite() {
        app::Settings settings = support::quickSettings();
        settings.siteUrl = kSite;
        return settings;
    }
};

TEST_F(HelpMenuTest, EveryUseShowsAFreshHelpWindowModally) {
    // Two clicks must give two events, so a window that was kept and merely raised again would
    // fail the count.
    form.helpItem.click();
    form.helpItem.click();
    ASSERT_EQ(desktop.events().size(), 2u);
    std::u16string expected;
    // Each line ends in a line feed, the last one too, because the event's text is compared whole.
    for (const std::u16string& line : help::helpText(kSite)) expected += line + u"\n";
    for (const HeadlessDesktop::Event& event : desktop.events()) {
        EXPECT_EQ(event.kind, HeadlessDesktop::EventKind::Modal);
        EXPECT_EQ(event.formName, "Form2");
        EXPECT_EQ(event.text, expected);
    }
}

TEST_F(HelpMenuTest, TheSiteCommandOpensTheConfiguredAddress) {
    form.siteItem.click();
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(desktop.events().size(), 1u);
    EXPECT_EQ(desktop.events().front().kind, HeadlessDesktop::EventKind::Opened);
    EXPECT_EQ(desktop.events().front().text, kSite);
}

}  // namespace
