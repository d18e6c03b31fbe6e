#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/facts.h"

namespace engine {
class World;
}

// The fact screen's "Sources & help" panel: what to do about a change, where
// screening and support are found, and the pages the facts were checked
// against. Its text is laid out once, at load, in pages that fit its card.
namespace facts {

// The card of spr_helppanel: its text runs between these, inside the rim.
inline constexpr double kHelpLeft = 42, kHelpRight = 398;
inline constexpr double kHelpTop = 80, kHelpBottom = 650;
// The buttons below the divider.
inline constexpr double kHelpButtonsY = 696;
inline constexpr double kHelpPageX = 128, kHelpCloseX = 312;
// A source's entry takes taps over this much of its height from its top.
inline constexpr double kLinkHeight = 64;

struct HelpLine {
  std::string text;
  int font = 0;
  double y = 0;  // top of the text
  std::uint32_t colour = 0xFFFFFF;
};

// A source on its page: where its entry starts and the page it opens.
struct HelpLink {
  double y = 0;
  std::string address;
};

struct HelpPage {
  std::vector<HelpLine> lines;
  std::vector<HelpLink> links;
};

// A text's width in one of the game's fonts, in pixels; below 0 when it
// cannot be measured.
using TextWidth = std::function<double(int font, std::string_view text)>;

// Breaks a text into lines no wider than `box` at blanks; a word wider than
// the box (an address) is broken after a slash, dash or dot, or where it must be.
std::vector<std::string> wrap_to(std::string_view text, double box, int font,
                                 const TextWidth& width);

// The panel's pages: the help first, then the sources of `table`, as many
// pages as they take. Without `width` the lines are judged by a wide
// letter's width, so they fit whatever the font.
// `tr` gives each of the panel's words in the player's language.
using Translate = std::function<std::string(std::string_view)>;
std::vector<HelpPage> help_pages(const std::vector<Fact>& table, const TextWidth& width,
                                 const Translate& tr = {});

// The panel's words.
inline constexpr std::string_view kHelpButtonLabel = "Sources & help";
inline constexpr std::string_view kHelpCloseLabel = "Close";
inline constexpr std::string_view kHelpSourcesLabel = "Sources";
inline constexpr std::string_view kHelpMoreLabel = "More";
inline constexpr std::string_view kHelpBackLabel = "Help";
// "Source: <body>" under the fact, in the world's language.
std::string source_line(const Source& s);
std::string source_line(const Source& s, const engine::World& w);

}  // namespace facts
