#pragma once
// What a headless run showed, one line per event with its virtual time from the start:
// "+12.500 status Importing", "+13.000 box "TITLE" "TEXT" -> OK", "+30.000 ended".
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace vb::ui::headless {

class Transcript {
public:
    explicit Transcript(std::function<Millis()> clock) : clock_(std::move(clock)) {}
    // kind is one word ("status", "box", "file+", "beep", ...); text may be empty.
    void add(const std::string& kind, const std::string& text = "");
    const std::vector<std::string>& lines() const { return lines_; }
    // Every line, each ended by a line feed.
    std::string str() const;
    void clear() { lines_.clear(); }

    // "+12.500" for 12500 ms.
    static std::string stamp(Millis ms);
    // In double quotes, with \" \\ \r \n written as escapes, so a line stays one line.
    static std::string quote(const std::string& text);

private:
    std::function<Millis()> clock_;
    std::vector<std::string> lines_;
};

}  // namespace vb::ui::headless
