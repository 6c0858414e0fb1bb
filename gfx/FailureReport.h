// The one way a failed device or loader call is shown, and the formatting of composed messages.
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

// Formats a composed message like printf. The texts were once cut at 63 characters by a fixed
// buffer; here they are never cut, so a long path or name always reaches the viewer whole.
std::string formatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows the notice for a failed result code: the code's text pattern with `subject` in it,
// under `caption`. Codes it does not know get the "No Case" text.
void reportResult(int32_t result, const std::string& caption, const std::string& subject);

// The text reportResult shows, for callers and tests that need it without the notice.
std::string resultText(int32_t result, const std::string& subject);

}  // namespace gfx
