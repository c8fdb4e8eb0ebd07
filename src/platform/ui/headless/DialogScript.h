#pragma once
// Scripted answers for the boxes of a headless run. A rule matches boxes by title ("*" for any)
// and, optionally, by text. A "once" rule answers the next matching box only and goes before
// the standing rules; a standing rule answers every matching box until another standing rule
// for the same title (and text) replaces it. Among standing rules an exact title beats "*"
// and a rule with a text beats one without.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace vb::ui::headless {

struct DialogRule {
    std::string title = "*";
    std::optional<std::string> text;  // the box text must equal this
    int button = 0;                   // an answer code (ui::Answer); 0 for an input text
    std::string inputText;            // what an input box returns when button is 0
    bool once = false;
    Millis after = 0;  // virtual time that passes before the answer
};

class DialogScript {
public:
    void add(DialogRule rule);
    // "OK", "Cancel", "Yes", "No", ... (std::invalid_argument for another word).
    void answer(const std::string& title, const std::string& button, bool once = false, Millis after = 0);
    void answerInput(const std::string& title, const std::string& text, bool once = false, Millis after = 0);
    // The rule for this box; a once rule is used up.
    std::optional<DialogRule> take(const std::string& title, const std::string& text);
    void clear() { rules_.clear(); }

private:
    std::vector<DialogRule> rules_;
};

}  // namespace vb::ui::headless
