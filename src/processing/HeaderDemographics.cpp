/*
 * Reduces free header text to a priority or a short code, with empty meaning no usable value.
 */
#include "processing/HeaderDemographics.h"

#include "platform/text/BasicText.h"

namespace vb::processing {

using namespace vb::text;

namespace {

bool isAsciiLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string HeaderPriority(std::string_view headerText) {
    const std::string first = Left(headerText, 1);
    if (first == "1") return "P";
    if (first == "0") return "0";
    return {};
}

// "7 xy" gives "7" and "AB9" gives "AB"; " A" is refused for its leading blank, and empty text
// passes the loop and stays empty.
std::string HeaderCode(std::string_view headerText) {
    std::string code = Mid(headerText, 2, 1) == " " ? Left(headerText, 1) : Left(headerText, 2);
    for (char c : code)
        if (!isAsciiLetterOrDigit(c)) return {};
    return code;
}

}  // namespace vb::processing
