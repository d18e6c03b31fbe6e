// Where the saves go: never through the working directory.
#include "platform/common/paths.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveDir, OnlyAbsoluteFoldersAreTaken) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* dir;
  };
  const Case cases[] = {
      {"/data", "/home/p", "/data/tuvis"},
      {nullptr, "/home/p", "/home/p/.local/share/tuvis"},
      {"", "/home/p", "/home/p/.local/share/tuvis"},
      {"rel/data", "/home/p", "/home/p/.local/share/tuvis"},  // relative: ignored
      {"rel/data", nullptr, ""},
      {nullptr, "home/p", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    const platform::SaveDir d = platform::choose_save_dir(c.xdg, c.home);
    EXPECT_EQ(d.dir, c.dir) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    EXPECT_EQ(d.why.empty(), !d.dir.empty());
  }
  EXPECT_NE(platform::choose_save_dir(nullptr, nullptr).why.find("HOME"), std::string::npos);
}

}  // namespace
