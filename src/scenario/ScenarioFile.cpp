/*
 * Turns scenario text into steps and reads typed values out of their words. Lines are split one at
 * a time and those yielding no words are dropped, so a parsed step has at least one word and its
 * verb() can rely on that. Durations, line-break escapes and counts are decoded later, when a
 * handler asks for them. Malformed input throws a ScenarioError carrying the line number.
 */
#include "scenario/ScenarioFile.h"

#include <cctype>
#include <sstream>

namespace vb::scenario {

std::vector<std::string> splitWords(const std::string& line, int lineNumber) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A "#" is looked for only where a word would begin: `a #b` gives one word, while `a#b`
        // keeps the mark as part of its word.
        if (i >= n || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                // This test must precede the closing-quote test, or `\"` would end the word. Other
                // backslashes are kept as they stand, which leaves `\r` and `\n` for
                // unescapeLineBreaks.
                if (line[i] == '\\' && i + 1 < n && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                } else if (line[i] == '"') {
                    ++i;
                    closed = true;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) throw ScenarioError(lineNumber, "unclosed quote");
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // An empty pair of quotes gets here too and counts as an empty word.
        words.push_back(std::move(word));
    }
    return words;
}

std::vector<Step> parseScenario(const std::string& text) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto words = splitWords(line, number);
        if (!words.empty()) steps.push_back(Step{number, std::move(words)});
    }
    return steps;
}

std::string unescapeLineBreaks(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'r' || s[i + 1] == 'n')) {
            out += s[i + 1] == 'r' ? '\r' : '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

long long parseDuration(const std::string& word, int lineNumber) {
    size_t digits = 0;
    while (digits < word.size() && std::isdigit(static_cast<unsigned char>(word[digits]))) ++digits;
    // Twelve digits keep both stoll and the scaling in range: 999999999999 hours is about 3.6e18
    // ms, below the long long limit of about 9.2e18.
    if (digits == 0 || digits > 12) throw ScenarioError(lineNumber, "bad time: " + word);
    long long value = std::stoll(word.substr(0, digits));
    std::string unit = word.substr(digits);
    if (unit == "ms") return value;
    if (unit == "s") return value * 1000;
    if (unit == "m") return value * 60'000;
    if (unit == "h") return value * 3'600'000;
    throw ScenarioError(lineNumber, "bad time unit: " + word);
}

namespace {

// The step as its file names it: its word, and for an expectation what it expects.
std::string stepName(const Step& step) {
    if (step.verb() == "expect" && step.size() > 1) return "expect " + step[1];
    return step.verb();
}

}  // namespace

std::uint64_t parseCount(const Step& step, std::size_t at, std::uint64_t most) {
    if (at >= step.size()) throw ScenarioError(step.line, stepName(step) + ": a count is missing");
    const std::string& word = step[at];
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
        throw ScenarioError(step.line, stepName(step) + ": \"" + word + "\" is not a count (a whole number from 0)");
    std::uint64_t value = 0;
    for (char c : word) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so nothing can wrap. With most = 255 and value = 25, digit 5
        // passes since (255 - 5) / 10 is 25, but digit 6 gives 24 and throws.
        if (digit > most || value > (most - digit) / 10)
            throw ScenarioError(step.line,
                                stepName(step) + ": " + word + " is too large (at most " + std::to_string(most) + ")");
        value = value * 10 + digit;
    }
    return value;
}

int parseIntCount(const Step& step, std::size_t at, int most) {
    return static_cast<int>(parseCount(step, at, static_cast<std::uint64_t>(most < 0 ? 0 : most)));
}

}  // namespace vb::scenario
