#include "engine/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/sim.h"

namespace {


struct Escape {
  std::string in, out;
};

// RFC 8259 strings: what must be escaped is, valid UTF-8 passes as it is,
// and each ill-formed part becomes one U+FFFD.
TEST(JsonString, EscapesAndReplacesInvalidUtf8) {
  const std::string fffd = "\xEF\xBF\xBD";
  const Escape cases[] = {
      {"plain text", "\"plain text\""},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {std::string("a\0b", 3), "\"a\\u0000b\""},
      {"\n\t\x1f\x7f", "\"\\u000a\\u0009\\u001f\x7f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x80\""},
      {"\x80", "\"" + fffd + "\""},                           // lone continuation byte
      {"\xC0\xAF", "\"" + fffd + fffd + "\""},                // overlong '/'
      {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},     // a surrogate
      {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},  // past U+10FFFF
      {"\xE2\x82" "A", "\"" + fffd + "A\""},                  // cut short, then ASCII
      {"end\xF0\x9F\x8E", "\"end" + fffd + "\""},             // cut short at the end
      {"\xFF\xFE", "\"" + fffd + fffd + "\""},
  };
  for (const Escape& c : cases) EXPECT_EQ(engine::json::quoted(c.in), c.out) << c.out;
}

TEST(JsonWriter, PutsCommasAndColonsInNestedValues) {
  engine::json::Writer j;
  j.begin_object().key("a").value(1).key("b").begin_array();
  j.value(2.5).value("x").value(true).null().begin_object().end_object().begin_array().end_array();
  j.end_array().key("c").value(std::nan("")).key("d").raw("[7]").end_object();
  EXPECT_EQ(j.str(), R"({"a":1,"b":[2.5,"x",true,null,{},[]],"c":null,"d":[7]})");
}

// The driver's answers go through the writer: a command line with broken
// bytes still gets a valid answer.
TEST(JsonWriter, DriverAnswersStayValidForBrokenInput) {
  testing_support::Sim s;
  EXPECT_EQ(s.run("get \xFF\"x"),
            "{\"error\":\"unknown field: \xEF\xBF\xBD\\\"x\",\"line\":1}\n");
}

}  // namespace
