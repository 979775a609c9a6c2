/*
 * Checks how scenario text is read, before any of it is played. splitArguments cuts one line into
 * arguments, and parseScript turns a whole text into steps that keep their line number, the
 * comments before them and any block of "|" lines. Malformed text throws ScenarioError, whose line
 * field is compared with the place of the mistake.
 */
#include "scenario/script.h"

#include <gtest/gtest.h>

namespace {

using scenario::ScenarioError;
using Args = std::vector<std::string>;

TEST(SplitArguments, SpacesSeparateAndQuotesHoldSpaces) {
    struct Case {
        const char* line;
        Args args;
    };
    const Case cases[] = {
        {"start", {"start"}},
        {"  expect   edit text \"a b\"  ", {"expect", "edit", "text", "a b"}},
        {"type \"\"", {"type", ""}},
        {R"(expect message "say \"hi\"")", {"expect", "message", "say \"hi\""}},
        {R"(mkdir "C:\\x")", {"mkdir", "C:\\x"}},
        {R"(mkdir "a\nb")", {"mkdir", "a\\nb"}},  // other escapes stay as written
        {R"(mkdir a\b)", {"mkdir", "a\\b"}},      // outside quotes a backslash is plain
        {"mkdir $DATA/x", {"mkdir", "$DATA/x"}},  // split first: variables expand later
        {"mkdir \"$ROOT/a b\"/c", {"mkdir", "$ROOT/a b/c"}},
        {"cd\t$ROOT", {"cd", "$ROOT"}},
    };
    for (const Case& c : cases) EXPECT_EQ(scenario::splitArguments(c.line), c.args) << c.line;
}

TEST(SplitArguments, UnterminatedQuoteIsMalformed) {
    EXPECT_THROW(scenario::splitArguments("type \"abc"), ScenarioError);
    // The backslash escapes the last quote, so it becomes part of the argument and the opening
    // quote is never closed.
    EXPECT_THROW(scenario::splitArguments(R"(type "abc\")"), ScenarioError);
}

TEST(ParseScript, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    // The carriage return after start must not end up in its argument. The final line break opens
    // no seventh line, so lineCount is 6, and a comment goes to the next step without its
    // indentation.
    const auto script = scenario::parseScript("# title\n\nstart\r\n   \n  # indented comment\nwait 3000\n");
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[0].args, Args{"start"});
    EXPECT_EQ(script.steps[1].line, 6);
    EXPECT_EQ(script.steps[1].args, (Args{"wait", "3000"}));
    EXPECT_EQ(script.lineCount, 6);
    EXPECT_EQ(script.steps[0].comments, Args{"# title"});
    EXPECT_EQ(script.steps[1].comments, Args{"# indented comment"});
}

TEST(ParseScript, BlockLinesKeepTrailingSpacesAndOnlyOneSpaceGoes) {
    // One space after the bar is a separator, so "|" and "| " both give an empty line, while "|
    // two leading" keeps its second space.
    const auto script =
        scenario::parseScript("writelist $LIST 7\n| a  \n|  two leading\n|\n| \n| # not a comment\nend\n");
    ASSERT_EQ(script.steps.size(), 1u);
    const auto& step = script.steps[0];
    EXPECT_TRUE(step.hasBlock);
    EXPECT_EQ(step.block, (Args{"a  ", " two leading", "", "", "# not a comment"}));
}

TEST(ParseScript, BlocksOpenOnlyAfterTheirCommands) {
    EXPECT_TRUE(scenario::parseScript("expect lines\nend\n").steps[0].hasBlock);
    EXPECT_TRUE(scenario::parseScript("expect listfile 0\nend\n").steps[0].hasBlock);
    EXPECT_FALSE(scenario::parseScript("expect selected none\n").steps[0].hasBlock);
    EXPECT_TRUE(scenario::parseScript("expect lines\nend\n").steps[0].block.empty());
}

TEST(ParseScript, MalformedLinesReportTheirLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"start\n| stray\n", 2},           {"start\nend\n", 2},         {"expect lines\n| a\nstart\nend\n", 3},
        {"start\nexpect lines\n| a\n", 2}, {"start\ntype \"open\n", 2},
    };
    for (const Case& c : cases) {
        try {
            scenario::parseScript(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const ScenarioError& e) {
            EXPECT_EQ(e.line, c.line) << c.text << ": " << e.message;
        }
    }
}

}  // namespace
