#include "flow/game.h"

#include <fstream>
#include <sstream>

#include "flow/screens.h"
#include "flow/transitions.h"

namespace flow {

std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string out(max_bytes, '\0');
  in.read(out.data(), static_cast<std::streamsize>(max_bytes));
  out.resize(static_cast<std::size_t>(in.gcount()));
  return out;
}

Game::Game(engine::Services services, Options options)
    : options_(std::move(options)), services_(services), random_(options_.seed) {
  fonts_ = {{"font_x_size14", "fonts/Quicksand-Bold.ttf", 19},
            {"font_x_size18", "fonts/Quicksand-Bold.ttf", 24},
            {"font_x_size40", "fonts/Quicksand-Bold.ttf", 52}};
}

Game::~Game() = default;

std::optional<std::string> Game::load() {
  const std::string manifest = options_.assets_dir + "/sprites/sprites.txt";
  const auto text = read_text_file(manifest);
  if (!text) return manifest + ": cannot read the sprite manifest";
  if (auto err = sprites_.parse(*text, manifest)) return err;

  register_transition_kinds(kinds_);

  world_ = std::make_unique<engine::World>(kinds_, sprites_, services_, random_);
  world_->set_user(&state_);
  world_->set_board_grid(10, 60, 60);
  world_->on_restart = [this] { state_ = state::GameState{}; };

  const char* fixed[] = {"room_menu", "room_fact", "room_levelselect", "room_game_highscore",
                         "room_achievements", "room_gamewon"};
  for (const char* name : fixed) {
    engine::ScreenDef def;
    def.name = name;
    world_->add_screen(std::move(def));
  }
  for (int n = 1; n <= kLevelCount; ++n) {
    engine::ScreenDef def;
    def.name = level_screen_name(n);
    world_->add_screen(std::move(def));
  }
  return std::nullopt;
}

void Game::launch() { world_->launch(kMenu); }

}  // namespace flow
