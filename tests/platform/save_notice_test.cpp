// Saves that fail are said: a notice in the game's frame from the first
// failed save until one works again; play goes on meanwhile.
#include "platform/common/save_notice.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/common/file_storage.h"
#include "records/records.h"
#include "support/records.h"
#include "support/sim.h"

namespace {

using testing_support::MemoryStorage;
using testing_support::Sim;

bool has_notice(const std::string& texts) {
  return texts.find(platform::SaveNotice::kHeading) != std::string::npos;
}

// A file-size limit makes every save fail with EFBIG, as a full disk does
// with ENOSPC; lifted, the next save works and the notice goes.
TEST(SaveNotice, ShownWhileSavesFailAndGoneOnceOneWorks) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    Sim sim;
    if (!sim.start_error().empty()) ::_exit(1);
    sim.run("frames 2");
    if (has_notice(sim.run("texts"))) ::_exit(2);
    platform::ignore_file_size_signal();
    rlimit was{};
    ::getrlimit(RLIMIT_FSIZE, &was);
    rlimit tiny = was;
    tiny.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    sim.st().scores.assign(11, 0);
    sim.st().scores[0] = 500;
    records::script_hs_save(sim.world());
    sim.run("frames 1");
    if (!has_notice(sim.run("texts"))) ::_exit(3);
    // Play goes on under it: the menu still starts a game.
    sim.run("tapon menu_gotogame\nframes 60");
    if (sim.screen() == "room_menu") ::_exit(4);
    if (!has_notice(sim.run("texts"))) ::_exit(5);
    ::setrlimit(RLIMIT_FSIZE, &was);
    records::script_hs_save(sim.world());
    sim.run("frames 1");
    if (has_notice(sim.run("texts"))) ::_exit(6);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Told at start that nothing can be kept, the player is not told again by
// every failing save; once a save works, a later failure is news again.
TEST(SaveNotice, QuietAfterTheStartPanelUntilASaveWorks) {
  MemoryStorage storage;
  platform::SaveNotice notice(storage);
  notice.told_at_start();
  storage.fail_writes = true;
  storage.write("kvscores.ini", "x");
  engine::DrawList frame;
  notice.draw(frame);
  EXPECT_FALSE(notice.shown());
  storage.fail_writes = false;
  storage.write("kvscores.ini", "x");
  notice.draw(frame);
  EXPECT_FALSE(notice.shown());
  storage.fail_writes = true;
  storage.write("kvscores.ini", "x");
  notice.draw(frame);
  EXPECT_TRUE(notice.shown());
}

}  // namespace
