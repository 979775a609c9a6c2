// The runner end to end: scenario files in, the report lines out.
#include "scenario/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/host.h"
#include "scenario/step_failure.h"
#include "support/temp_folder.h"
#include "sys/system_ports.h"

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and an
// empty roots directory. Members are destroyed in reverse order, so folder goes last, after the
// disk and crypto objects that the runner was given.
class RunnerTest : public testing::Test {
protected:
    void SetUp() override {
        // Every scenario root goes under a folder of this test, to see it removed.
        roots = support::nativeSeparators(folder.utf8() + "/roots");
        // create_directory makes one level only and throws when the parent is absent, so this
        // counts on folder having made its own directory already.
        fs::create_directory(support::diskPath(roots));
    }

    // Plays the text as a scenario file; the runner's output.
    std::string play(const std::string& text, bool verbose = false, bool timings = false) {
        // Every call in a test writes the same file name, so a later play replaces the text of the
        // one before.
        const std::string file = support::nativeSeparators(folder.utf8() + "/t.scn");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before playFile opens it. Binary mode keeps the line breaks of the text exactly
        // as the test spells them on Windows too.
        std::ofstream(support::diskPath(file), std::ios::binary) << text;
        std::ostringstream out;
        scenario::playFile(file, {disk, crypto}, {verbose, support::diskPath(roots), timings}, out);
        std::string output = out.str();
        // pop_back needs a string that is not empty, so this relies on playFile ending its output
        // with a line break even for a scenario that fails to parse.
        output.pop_back();  // the last line break
        // The full path differs from run to run, so each occurrence is cut down to "t.scn" and the
        // tables can compare fixed text. The loop ends because each replacement shortens the
        // output.
        for (std::size_t at; (at = output.find(file)) != std::string::npos;) output.replace(at, file.size(), "t.scn");
        return output;
    }

    support::TempFolder folder;
    std::string roots;
    sys::SystemFileSystem disk;
    sys::SystemCrypto crypto;
};

TEST_F(RunnerTest, ReportsThePassOrTheFirstFailingLineWithWhatWasExpectedAndFound) {
    struct Case {
        const char* scenario;
        const char* report;
    };
    const Case cases[] = {
        {"start\nexpect state locked\n", "ok t.scn"},
        {"start\nexpect state unlocked\n", "FAIL t.scn:2: expected state unlocked, found locked"},
        {"# c\nstart\nexpect edit text \"x\"\nexpect state unlocked\n",
         "FAIL t.scn:3: expected edit text \"x\", found \"              Введите пароль\""},
        {"start\nexpect focus ListBox1\n", "FAIL t.scn:2: expected focus ListBox1, found Edit1"},
        {"start\nexpect menu mmc3 disabled\n", "FAIL t.scn:2: expected menu mmc3 disabled, found enabled"},
        {"start\nexpect panel Panel2 hidden\n", "FAIL t.scn:2: expected panel Panel2 hidden, found visible"},
        {"start\nexpect edit fontsize 18\n", "FAIL t.scn:2: expected edit fontsize 18, found 10"},
        {"start\nwait 3000\nexpect edit passwordchar none\n",
         "FAIL t.scn:3: expected edit passwordchar none, found \"*\""},
        {"start\nexpect lines\n| a\nend\n", "FAIL t.scn:2: expected 1 line: \"a\"; found no lines"},
        {"start\nexpect selected 0\n", "FAIL t.scn:2: expected selected 0, found none"},
        {"start\nexpect modified true\n", "FAIL t.scn:2: expected modified true, found false"},
        {"start\nexpect running false\n", "FAIL t.scn:2: expected running false, found true"},
        {"start\nclose\nexpect running true\n", "FAIL t.scn:3: expected running true, found false"},
        {"start\nexpect bevel Panel3 lowered\n", "FAIL t.scn:2: expected bevel Panel3 lowered, found space"},
        {"start\npress Panel3 right\nexpect bevel Panel3 space\n",
         "FAIL t.scn:3: expected bevel Panel3 space, found lowered"},
        {"start\nexpect clickable Panel4 true\n", "FAIL t.scn:2: expected clickable Panel4 true, found false"},
        {"start\nexpect clickable mmc3 false\n", "FAIL t.scn:2: expected clickable mmc3 false, found true"},
    };
    // The whole output is compared, so without verbose or timings a scenario may print its one
    // report line and nothing else.
    for (const Case& c : cases) EXPECT_EQ(play(c.scenario), c.report) << c.scenario;
}

// A login whose data folder cannot be made ends in an error report; so does
// a login that is not there yet. Either way the scenario gets one error.
const std::string kLoginFails = "fail mkdir $DATA\nstart\nwait 3000\ntype a\nkey Enter\n";

TEST_F(RunnerTest, EventsAreConsumedInOrderAndTheEndExpectsQuiet) {
    struct Case {
        // This is a std::string because the rows are built by joining to kLoginFails; a const
        // char* into such a temporary would dangle once the table is built.
        std::string scenario;
        const char* report;
    };
    const Case cases[] = {
        {kLoginFails + "expect error\n", "ok t.scn"},
        {kLoginFails + "expect error \"\"\n", "ok t.scn"},
        {kLoginFails + "expect error \"no such text\"\n",
         "FAIL t.scn:6: expected error \"no such text\", found error \""},
        {kLoginFails + "expect message \"x\"\n", "FAIL t.scn:6: expected message \"x\", found error \""},
        {"start\nexpect error\n", "FAIL t.scn:2: expected error, found nothing"},
        {kLoginFails + "key Enter\nexpect error\n", "FAIL t.scn:8: expected quiet, found error \""},
        {kLoginFails + "key Enter\nexpect quiet\nexpect error\nexpect error\n",
         "FAIL t.scn:7: expected quiet, found error \""},
        {kLoginFails + "expect help\n", "FAIL t.scn:6: expected help, found error \""},
        {"start\nexpect opened $ROOT\n", "FAIL t.scn:2: expected opened \""},
    };
    for (const Case& c : cases) {
        const std::string report = play(c.scenario);
        // Only the start is compared, because the reports go on with the program's own error text
        // or a path that changes with each run.
        EXPECT_TRUE(report.starts_with(c.report)) << c.scenario << "\n" << report;
    }
    // Two errors are waiting here: the report quotes one and only counts the other.
    EXPECT_NE(play(kLoginFails + "key Enter\nexpect quiet\n").find("\" and 1 more"), std::string::npos);
}

TEST_F(RunnerTest, RefusesWhatTheUserCouldNotDo) {
    struct Case {
        const char* scenario;
        const char* report;
    };
    // The "click mmc3" row that passes is the counterpart of the same click before start, which is
    // refused because no window is open. Panel4 is refused in different words by step: click finds
    // it covered, press finds it out of sight. The reports also show that click takes menu items
    // while press takes button panels alone.
    const Case cases[] = {
        {"start\nclick mmop\n", "FAIL t.scn:2: expected mmop to be reachable, found its menu mmf disabled"},
        {"start\nclick mmf\n", "FAIL t.scn:2: expected mmf to be reachable, found it disabled"},
        {"start\nclick Panel4\n", "FAIL t.scn:2: expected Panel4 to be clickable, found it covered"},
        {"start\nclick Panel2\n",
         "FAIL t.scn:2: expected a button panel (Panel3..Panel9) or a menu item, found \"Panel2\""},
        {"start\nclick mmc3\n", "ok t.scn"},
        {"click mmc3\n", "FAIL t.scn:1: the main window is not open"},
        {"start\nstart\n", "FAIL t.scn:2: the main window is already open"},
        {"start\npress Panel4\n", "FAIL t.scn:2: expected Panel4 to be clickable, found it out of sight"},
        {"start\npress Edit1\n", "FAIL t.scn:2: expected a button panel (Panel3..Panel9), found \"Edit1\""},
        {"start\npress Panel3 sideways\n", "FAIL t.scn:2: expected left, right or middle, found \"sideways\""},
        {"start\nselect 0\n", "FAIL t.scn:2: expected a line to select at 0, found 0 lines"},
        {"start\nkey Hyper\n", "FAIL t.scn:2: unknown key \"Hyper\""},
        {"cd $ROOT/nowhere\nstart\n", "FAIL t.scn:2: cannot make "},
        {"rm $ROOT/nothing\n", "FAIL t.scn:1: expected something to remove at "},
    };
    // The second play in the message runs only when the check has failed, because GoogleTest
    // evaluates what is streamed into an assertion only then. It replays the scenario to show the
    // full report.
    for (const Case& c : cases)
        EXPECT_TRUE(play(c.scenario).starts_with(c.report)) << c.scenario << "\n" << play(c.scenario);
}

TEST_F(RunnerTest, RestartFailsWhenTheCloseCannotSave) {
    const std::string modifiedList =
        "mkdir $ROOT/a\nmkdir $ROOT/b\nmkdir $DATA\nwritelist $LIST 0\n| $ROOT/a{FOLDER}\n| $ROOT/b{FOLDER}\nend\n"
        "start\nwait 3000\ntype s\nkey Enter\nselect 1\nkey Delete\nfail create $LIST\n";
    EXPECT_EQ(play(modifiedList + "restart\n"), "FAIL t.scn:15: expected the window to close, found it still open");
    EXPECT_EQ(
        play(modifiedList + "close\nexpect error\nexpect question\nexpect running true\nheal create $LIST\nrestart\n"
                            "expect state locked\n"),
        "ok t.scn");
    // The question after the failed save: answered yes, the window closes unsaved.
    EXPECT_EQ(play(modifiedList + "answer question yes\nclose\nexpect error\nexpect question\nexpect running false\n"
                                  "expect listfile 0\n| $ROOT/a{FOLDER}\n| $ROOT/b{FOLDER}\nend\n"),
              "ok t.scn");
    EXPECT_EQ(play(modifiedList + "answer question no\nrestart\n"),
              "FAIL t.scn:16: expected the window to close, found it still open");
    EXPECT_TRUE(
        play(modifiedList + "close\nexpect error\nexpect message \"x\"\n")
            .starts_with("FAIL t.scn:17: expected message \"x\", found question \"Список не удалось сохранить."));
    EXPECT_EQ(play(modifiedList + "answer question maybe\n"), "FAIL t.scn:15: expected yes or no, found \"maybe\"");
}

TEST_F(RunnerTest, MalformedScenariosFailAtTheirLineBeforeAnythingRuns) {
    struct Case {
        const char* scenario;
        const char* report;
    };
    // The rows cover unknown commands, wrong argument counts and unacceptable argument values.
    // Commands that begin with expect are known by their first two words, so "expect colour" is an
    // unknown command, while "expect state locked now" is a known one with an argument too many.
    const Case cases[] = {
        {"start\nfrobnicate\n", "FAIL t.scn:2: unknown command \"frobnicate\""},
        {"start\nexpect colour red\n", "FAIL t.scn:2: unknown command \"expect colour\""},
        {"start\nwait\n", "FAIL t.scn:2: wrong number of arguments for \"wait\""},
        {"start\nexpect state locked now\n", "FAIL t.scn:2: wrong number of arguments for \"expect state\""},
        {"start\nwait soon\n", "FAIL t.scn:2: expected a number or a sum, found \"soon\""},
        {"start\nexpect state open\n", "FAIL t.scn:2: expected locked or unlocked, found \"open\""},
        {"fail open $PASS\n",
         "FAIL t.scn:1: expected setattr, mkdir, create, delete, write, read, stat or rename, found \"open\""},
        {"kill now\n", "FAIL t.scn:1: wrong number of arguments for \"kill\""},
        {"start\nendsession\nmkfifo\n", "FAIL t.scn:3: wrong number of arguments for \"mkfifo\""},
        {"writefile $ROOT/f 0\n", "FAIL t.scn:1: odd number of hex digits in \"0\""},
        {"mkdir $ROOT/made\nbogus\n", "FAIL t.scn:2: unknown command \"bogus\""},
        {"requires mac\n", "FAIL t.scn:1: expected linux, windows or exact-attributes, found \"mac\""},
        {"requires linux windows\n", "FAIL t.scn:1: wrong number of arguments for \"requires\""},
    };
    for (const Case& c : cases) EXPECT_EQ(play(c.scenario), c.report) << c.scenario;
}

TEST_F(RunnerTest, AScenarioRequiringWhatTheHostLacksIsSkippedUnplayed) {
    const std::string host = support::hostPlatformName();
    // Picks a platform that the host is not, so the skip is exercised on Linux and on Windows
    // alike.
    const std::string other = host == "linux" ? "windows" : "linux";
    // Played, this would fail at its second line.
    const std::string body = "mkdir $ROOT/x\nexpect missing $ROOT/x\n";
    EXPECT_EQ(play("requires " + other + "\n" + body), "skip t.scn: requires " + other);
    EXPECT_TRUE(play("requires " + host + "\n" + body).starts_with("FAIL t.scn:3: expected "))
        << play("requires " + host + "\n" + body);
    EXPECT_TRUE(play(body + "requires " + other + "\n").starts_with("skip "))
        << "a requirement counts wherever it stands";
    // Comparing two bools checks both directions: the scenario must be skipped under Wine and must
    // not be skipped anywhere else.
    EXPECT_EQ(play("requires exact-attributes\n" + body).starts_with("skip t.scn: requires exact-attributes"),
              support::runningUnderWine());
}

TEST_F(RunnerTest, TheSummaryCountsSkippedScenariosApart) {
    const std::string other = std::string(support::hostPlatformName()) == "linux" ? "windows" : "linux";
    std::vector<std::string> files;
    // "other" is a placeholder that the loop replaces with the platform the host is not. In order,
    // the three texts should pass, be skipped and fail.
    const char* const texts[] = {"start\n", "requires other\nstart\n", "start\nexpect state unlocked\n"};
    for (const char* text : texts) {
        std::string body = text;
        if (const auto at = body.find("other"); at != std::string::npos) body.replace(at, 5, other);
        // The size is read before the push, so the files are named s0.scn, s1.scn and s2.scn.
        files.push_back(support::nativeSeparators(folder.utf8() + "/s" + std::to_string(files.size()) + ".scn"));
        std::ofstream(support::diskPath(files.back()), std::ios::binary) << body;
    }
    std::ostringstream out;
    EXPECT_EQ(scenario::playFiles(files, {disk, crypto}, {false, support::diskPath(roots)}, out), 1);
    EXPECT_TRUE(out.str().ends_with("\n1 skipped\n1 passed, 1 failed\n")) << out.str();
    std::ostringstream passing;
    // A pass and a skip together return 0, so a skipped scenario does not count as a failure; the
    // run above returned 1 because of its third file.
    EXPECT_EQ(scenario::playFiles({files[0], files[1]}, {disk, crypto}, {false, support::diskPath(roots)}, passing), 0);
}

TEST_F(RunnerTest, DiskStepsAndDiskExpectations) {
    // The steps build on one another in a single root: mkfile also makes the missing folder x, and
    // rm later removes x with the files in it. Hex may be spaced, joined, quoted and of either
    // case, so 00 ff "0A 0b" and "00FF0A0B" are the same four bytes, matching the size 2+2. The
    // width 105 that "expect listfile" reads is 0x69, stored low byte first as 69 00 00 00 in the
    // last check.
    EXPECT_EQ(play("mkdir \"$ROOT/a b/c\"\n"
                   "expect exists \"$ROOT/a b/c\"\n"
                   "mkfile $ROOT/x/y.txt\n"
                   "expect filesize $ROOT/x/y.txt 0\n"
                   "writefile $ROOT/x/z 00 ff \"0A 0b\"\n"
                   "expect filehex $ROOT/x/z \"00FF0A0B\"\n"
                   "expect filesize $ROOT/x/z 2+2\n"
                   "expect filestarts $ROOT/x/z \"\"\n"
                   "setattr $ROOT/x/y.txt 0x06\n"
                   "expect attr $ROOT/x/y.txt 0x06\n"
                   "expect attr $ROOT/x 0x10\n"
                   "expect attr $ROOT/none missing\n"
                   "rm $ROOT/x\n"
                   "expect missing $ROOT/x\n"
                   "writelist $LIST $W(a{FILE})\n"
                   "| a{FILE}\n"
                   "end\n"
                   "expect listfile 105\n"
                   "| a{FILE}\n"
                   "end\n"
                   "expect filehex $LIST 69 00 00 00 61 20 20 D4 C0 C9 CB 20 20 20 20 20 20 20 20 0D 0A\n"),
              "ok t.scn");
    EXPECT_EQ(play("writefile $ROOT/f 61 62 63\nexpect filestarts $ROOT/f ab\nexpect filestarts $ROOT/f \"a c\"\n"),
              "FAIL t.scn:3: expected the file to start with \"a c\", found \"abc\"");
    // Attributes are reported in hex without padding, so the 0x06 of the scenario comes back as
    // 0x6.
    EXPECT_EQ(play("mkfile $ROOT/f\nexpect attr $ROOT/f 0x06\n"), "FAIL t.scn:2: expected attr 0x6, found 0x20");
    EXPECT_EQ(play("writefile $ROOT/f 0102\nexpect filehex $ROOT/f 0103\n"),
              "FAIL t.scn:2: expected filehex 01 03, found 01 02");
    const std::string report = play("mkdir $DATA\nexpect missing $DATA\n");
    // The reported path starts with roots and ends with the data folder, but the name between them
    // is not known here, so the two ends are checked apart. The closing quote is dropped because
    // the path goes on after roots. Quoting first gives the text the same escapes as the report.
    const std::string quotedRoots = scenario::quote(roots);
    EXPECT_TRUE(report.starts_with("FAIL t.scn:2: expected " + quotedRoots.substr(0, quotedRoots.size() - 1)))
        << report;
    // Here the opening quote is dropped instead, as this is the tail of the quoted path.
    const std::string quotedData = scenario::quote(support::nativeSeparators("/Vevuzo rovi"));
    EXPECT_TRUE(report.ends_with(quotedData.substr(1) + " to be missing, found it")) << report;
}

// A volume leaves its mount point: what the folder held goes aside, with its
// words, and comes back with "mount"; nothing is left beside the root.
TEST_F(RunnerTest, UnmountEmptiesTheFolderUntilMountBringsItsItemsBack) {
    EXPECT_EQ(play("mkdir $ROOT/usb/a\n"
                   "mkfile $ROOT/usb/b\n"
                   "setattr $ROOT/usb/b 0x06\n"
                   "unmount $ROOT/usb\n"
                   "expect missing $ROOT/usb/a\n"
                   "expect attr $ROOT/usb 0x10\n"
                   "mount $ROOT/usb\n"
                   "expect attr $ROOT/usb/a 0x10\n"
                   "expect attr $ROOT/usb/b 0x06\n"
                   "unmount $ROOT/usb\n"),
              "ok t.scn");
    EXPECT_TRUE(fs::is_empty(support::diskPath(roots)));
    const std::string noFolder = play("unmount $ROOT/none\n");
    EXPECT_TRUE(noFolder.starts_with("FAIL t.scn:1: expected a folder to unmount at ")) << noFolder;
    const std::string twice = play("mkdir $ROOT/usb\nunmount $ROOT/usb\nunmount $ROOT/usb\n");
    EXPECT_TRUE(twice.starts_with("FAIL t.scn:3: ") && twice.ends_with(" is unmounted already")) << twice;
    const std::string notAway = play("mkdir $ROOT/usb\nmount $ROOT/usb\n");
    EXPECT_TRUE(notAway.starts_with("FAIL t.scn:2: no volume was unmounted at ")) << notAway;
}

TEST_F(RunnerTest, TheRootIsRemovedWhateverItHoldsAndTheCurrentDirectoryComesBack) {
    const fs::path before = fs::current_path();
    // This leaves a tree that is awkward to delete: attributes set on both a folder and the file
    // below it, read-only among the file's 0x07, the current directory inside the tree, and a
    // window still open when the scenario ends.
    EXPECT_EQ(play("mkdir $ROOT/sub/deeper\n"
                   "setattr $ROOT/sub 0x16\n"
                   "mkfile $ROOT/sub/deeper/f\n"
                   "setattr $ROOT/sub/deeper/f 0x07\n"
                   "cd $ROOT/sub\n"
                   "start\n"),
              "ok t.scn");
    // The current directory belongs to the whole process, so a play that left it changed would
    // affect the tests that run after it.
    EXPECT_EQ(fs::current_path(), before);
    // Only what the scenario had below roots must go; roots itself stays, since is_empty would
    // throw on a missing path.
    EXPECT_TRUE(fs::is_empty(support::diskPath(roots)));
}

TEST_F(RunnerTest, VerbosePrintsEachStepAndWhatTheProgramShowed) {
    const std::string report = play(kLoginFails + "expect error\n", true);
    EXPECT_NE(report.find("  2: start\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  5: key Enter\n      error report: \""), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with("\nok t.scn")) << report;
}

// Each step that passed, with its wall time; the failing one has none.
TEST_F(RunnerTest, TimingsGiveEachPassedStepsLineCommandAndMilliseconds) {
    std::istringstream lines(play("start\n# the login\nwait 3000\nexpect state unlocked\n", false, true));
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t unit = line.rfind(" ms");
        // The milliseconds vary: only their form is checked.
        if (line.starts_with("  time ") && unit != std::string::npos && unit + 3 == line.size()) {
            // For "  time 1 start: 12.5 ms" the colon is at 14 and unit at 20, so the number is
            // the 20 - 14 - 2 = 4 characters from 16. stod throws when no number starts there, and
            // the line is then cut to "  time 1 start" for the comparison below.
            const std::size_t colon = line.find(": ");
            ASSERT_NE(colon, std::string::npos) << line;
            EXPECT_NO_THROW((void)std::stod(line.substr(colon + 2, unit - colon - 2))) << line;
            line = line.substr(0, colon);
        }
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"  time 1 start", "  time 3 wait",
                                              "FAIL t.scn:4: expected state unlocked, found locked"}));
}

}  // namespace
