#pragma once
// Small value types shared by the control model and its backends.
#include <cstdint>
#include <string>

namespace vb::ui {

using Millis = std::int64_t;

// Places and sizes are in twips (15 twips = 1 pixel on the design screen).
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Colours keep the program's own layout: red + green * 256 + blue * 65536. Values with the top
// bit set name a system colour that the renderer resolves.
using Color = std::uint32_t;
constexpr Color rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
namespace colors {
constexpr Color Black = rgb(0, 0, 0);
constexpr Color White = rgb(255, 255, 255);
constexpr Color WindowText = 0x80000012u;
constexpr Color ButtonFace = 0x8000000Fu;
constexpr Color WindowBackground = 0x80000005u;
constexpr Color InactiveBorder = 0x8000000Bu;
}  // namespace colors

struct Font {
    std::string name = "MS Sans Serif";
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

// Local wall-clock time, broken down. weekday counts 1 = Sunday .. 7 = Saturday.
struct LocalTime {
    int year = 2026;
    int month = 1;
    int day = 5;
    int hour = 9;
    int minute = 0;
    int second = 0;
    int weekday = 0;
    bool operator==(const LocalTime&) const = default;
};

// The outcome of a user input entry point: refused input carries the reason.
struct UserResult {
    bool ok = true;
    std::string reason;
    explicit operator bool() const { return ok; }
    static UserResult accepted() { return {}; }
    static UserResult refused(std::string why) { return {false, std::move(why)}; }
};

enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

// What a window's frame offers the user: the buttons of its title bar and whether it can be
// moved. Windows keep their design size: no frame can be resized.
struct WindowFrame {
    bool minButton = true;
    bool maxButton = false;
    bool controlBox = true;  // the system menu and the close box
    bool movable = true;
    // The window's height holds its menu bar, the controls sitting in what is left below it.
    // Otherwise a shown menu bar is added above the height, so that no control at the bottom
    // of a design is covered.
    bool menuWithinHeight = false;
    bool operator==(const WindowFrame&) const = default;
};
enum class MousePointer { Default = 0, Arrow = 1, Hourglass = 11 };
enum class ZOrder { BringToFront = 0, SendToBack = 1 };

// Why a form is asked to unload: the user's close box, or the program's own Unload.
enum class UnloadReason { UserClose = 0, Code = 1, ProgramEnd = 2 };

}  // namespace vb::ui
