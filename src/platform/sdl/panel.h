#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw.h"
#include "engine/text_metrics.h"
#include "engine/text_wrap.h"
#include "engine/world.h"
#include "platform/sdl/painter.h"

namespace platform {

// The 440 x 800 logical screen letterboxed into a window's pixels, and
// the taps the pointer makes on it.
struct Letterbox {
  double scale = 1;
  int ox = 0, oy = 0;
  double window_to_pixels = 1;  // output pixels per window point

  void fit(SDL_Window* window, SDL_Renderer* renderer);
  // Window points to logical screen pixels.
  engine::Tap to_logical(double wx, double wy) const {
    const double px = wx * window_to_pixels, py = wy * window_to_pixels;
    return {(px - ox) / scale, (py - oy) / scale};
  }
  // The tap an event completes, in logical pixels, or none. A tap is a
  // press of the left button (not the mouse echo of a touch) or of one
  // finger, let go without having strayed more than kSlop window points
  // from where it went down: a drag, or a press that slid from one button
  // onto another, taps neither. A second finger spoils the press (a pinch
  // is no tap) until every finger is lifted; so does the page's cancel.
  std::optional<engine::Tap> tap_of(const SDL_Event& e, SDL_Window* window);
  // The press under way counts for nothing (the browser took the touch).
  void cancel_press() { press_.spoilt = true; }

  static constexpr double kSlop = 10;
  // Where an event leaves the pointer the tap preview follows: a mouse
  // moving (not the echo of a touch) or a finger down or sliding rests at a
  // point; a finger lifted or the mouse leaving the window takes it away.
  struct Pointer {
    bool gone = false;
    engine::Tap at;
  };
  std::optional<Pointer> pointer_of(const SDL_Event& e, SDL_Window* window) const;

 private:
  struct Press {
    bool down = false;      // a button or a finger is down
    bool spoilt = false;    // it can no longer be a tap
    bool finger = false;    // which of the two it is
    SDL_FingerID id = 0;    // the finger that pressed
    int fingers = 0;        // fingers on the screen now
    double x = 0, y = 0;    // where it went down, in window points
  };
  void moved(double wx, double wy);
  Press press_;
};

// Where the message panel's lines may stand: inside its card, clear of
// its rounded edge, above the divider over OK.
inline constexpr double kPanelTextLeft = 50, kPanelTextRight = 390, kPanelTextBottom = 446;
inline constexpr int kPanelFont = 1;  // font_x_size18

// The game's own message panel, in the restart dialog's look: its veil,
// card and ribbon, the text wrapped in white, and an OK button, over the
// frame that was showing when it opened.
struct MessagePanel {
  std::vector<std::string> lines;
  double top = 0, height = 0;
  engine::Rect ok;
  bool ring = false;  // the keyboard focus ring stands on OK
  // The plain card's button says it, when the game's pictures are missing.
  std::string ok_label = "OK";

  // `fits` says whether a line fits the card (panel_fits measures it in
  // the game's font); without it a line holds 28 letters.
  static MessagePanel layout(std::string_view text, const engine::LineFits& fits = {},
                             std::string ok_label = "OK");
  // The whole frame with the panel over `under`.
  engine::DrawList frame(const engine::DrawList& under, const engine::SpriteBook& sprites) const;
  void paint(Painter& painter, const engine::DrawList& under) const;
};

// Whether a line fits between the panel's edges in its font; by letters
// when the font cannot be measured.
engine::LineFits panel_fits(engine::TextMetrics& metrics);

// Breaks a text into lines of at most `width` letters, at blanks.
std::vector<std::string> wrap(std::string_view text, std::size_t width);

}  // namespace platform
