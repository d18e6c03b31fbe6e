#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// The words a player reads, in the player's language: a gettext PO file's
// translations, looked up by the English text. A text with numbers in it
// ("Level 7: Save all the tuvi's!") is found by its shape, each run of
// digits standing as {} ("Level {}: Save all the tuvi's!"), and its numbers
// are put back into the translation's {} in order. A text the catalogue
// does not hold is shown as it is, so an empty catalogue is English.
class Catalogue {
 public:
  // Parses a PO file's text; an error naming `path` and the line on failure.
  // Untranslated and fuzzy entries are left out: they show in English.
  std::optional<std::string> parse(std::string_view po, const std::string& path);

  std::string translate(std::string_view text) const;
  bool empty() const { return exact_.empty(); }
  std::size_t size() const { return exact_.size(); }
  // The language the catalogue was made for (its Language: header), "" for none.
  const std::string& language() const { return language_; }

  // The shape of a text: each run of digits as {}.
  static std::string shape(std::string_view text);

 private:
  std::unordered_map<std::string, std::string> exact_;
  std::string language_;
};

// The language a locale name asks for: "es_ES.UTF-8" -> "es", "pt_BR" ->
// "pt"; "" for C, POSIX or nothing.
std::string language_of_locale(std::string_view locale);

}  // namespace engine
