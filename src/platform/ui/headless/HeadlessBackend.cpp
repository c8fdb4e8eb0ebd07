/*
 * Runs a program on a virtual clock that moves only inside waitUntil. Advancing time and delayed
 * box answers go through that function, which fires timers on the way and hands control to the
 * harness at the horizon. Boxes take their answers from the script and are recorded in both the
 * transcript and the list of shown boxes. Once the program has ended, no more timers fire.
 */
#include "platform/ui/headless/HeadlessBackend.h"

#include <stdexcept>

#include <algorithm>

namespace vb::ui::headless {

namespace {
constexpr std::int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March here, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
    // - 719468 gives day 0.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    // The shift by 146096 makes the division round down for negative days too.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March = 0, so 10 and 11 are January and February; the next line gives
    // those two their calendar year back.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::string boxLine(const std::string& title, const std::string& text) {
    return Transcript::quote(title) + " " + Transcript::quote(text);
}
}  // namespace

// The base is built first, so the message reads both strings before they are moved into the
// members.
UnexpectedDialog::UnexpectedDialog(std::string title, std::string text, const std::string& why)
    : RunStop(why + ": \"" + title + "\" \"" + text + "\""), title_(std::move(title)), text_(std::move(text)) {}

HeadlessBackend::HeadlessBackend()
    : wallAtZero_(toEpochMs(LocalTime{2026, 1, 5, 9, 0, 0, 0})), transcript_([this] { return clock_; }) {}

std::int64_t HeadlessBackend::toEpochMs(const LocalTime& t) {
    std::int64_t days = daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return days * kMsPerDay + ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL;
}

LocalTime HeadlessBackend::fromEpochMs(std::int64_t ms) {
    // Rounds down before 1970 as well: -1 ms is day -1, and the time in that day comes out as
    // 23:59:59.
    std::int64_t days = ms >= 0 ? ms / kMsPerDay : (ms - kMsPerDay + 1) / kMsPerDay;
    std::int64_t inDay = (ms - days * kMsPerDay) / 1000;
    LocalTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    // 1970-01-01 was a Thursday (weekday 5 when Sunday is 1).
    t.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
    return t;
}

// Subtracting the time already passed makes localTime read t at this moment, not at clock zero.
void HeadlessBackend::setWallClock(const LocalTime& t) { wallAtZero_ = toEpochMs(t) - clock_; }

LocalTime HeadlessBackend::localTime() const { return fromEpochMs(wallAtZero_ + clock_); }

void HeadlessBackend::setScreenPixels(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void HeadlessBackend::advance(Millis ms) {
    if (ended_) return;
    // A negative span counts as 0, which still fires timers already due.
    waitUntil(clock_ + std::max<Millis>(ms, 0));
}

// Time jumps from one due timer to the next; a timer's handler may wait in turn (nested), and
// the clock only moves forward, so an inner wait can carry this one past `until`.
void HeadlessBackend::waitUntil(Millis until) {
    for (;;) {
        while (sink_ && !ended_) {
            auto due = sink_->nextDue();
            // Worked out anew on each round, because a handler may have moved the horizon.
            Millis limit = horizon_ ? std::min(until, *horizon_) : until;
            if (!due || *due > limit) break;
            // An overdue timer fires at the present time; the clock is not set back to its due
            // time.
            clock_ = std::max(clock_, *due);
            // The sink must move its next due time on when it fires, or this loop would not end.
            sink_->fireDueTimers();
        }
        if (ended_ || !horizon_ || until <= *horizon_) break;
        // The wait reaches past what the harness has let pass: it takes over here, inside
        // whatever the program is waiting in, and lets more time pass when it is done.
        clock_ = std::max(clock_, *horizon_);
        // Kept to check that the callback moved the horizon forward; otherwise the outer loop
        // would call it again without end.
        Millis was = *horizon_;
        horizonReached_();
        if (ended_) throw ProgramEnded();  // the program ended meanwhile: unwind what waited
        if (horizon_ && *horizon_ <= was) throw std::logic_error("the harness let no time pass");
    }
    // If a handler at 50 waited until 250 inside a wait until 100, the clock stays at 250.
    clock_ = std::max(clock_, until);
}

void HeadlessBackend::setHorizon(std::optional<Millis> horizon, std::function<void()> reached) {
    horizon_ = horizon;
    horizonReached_ = std::move(reached);
}

void HeadlessBackend::extendHorizon(Millis horizon) { horizon_ = horizon; }

void HeadlessBackend::processEvents() {
    // Fires what is due now without moving the clock.
    if (sink_ && !ended_) sink_->fireDueTimers();
}

// The box is recorded before the throw, so the transcript shows it even when the run stops here.
void HeadlessBackend::unexpected(const std::string& title, const std::string& text, const std::string& why) {
    transcript_.add("box", boxLine(title, text) + " -> unexpected");
    shown_.push_back({title, text, "unexpected"});
    UnexpectedDialog stop(title, text, why);
    if (!failure_) failure_ = stop.what();
    throw stop;
}

void HeadlessBackend::answerAfter(Millis after) {
    // With no delay waitUntil is not entered, so no timer fires between the box and its answer.
    if (after > 0) waitUntil(clock_ + after);
}

int HeadlessBackend::messageBox(const MessageBoxRequest& request) {
    // A single-use rule is spent here even if its answer then proves not to fit.
    auto rule = script_.take(request.title, request.text);
    if (!rule) unexpected(request.title, request.text, "unexpected box");
    if (rule->button == 0 || !answerFits(request.buttons, rule->button))
        unexpected(request.title, request.text, "the scripted answer does not fit the box");
    transcript_.add("box", boxLine(request.title, request.text) + " -> " + answerName(rule->button));
    shown_.push_back({request.title, request.text, answerName(rule->button)});
    // The wait comes after the record, so whatever timers log meanwhile follows the box in the
    // transcript.
    answerAfter(rule->after);
    return rule->button;
}

std::optional<std::string> HeadlessBackend::inputBox(const InputBoxRequest& request) {
    auto rule = script_.take(request.title, request.prompt);
    if (!rule) unexpected(request.title, request.prompt, "unexpected input box");
    std::optional<std::string> result;
    // Button 0 returns the scripted text, OK the box's default text, and Cancel leaves the result
    // empty.
    if (rule->button == 0) result = rule->inputText;
    else if (rule->button == Answer::OK) result = request.defaultText;
    else if (rule->button != Answer::Cancel)
        unexpected(request.title, request.prompt, "the scripted answer does not fit the input box");
    transcript_.add("input", boxLine(request.title, request.prompt) + " -> " +
                                 (result ? Transcript::quote(*result) : std::string("Cancel")));
    shown_.push_back({request.title, request.prompt, result ? *result : std::string("Cancel")});
    answerAfter(rule->after);
    return result;
}

void HeadlessBackend::beep(int frequency, int durationMs) {
    transcript_.add("beep", std::to_string(frequency) + " " + std::to_string(durationMs));
}

void HeadlessBackend::endProgram() {
    // Logged once, even if the program ends again while it unwinds.
    if (!ended_) transcript_.add("ended");
    ended_ = true;
    throw ProgramEnded();
}

// Unlike endProgram this returns to its caller; a wait in progress stops firing timers when it
// next checks the flag.
void HeadlessBackend::quit() {
    if (!ended_) transcript_.add("ended");
    ended_ = true;
}

}  // namespace vb::ui::headless
