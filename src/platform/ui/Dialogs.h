#pragma once
// Modal message and input boxes, with the answer codes the program's logic compares against.
#include <optional>
#include <string>

namespace vb::ui {

class Backend;

enum class Buttons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
                     RetryCancel = 5 };
enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class DefaultButton { First = 0, Second = 1, Third = 2 };

struct Answer {
    static constexpr int OK = 1;
    static constexpr int Cancel = 2;
    static constexpr int Abort = 3;
    static constexpr int Retry = 4;
    static constexpr int Ignore = 5;
    static constexpr int Yes = 6;
    static constexpr int No = 7;
};

// "OK", "Cancel", ... for an answer code; "?" for none of them.
const char* answerName(int answer);
// The answer code of a button name, ignoring case; 0 for none.
int answerFromName(const std::string& name);
// Whether a box with these buttons can give this answer.
bool answerFits(Buttons buttons, int answer);

struct MessageBoxRequest {
    std::string text;
    std::string title;
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    DefaultButton defaultButton = DefaultButton::First;
};

struct InputBoxRequest {
    std::string prompt;
    std::string title;
    std::string defaultText;
};

class Dialogs {
public:
    explicit Dialogs(Backend& backend) : backend_(backend) {}
    int msgBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
               const std::string& title = "", DefaultButton defaultButton = DefaultButton::First);
    // nullopt when the user cancelled.
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title = "",
                                        const std::string& defaultText = "");
    // How many boxes are open now (nested boxes behind timers count each).
    int openBoxes() const { return open_; }

private:
    Backend& backend_;
    int open_ = 0;
};

}  // namespace vb::ui
