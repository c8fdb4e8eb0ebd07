/*
 * Keeps one list of rules, both single-use and standing, and picks the one that answers a box. The
 * answer functions build a rule and pass it to add; take searches the single-use rules first, then
 * the standing ones.
 */
#include "platform/ui/headless/DialogScript.h"

#include <stdexcept>

#include "platform/ui/Dialogs.h"

namespace vb::ui::headless {

namespace {
bool matches(const DialogRule& r, const std::string& title, const std::string& text) {
    return (r.title == "*" || r.title == title) && (!r.text || *r.text == text);
}
// Title weighs more than text: an exact title alone scores 2, "*" with a text scores 1.
int specificity(const DialogRule& r) { return (r.title != "*" ? 2 : 0) + (r.text ? 1 : 0); }
}  // namespace

void DialogScript::add(DialogRule rule) {
    // Single-use rules are not merged: equal ones queue up, each answering one box.
    if (!rule.once) {
        for (auto it = rules_.begin(); it != rules_.end(); ++it) {
            if (!it->once && it->title == rule.title && it->text == rule.text) {
                *it = std::move(rule);
                return;
            }
        }
    }
    rules_.push_back(std::move(rule));
}

void DialogScript::answer(const std::string& title, const std::string& button, bool once, Millis after) {
    int code = answerFromName(button);
    if (code == 0) throw std::invalid_argument("no such button: " + button);
    DialogRule r;
    r.title = title;
    r.button = code;
    r.once = once;
    r.after = after;
    add(std::move(r));
}

void DialogScript::answerInput(const std::string& title, const std::string& text, bool once, Millis after) {
    // The button stays 0, which marks the rule as an input text.
    DialogRule r;
    r.title = title;
    r.inputText = text;
    r.once = once;
    r.after = after;
    add(std::move(r));
}

std::optional<DialogRule> DialogScript::take(const std::string& title, const std::string& text) {
    // Single-use rules go by order of adding, however specific a later one is.
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (it->once && matches(*it, title, text)) {
            DialogRule r = std::move(*it);
            rules_.erase(it);
            return r;
        }
    }
    const DialogRule* best = nullptr;
    // Two matching standing rules cannot tie, as add keeps one for each title and text.
    for (const auto& r : rules_)
        if (!r.once && matches(r, title, text) && (!best || specificity(r) > specificity(*best))) best = &r;
    if (best) return *best;
    return std::nullopt;
}

}  // namespace vb::ui::headless
