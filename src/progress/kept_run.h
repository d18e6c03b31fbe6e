#pragma once
// The kept run: what a run needs to go on after the game was closed, the
// tab discarded or the process ended, kept as its own save file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kind_registry.h"
#include "records/save_files.h"

namespace engine {
class World;
}

namespace progress {

using records::kKeptRunFile;
inline constexpr std::string_view kKeptRunFormat = "tuvis-run 1";

// One block of a kept board, in the order the board made its blocks.
struct KeptBlock {
  int column = 0, row = 0;
  char cell = 0;   // its cell character (shared/cells.h)
  int drawn = -1;  // a spawner's tile, an index into board::kTileKinds
  bool operator==(const KeptBlock&) const = default;
};

struct KeptRun {
  int level = 0;        // on level N, or 0 on the fact screen
  int next_screen = 0;  // on the fact screen: the screen its continue leads to
  double score = 0;     // currentscore
  double highest = 0;   // highestscore
  std::vector<KeptBlock> board;  // on a level only
  bool operator==(const KeptRun&) const = default;
};

// The file's bytes, and what a load makes of bytes: nullopt for anything
// the game would not have written (another version, a cut or edited file, a
// board that breaks the rules).
std::string kept_run_file(const KeptRun& run);
std::optional<KeptRun> read_kept_run_file(std::string_view bytes);

// Keeps the run as it goes: told of every frame's end and of every level
// entry, it writes the kept run whenever it changed and the game is at a
// point it can go on from, and removes it when the run is over.
class RunKeeper {
 public:
  void after_frame(engine::World& w);
  // A level's start code: lays back the kept board when the level was
  // entered to go on with the kept run, then keeps the level's start.
  void level_entered(engine::World& w);
  // A full restart: the run is over.
  void restarted(engine::World& w);
  // The kept run the menu can offer, read afresh.
  std::optional<KeptRun> offer(engine::World& w) const;
  // Goes on with a run: its fields into the record, then on to its screen.
  void resume(engine::World& w, const KeptRun& run);

 private:
  void keep(engine::World& w, const KeptRun& run);
  // The run as it stands, on this board of this level.
  void keep_board(engine::World& w, int level, std::vector<KeptBlock> board);
  void forget(engine::World& w);

  std::string written_;              // the bytes last written
  std::optional<KeptRun> kept_;      // what they hold
  std::vector<char> cells_;          // each kind's cell character, by kind id, as met
  KeptRun looked_;                   // the board at rest as last looked over
  std::vector<const engine::Entity*> falling_;
  std::optional<KeptRun> resuming_;  // laid back at the next level entry
  int last_screen_ = -1;
};

// The menu's Continue button, which the menu's start code makes when a run
// is kept. Its chip (drawn in its art) holds the run's level over its
// score, one line each: the chip's centre and inner width, from the
// button's position.
inline constexpr double kContinueChipDx = 87.7;
inline constexpr double kContinueChipDy = -2;
inline constexpr double kContinueChipWidth = 162.8;
inline constexpr double kContinueChipHeight = 54.4;
// How wide a line of letters `px` high, its middle `dy` from the chip's,
// may be: the chip's straight part and what its round ends leave beside
// the letters, less a margin.
double continue_chip_room(double px, double dy);
// The two lines, as the chip shows them.
std::string continue_chip_level(engine::World& w, const KeptRun& run);
std::string continue_chip_score(const KeptRun& run);
void register_kept_run_kinds(engine::KindRegistry& kinds, RunKeeper& keeper);
void offer_kept_run(engine::World& w, RunKeeper& keeper);

}  // namespace progress
