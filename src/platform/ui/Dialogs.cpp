/*
 * Translates between answer codes and button names, checks which answers a set of buttons allows,
 * and shows modal boxes through the Backend. While a box is open, the handler count is set aside,
 * so events arriving inside it are counted from zero.
 */
#include "platform/ui/Dialogs.h"

#include <array>
#include <utility>

#include "platform/text/BasicText.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Backend.h"

namespace vb::ui {

namespace {
constexpr std::array<std::pair<int, const char*>, 7> kAnswerNames = {{
    {Answer::OK, "OK"},
    {Answer::Cancel, "Cancel"},
    {Answer::Abort, "Abort"},
    {Answer::Retry, "Retry"},
    {Answer::Ignore, "Ignore"},
    {Answer::Yes, "Yes"},
    {Answer::No, "No"},
}};
}  // namespace

const char* answerName(int answer) {
    for (auto& [code, name] : kAnswerNames)
        if (code == answer) return name;
    return "?";
}

int answerFromName(const std::string& name) {
    for (auto& [code, n] : kAnswerNames)
        if (text::IEquals(n, name)) return code;
    // No answer has code 0, so it cannot be mistaken for a button.
    return 0;
}

bool answerFits(Buttons buttons, int a) {
    switch (buttons) {
        case Buttons::OK: return a == Answer::OK;
        case Buttons::OKCancel: return a == Answer::OK || a == Answer::Cancel;
        case Buttons::AbortRetryIgnore: return a == Answer::Abort || a == Answer::Retry || a == Answer::Ignore;
        case Buttons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
        case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
        case Buttons::RetryCancel: return a == Answer::Retry || a == Answer::Cancel;
    }
    return false;
}

int Dialogs::msgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title,
                    DefaultButton defaultButton) {
    // Stands in when no shared counter was given. It is declared before the wait so that it
    // outlives it.
    HandlerDepth fresh;
    // With two handlers running, the count reads 0 while the box is open and 2 again afterwards,
    // even if the backend throws.
    HandlerDepth::Waiting waiting(depth_ ? *depth_ : fresh);
    // A box may name a file from outside whose name is not UTF-8: it shows that name readably.
    return backend_.messageBox({text::utf8::readable(text), text::utf8::readable(title), buttons, icon, defaultButton});
}

std::optional<std::string> Dialogs::inputBox(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) {
    HandlerDepth fresh;
    HandlerDepth::Waiting waiting(depth_ ? *depth_ : fresh);
    // Only the prompt and title are made readable; the default text goes to the backend as given.
    return backend_.inputBox({text::utf8::readable(prompt), text::utf8::readable(title), defaultText});
}

}  // namespace vb::ui
