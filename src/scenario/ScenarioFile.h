#pragma once
// Reading a scenario file: one step a line, words separated by blanks, a word holding blanks
// in double quotes (\" for a quote inside), "#" starting a comment outside quotes.
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace vb::scenario {

struct Step {
    int line = 0;                    // 1-based line in the file
    std::vector<std::string> words;  // the step's words, quotes removed
    const std::string& verb() const { return words.front(); }
    size_t size() const { return words.size(); }
    const std::string& operator[](size_t i) const { return words.at(i); }
};

class ScenarioError : public std::runtime_error {
public:
    ScenarioError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Splits one line into words; throws ScenarioError on an unclosed quote.
std::vector<std::string> splitWords(const std::string& line, int lineNumber);
std::vector<Step> parseScenario(const std::string& text);

// "\r" and "\n" in the text of `put ... text` and `expect box` stand for CR and LF.
std::string unescapeLineBreaks(const std::string& s);

// "500ms", "2s", "3m", "1h" in milliseconds; throws ScenarioError when malformed.
long long parseDuration(const std::string& word, int lineNumber);

// The count that word `at` of the step gives: a whole number from 0 up to `most`, in decimal
// digits alone. A sign, a word, a fraction or a number beyond `most` throws ScenarioError
// naming the step, so that a count the runner cannot honour never arms a fault that does not
// fire.
std::uint64_t parseCount(const Step& step, std::size_t at,
                         std::uint64_t most = std::numeric_limits<std::uint64_t>::max());

// parseCount for a value the program takes as an int (a control's value, a size limit).
int parseIntCount(const Step& step, std::size_t at, int most = std::numeric_limits<int>::max());

}  // namespace vb::scenario
