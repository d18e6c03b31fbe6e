#pragma once
#include <string>
#include <string_view>

namespace engine::json {

// Whole numbers print without a fraction; others in their shortest form.
void number(std::string& out, double v);
void string(std::string& out, std::string_view s);
inline std::string quoted(std::string_view s) {
  std::string out;
  string(out, s);
  return out;
}

}  // namespace engine::json
