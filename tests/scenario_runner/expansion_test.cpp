/*
 * Pins the two steps that turn script text into values. expand() replaces variables, tags and code
 * points and leaves whatever it doesn't recognise as written, whereas evaluateNumber() throws on
 * anything that isn't a complete sum. The two meet in $W(...), whose text is expanded before its
 * length is taken.
 */
#include "scenario/expansion.h"

#include <gtest/gtest.h>

#include "scenario/script.h"

namespace {

using scenario::evaluateNumber;
using scenario::expand;
using scenario::ScenarioError;

// Values are given by position, so this list has to follow the order of the members of Variables.
scenario::Variables sample() {
    return {"/tmp/r", "/opt/bin/deduvuvu-scenario", "/tmp/r/Vevuzo rovi", "/tmp/r/Vevuzo rovi/Vevuzo rovi KZ.ini",
            "/tmp/r/Vevuzo rovi/Password KZ.ini"};
}

TEST(Expand, VariablesAndTags) {
    const auto v = sample();
    struct Case {
        const char* text;
        std::string expanded;
    };
    // Expected values are std::string rather than literals because some come from the variables
    // and one is a single zero byte, which a C string can't hold.
    const Case cases[] = {
        {"$ROOT/a", "/tmp/r/a"},
        {"$DATA/x y", "/tmp/r/Vevuzo rovi/x y"},
        {"$LIST", v.list},
        {"$PASS", v.pass},
        {"$EXE", v.exe},
        {"$ROOTS", "/tmp/rS"},  // the name ends where the known name ends
        {"$ROOT$ROOT", "/tmp/r/tmp/r"},
        {"a{FOLDER}", "a  ПАПКА       "},
        {"a{FOLDER-HIDDEN}", "a  ПАПКА СКРЫТА"},
        {"a{FILE}", "a  ФАЙЛ        "},
        {"a{FILE-HIDDEN}", "a  ФАЙЛ СКРЫТ  "},
        // What starts no name stays as written.
        {"$pbkdf2-sha256$i=600000$", "$pbkdf2-sha256$i=600000$"},
        {"$", "$"},
        {"cost $5", "cost $5"},
        {"{FOLDERS} {file} {", "{FOLDERS} {file} {"},
        {"$W(abc)", "$W(abc)"},
        // A character by its code point, where a line could not hold it.
        {"a{U+000A}b", "a\nb"},
        {"{U+9}{U+D}{U+1F}{U+7F}", "\t\r\x1F\x7F"},
        {"{U+0}", std::string(1, '\0')},
        {"{U+41F}", "П"},
        {"{U+1F600}", "\xF0\x9F\x98\x80"},
        // Not a character: kept as written.
        {"{U+}", "{U+}"},
        {"{U+D800}", "{U+D800}"},
        {"{U+110000}", "{U+110000}"},
        {"{U+0000041}", "{U+0000041}"},
        {"{U+12", "{U+12"},
        {"{U+1G}", "{U+1G}"},
        {"{u+41}", "{u+41}"},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(c.text, v), c.expanded) << c.text;
}

TEST(EvaluateNumber, NumbersAndSums) {
    const auto v = sample();
    struct Case {
        const char* text;
        std::int64_t value;
    };
    // $W counts 7 for each UTF-16 unit of its expanded text. In "$W(x{FILE})" the tag becomes 14
    // units, so with the x it is 15 * 7 = 105. 0xFFFFFFFF has to stay positive, which needs more
    // than 32 signed bits.
    const Case cases[] = {
        {"0", 0},
        {"3000", 3000},
        {"0x16", 0x16},
        {"0XfF", 255},
        {"0xFFFFFFFF", 0xFFFFFFFF},
        {"-1", -1},
        {"1+2+3", 6},
        {"0x10+1", 17},
        {"$W(abc)", 21},
        {"$W()", 0},
        {"$W(abc)+10", 31},
        {"10+$W(ab)", 24},
        {"$W(a)+$W(bc)", 21},
        {"$W(x{FILE})", 7 * 15},
        {"$W($ROOT)", 7 * 6},
        {"$W($DATA/a b)", 7 * 22},
        {"$W(Путь)", 28},              // UTF-16 code units, not bytes
        {"$W(\xF0\x9F\x98\x80)", 14},  // a surrogate pair counts twice
        {"$W(f(x))+1", 7 * 4 + 1},     // a ")" inside the text
        {"$W(a+b)", 21},
    };
    for (const Case& c : cases) EXPECT_EQ(evaluateNumber(c.text, v), c.value) << c.text;
}

TEST(EvaluateNumber, RejectsWhatIsNotASum) {
    const auto v = sample();
    // A minus sign may lead a number but a plus may not, and spaces aren't skipped. Text after the
    // closing bracket of $W is refused unless it continues the sum.
    for (const char* text :
         {"", "x", "12a", "0x", "0xg", "1+", "+1", "1++2", "$W(abc", "$W(a)b", "$ROOT", "1 2", "3.5"})
        EXPECT_THROW(evaluateNumber(text, v), ScenarioError) << text;
}

}  // namespace
