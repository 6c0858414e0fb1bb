// Failure notices for result codes, and unbounded message formatting.
#include "gfx/FailureReport.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/notice/Notice.h"

namespace gfx {
namespace {

struct ResultPattern {
    uint32_t code;
    const char* pattern;
};

// Compared in this order; the first match wins.
constexpr ResultPattern resultPatterns[] = {
    {0x8876086Cu, "InvalidCall With %s"},
    {0x8007000Eu, "OutOfMemory With %s"},
    {0x8876017Cu, "OutOfVideoMemory With %s"},
    {0x88760B59u, "InvalidData With %s"},
    // A missing file once fell to the "Everything Should Be Fine" text, which reads like success.
    {0x80070002u, "FileNotFound With %s"},
    // A file that exists but may not be read is not "not found".
    {0x80070005u, "AccessDenied With %s"},
};

constexpr const char* unknownResultPattern = "No Case With %s - Everything Should Be Fine";

}  // namespace

std::string formatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

std::string resultText(int32_t result, const std::string& subject) {
    const char* pattern = unknownResultPattern;
    for (const ResultPattern& known : resultPatterns) {
        if (static_cast<uint32_t>(result) == known.code) {
            pattern = known.pattern;
            break;
        }
    }
    return formatMessage(pattern, subject.c_str());
}

void reportResult(int32_t result, const std::string& caption, const std::string& subject) {
    platform::showNotice(caption, resultText(result, subject));
}

}  // namespace gfx
