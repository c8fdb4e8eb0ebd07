#pragma once
// Modal message and input boxes, with the answer codes the program's logic compares against.
#include <optional>
#include <string>

namespace vb::ui {

class Backend;

enum class Buttons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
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

// How many of the program's handlers run now, counted since the last wait began
// (Application::runHandler). What runs inside a wait, a box's included, is a new event.
class HandlerDepth {
public:
    int now() const { return depth_; }

    // One handler runs.
    class Running {
    public:
        explicit Running(HandlerDepth& d) : d_(d) { ++d_.depth_; }
        ~Running() { --d_.depth_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        HandlerDepth& d_;
    };

    // A wait: the count starts afresh inside it and comes back after it.
    class Waiting {
    public:
        explicit Waiting(HandlerDepth& d) : d_(d), before_(d.depth_) { d_.depth_ = 0; }
        ~Waiting() { d_.depth_ = before_; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        HandlerDepth& d_;
        int before_;
    };

private:
    int depth_ = 0;
};

class Dialogs {
public:
    explicit Dialogs(Backend& backend) : backend_(backend) {}
    Dialogs(Backend& backend, HandlerDepth& depth) : backend_(backend), depth_(&depth) {}
    int msgBox(const std::string& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
               const std::string& title = "", DefaultButton defaultButton = DefaultButton::First);
    // nullopt when the user cancelled.
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title = "",
                                        const std::string& defaultText = "");

private:
    Backend& backend_;
    HandlerDepth* depth_ = nullptr;
};

}  // namespace vb::ui
