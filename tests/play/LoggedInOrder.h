#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace vorlane::testing {

// Each text appears in a captured line after the line the text before it appeared in,
// searching from line `from`; the first one missing or out of order fails, named.
inline void ExpectLoggedInOrder(const engine::Log& log, const std::vector<std::string>& sequence,
                                int from = 0) {
  const auto& lines = log.Captured();
  auto find = [&](std::string_view text, int start) {
    for (int i = start; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<size_t>(i)].text.find(text) != std::string::npos) return i;
    return -1;
  };
  int at = from;
  for (const std::string& line : sequence) {
    at = find(line, at);
    EXPECT_GE(at, 0) << "missing or out of order: " << line;
    if (at < 0) return;
  }
}

}  // namespace vorlane::testing
