// The C locale held once and used per call, so the process's own locale is never touched.
#include "platform/text/CNumbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdarg>

namespace platform::text {
namespace {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Makes the C locale this thread's for the scope of a formatting call.
class CLocaleScope {
  public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

  private:
    locale_t previous_;
};

}  // namespace

float strtofC(const char* text, char** end) {
    return strtof_l(text, end, cLocale());
}

double strtodC(const char* text, char** end) {
    return strtod_l(text, end, cLocale());
}

int snprintfC(char* buffer, size_t size, const char* format, ...) {
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return length;
}

int fprintfC(std::FILE* out, const char* format, ...) {
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    int length = std::vfprintf(out, format, args);
    va_end(args);
    return length;
}

}  // namespace platform::text
