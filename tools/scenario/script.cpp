#include "scenario/script.h"

namespace scenario {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return text.substr(i);
}

bool isBlankLine(std::string_view line) { return trimLeft(line).empty(); }
// Only a # at the start of a line makes a comment; further on it is part of an argument.
bool isComment(std::string_view line) { return trimLeft(line).starts_with('#'); }
bool isBlockLine(std::string_view line) { return trimLeft(line).starts_with('|'); }

// The file's lines without their line breaks (LF or CR LF).
std::vector<std::string_view> splitLines(std::string_view text) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        // Text that ends in a line break gets no extra empty line: "a\n" is one line, "a\n\nb" is
        // three.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::vector<std::string> splitArguments(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) return args;
        std::string arg;
        bool quoted = false;
        for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
            const char c = line[i];
            if (c == '"') {
                // Quotes may open and close inside an argument: a"b c"d gives the single argument
                // ab cd, and "" alone gives an empty one.
                quoted = !quoted;
                continue;
            }
            // A backslash before any other character stays, so "C:\dir" needs no doubling.
            if (quoted && c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                arg += line[++i];
                continue;
            }
            arg += c;
        }
        if (quoted) throw ScenarioError{0, "unterminated quote"};
        args.push_back(std::move(arg));
    }
}

std::string blockText(std::string_view line) {
    std::string_view text = trimLeft(line);
    // The line must hold a bar, as isBlockLine has established, because removing from an empty
    // view is undefined. Only one space goes after it: "|  x" gives " x".
    text.remove_prefix(1);  // the bar
    if (text.starts_with(' ')) text.remove_prefix(1);
    return std::string(text);
}

bool opensBlock(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    if (args[0] == "writelist") return true;
    return args[0] == "expect" && args.size() >= 2 && (args[1] == "lines" || args[1] == "listfile");
}

Script parseScript(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    Script script;
    script.lineCount = static_cast<int>(lines.size());
    // Points into script.steps, where push_back may move the elements. It stays valid because no
    // step is added while a block is open.
    Step* openBlock = nullptr;
    std::vector<std::string> comments;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        const std::string_view line = lines[index];
        // Blank lines are skipped inside a block too, so an empty text has to be written as a bare
        // bar.
        if (isBlankLine(line)) continue;
        if (isComment(line)) {
            // Comments inside a block are dropped; the others wait for the next command.
            if (!openBlock) comments.emplace_back(trimLeft(line));
            continue;
        }
        if (isBlockLine(line)) {
            if (!openBlock)
                throw ScenarioError{number, "a \"| TEXT\" line outside writelist, expect lines or expect listfile"};
            openBlock->block.push_back(blockText(line));
            continue;
        }
        std::vector<std::string> args;
        try {
            args = splitArguments(line);
        } catch (const ScenarioError& e) {
            throw ScenarioError{number, e.message};
        }
        if (openBlock) {
            if (args.size() != 1 || args[0] != "end")
                throw ScenarioError{number, "expected \"| TEXT\" or \"end\" in the block opened on line " +
                                                std::to_string(openBlock->line)};
            openBlock = nullptr;
            continue;
        }
        if (args[0] == "end") throw ScenarioError{number, "\"end\" without a block to close"};
        Step step{number, std::string(line), std::move(comments), std::move(args), false, {}};
        // A moved-from vector has no specified content, so it is emptied before it collects again.
        comments.clear();
        step.hasBlock = opensBlock(step.args);
        script.steps.push_back(std::move(step));
        if (script.steps.back().hasBlock) openBlock = &script.steps.back();
    }
    // Names the line that opened the block, since the end of the file would not show which one.
    if (openBlock) throw ScenarioError{openBlock->line, "block not closed by \"end\""};
    return script;
}

}  // namespace scenario
