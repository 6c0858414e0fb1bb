// Numbers read and written in the C format ("0.5", never "0,5") whatever locale the process runs in:
// the setup dialog takes on the user's language, and with it a decimal comma that data files, logs and
// messages must never see.
#pragma once

#include <cstddef>
#include <cstdio>

namespace platform::text {

// std::strtof and std::strtod with the C locale's decimal point: the same syntax, leading space, signs,
// "inf" and hexadecimal included.
float strtofC(const char* text, char** end);
double strtodC(const char* text, char** end);

// std::snprintf and std::fprintf with the C locale's decimal point.
int snprintfC(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int fprintfC(std::FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform::text
