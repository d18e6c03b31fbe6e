#pragma once
// JSON text as RFC 8259 has it: the driver's answers and the state record.
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

// Whole numbers print without a fraction; others in their shortest form;
// NaN and the infinities, which JSON cannot hold, as null.
void number(std::string& out, double v);
// A string literal: quote, backslash and control characters escaped, and
// every byte that is not part of valid UTF-8 written as U+FFFD.
void string(std::string& out, std::string_view s);
inline std::string quoted(std::string_view s) {
  std::string out;
  string(out, s);
  return out;
}

// Builds one JSON value, putting in the commas and the colons:
//   Writer w; w.begin_object().key("x").value(3).end_object();  -> {"x":3}
class Writer {
 public:
  Writer& begin_object();
  Writer& end_object();
  Writer& begin_array();
  Writer& end_array();
  Writer& key(std::string_view k);
  Writer& value(double v);
  Writer& value(int v) { return value(static_cast<double>(v)); }
  Writer& value(long long v);
  Writer& value(std::string_view s);
  Writer& value(const char* s) { return value(std::string_view(s)); }
  Writer& value(bool b);
  Writer& null();
  // Text that is already a JSON value.
  Writer& raw(std::string_view json);
  const std::string& str() const { return out_; }

 private:
  void separate();
  std::string out_;
  // Per open object or array: whether a member is in it yet.
  std::vector<bool> has_member_;
  bool after_key_ = false;
};

}  // namespace engine::json
