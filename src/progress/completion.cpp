#include <array>
#include <memory>
#include <string>

#include "engine/world.h"
#include "shared/screens.h"
#include "progress/parts.h"
#include "progress/progress.h"
#include "records/records.h"
#include "state/game_state.h"
#include "state/screen_change.h"

namespace progress {

namespace {

using engine::Colour;
using engine::World;

// Levels 1 to the last played; the unplayed levels above reuse the first one's.
constexpr std::array<std::string_view, shared::kLastPlayedLevel + 1> kPraise = {
    "",
    "See! It's easy!",
    "Great!",
    "Good job!",
    "Excellent!",
    "Awesome!",
    "Way to go!",
    "Keep it up!",
    "Sweet!",
    "Right on!",
    "Very Nice!",
    "Woohoo!",
    "Great!",
    "Excellent!",
    "Good job!",
    "WoW!",
    "Yeehaw!",
    "Awesome!",
    "Way to go!",
    "Keep it up!",
    "You Rock!",
    "Sweet!",
    "Cool beans!",
    "Right on!",
    "Gnarley!",
    "A pro you are!",
    "Yesssssss!",
    "Woohoo!",
    "Excellent!",
    "Good Job!",
    "Great!",
    "Wow!",
    "You are good!",
    "Way to go!",
    "Yeehaw!",
    "Awesome!",
    "Woohoo!",
    "You Rock!",
    "Very good!",
    "Keep it up!",
    "Sweet!",
    "Nice!",
    "Beautiful job!",
    "Perfection!",
    "Excellent!",
    "Great!",
    "Yesssssss!",
    "Awesome!",
    "Perfect!",
    "You rock!",
    "Cool!",
    "Good Job!",
    "Woohoo!",
    "Keep it up!",
    "Nice!",
    "Sweet!",
    "Perfection!",
    "Professional!",
    "Awesome!",
    "Way to go!",
    "Keep it up!",
    "Getting close!",
    "Keep going!",
    "You Rock!",
    "Sweet!",
    "Excellent!",
    "Almost there!",
    "Perfect again!",
    "Good job!",
    "That's Great!",
    "Very Nice!",
    "Only a few more!",
    "You can do it!",
    "Way to go!",
    "Last one coming!",
    "Congratulations!",
};

// Words over the cleared board stand on a plate: straight on the pale board
// they would not read.
void draw_on_plate(World& w, engine::DrawList& out, std::string_view text, int font,
                   Colour colour) {
  w.draw_sprite(w.sprites().id("spr_praise"), 0, 220, 415, out);
  w.draw_text(out, std::string(text), 220, 400, font, colour);
}

// The praise over the cleared board.
class ContinueAfterDraw : public engine::Entity {
 public:
  void on_draw(World& w, engine::DrawList& out) override {
    const std::string_view text = praise(shared::current_level(w));
    if (!text.empty()) draw_on_plate(w, out, text, shared::font_x_size18, Colour::rgb(0xFF00FF));
  }
};

// The continue button: its creation is the level clear, its tap the advance.
class ContinueAfterLvl : public engine::Entity {
 public:
  void on_created(World& w) override {
    w.create("continue_after_draw", 0, 0);
    records::script_achievement_level_clear(w);
  }

  // Taken whether or not the board is frozen.
  void on_tap(World& w) override {
    const int level = shared::current_level(w);
    if (level > 0) w.create("finishlevel" + std::to_string(level), 0, 0);
    state::GameState& st = state::of(w);
    st.norestart10 += 1;
    st.norestart25 += 1;
    st.norestart50 += 1;
    w.remove_all(w.kinds().id("continue_after_draw"));
    w.remove(*this);
  }
};

// Completion of level N: records a new highest level, then routes onwards
// a second later.
class FinishLevel : public engine::Entity {
 public:
  explicit FinishLevel(int level) : level_(level) {}

  void on_created(World& w) override {
    state::GameState& st = state::of(w);
    if (st.highestlevelplayed < level_) {
      st.highestlevelplayed = level_;
      records::script_high_level_save(w);
    }
    w.set_timer(*this, 0, 60);
  }

  void on_timer(World& w, int k) override {
    if (k != 0) return;
    state::GameState& st = state::of(w);
    const Route r = route_after(level_);
    if (r.nextlevel) st.nextlevel = *r.nextlevel;
    state::go_by_id(w, r.nextscreen);
  }

  void on_draw(World& w, engine::DrawList& out) override {
    if (level_ >= 76) draw_on_plate(w, out, "Nice!", shared::font_x_size14, Colour::rgb(0xFFFF00));
  }

 private:
  int level_;
};

}  // namespace

std::string_view praise(int level) {
  if (level < 1 || level > shared::kLevelCount) return {};
  return level < static_cast<int>(kPraise.size()) ? kPraise[static_cast<std::size_t>(level)]
                                                  : kPraise[1];
}

Route route_after(int level) {
  if (level == shared::kLastPlayedLevel) return {shared::kGameWon, std::nullopt};
  if (level == shared::kLevelCount) return {shared::kFactScreen, shared::kGameWon};
  const int next = shared::level_screen_id(level + 1);
  // Early levels rest on the fact screen every third level; later, always.
  if (level <= 20 && level % 3 != 0) return {next, std::nullopt};
  return {shared::kFactScreen, next};
}

void level_cleared(World& w) {
  w.create("continue_after_lvl", 220, 600);
  const engine::KindId restart = w.kinds().id("restartlevel");
  if (restart >= 0) w.remove_all(restart);
}

void register_completion_kinds(engine::KindRegistry& kinds) {
  kinds.add<ContinueAfterLvl>(
      {.name = "continue_after_lvl", .keys = engine::Keys::finish, .sprite = "spr_btn_continue", .layer = kButtonLayer});
  kinds.add<ContinueAfterDraw>(
      {.name = "continue_after_draw", .area = engine::Rect{}, .layer = kButtonLayer});
  for (int n = 1; n <= shared::kLevelCount; ++n) {
    engine::KindInfo info{
        .name = "finishlevel" + std::to_string(n), .area = engine::Rect{}, .layer = kButtonLayer};
    info.make = [n] { return std::make_unique<FinishLevel>(n); };
    kinds.add(std::move(info));
  }
}

}  // namespace progress
