// Installs the build into a fresh prefix, as a package would lay it out, and
// plays the installed driver from an unrelated folder: the installed tree
// must stand on its own, with no help from the build or source trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/sim.h"

#ifndef TUVIS_CMAKE_COMMAND
#define TUVIS_CMAKE_COMMAND "cmake"
#endif
#ifndef TUVIS_INSTALL_BINDIR
#define TUVIS_INSTALL_BINDIR "bin"
#endif

namespace fs = std::filesystem;

namespace {

struct Ran {
  int status = -1;
  std::string out;
};

// Runs a shell command; its standard output (and error, if asked) comes back.
Ran shell(const std::string& command) {
  Ran r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// Joins pieces of text; GCC 12 sees false overlaps in chained operator+.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

std::string q(const fs::path& p) {
  return join({"'", p.string(), "'"});
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Width and height from a PNG's header chunk; {0, 0} when it is no PNG.
std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& p) {
  const std::string b = read_all(p);
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

// The key=value lines of a .desktop file's main group.
std::map<std::string, std::string> desktop_entry(const fs::path& p) {
  std::map<std::string, std::string> keys;
  std::istringstream in(read_all(p));
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && line[0] != '#' && line[0] != '[')
      keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const Ran r = shell(join({q(TUVIS_CMAKE_COMMAND), " --install ", q(TUVIS_BINARY_DIR),
                              " --prefix ", q(prefix()), " 2>&1"}));
    ASSERT_EQ(r.status, 0) << r.out;
  }
  fs::path prefix() const { return root_.path() / "prefix"; }
  fs::path bin(const std::string& name) const { return prefix() / TUVIS_INSTALL_BINDIR / name; }
  fs::path share() const { return prefix() / "share"; }
  fs::path elsewhere() const {
    const fs::path d = root_.path() / "elsewhere";
    fs::create_directories(d);
    return d;
  }

 private:
  testing_support::TempDir root_;
};

TEST_F(InstalledTree, ShipsEveryAssetAsARealFile) {
  const fs::path src = fs::path(TUVIS_SOURCE_DIR) / "assets";
  const fs::path dst = share() / "tuvis" / "assets";
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), src);
    const fs::path copy = dst / rel;
    ++files;
    ASSERT_FALSE(fs::is_symlink(copy)) << rel;
    ASSERT_TRUE(fs::is_regular_file(copy)) << rel << " is not installed";
    EXPECT_EQ(fs::file_size(copy), e.file_size()) << rel;
  }
  EXPECT_GT(files, 0);
}

TEST_F(InstalledTree, DesktopLauncherPointsAtInstalledGameAndIcons) {
  const std::string id = TUVIS_APP_ID;
  const fs::path desktop = share() / "applications" / (id + ".desktop");
  ASSERT_TRUE(fs::exists(desktop));
  auto keys = desktop_entry(desktop);
  EXPECT_EQ(keys["Exec"], "tuvis");
  EXPECT_NE(keys["Categories"].find("Game;LogicGame;"), std::string::npos) << keys["Categories"];
  ASSERT_EQ(keys["Icon"], "tuvis");

  // The launcher and the software-centre entry must name each other.
  const std::string meta = read_all(share() / "metainfo" / (id + ".metainfo.xml"));
  EXPECT_NE(meta.find(join({"<id>", id, "</id>"})), std::string::npos);
  EXPECT_NE(meta.find(join({"<launchable type=\"desktop-id\">", id, ".desktop</launchable>"})),
            std::string::npos);

  struct stat st {};
  ASSERT_EQ(stat(bin(keys["Exec"]).c_str(), &st), 0) << bin(keys["Exec"]);
  EXPECT_TRUE(st.st_mode & S_IXOTH);

  const fs::path hicolor = share() / "icons" / "hicolor";
  for (std::uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u, 512u}) {
    const std::string dir = join({std::to_string(size), "x", std::to_string(size)});
    const fs::path icon = hicolor / dir / "apps" / (keys["Icon"] + ".png");
    EXPECT_EQ(png_size(icon), std::make_pair(size, size)) << icon;
  }
  const std::string svg = read_all(hicolor / "scalable" / "apps" / (keys["Icon"] + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(InstalledTree, ManPagesAndPackageDocsAreCompressed) {
  for (const fs::path& p : {share() / "man/man6/tuvis.6.gz", share() / "man/man6/tuvis-sim.6.gz",
                            share() / "doc/tuvis/changelog.Debian.gz"}) {
    const std::string b = read_all(p);
    ASSERT_GE(b.size(), 10u) << p;
    EXPECT_EQ(b.substr(0, 2), "\x1f\x8b") << p;
  }
  const std::string copyright = read_all(share() / "doc/tuvis/copyright");
  EXPECT_NE(copyright.find("License: OFL-1.1"), std::string::npos);
  EXPECT_NE(copyright.find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
}

TEST_F(InstalledTree, DriverPlaysALevelFromAnotherDirectory) {
  const fs::path cwd = elsewhere();
  {
    std::ofstream script(cwd / "play.txt");
    script << "screen\n"
              "goto room_game_level_1\n"
              "frames 5\n"
              "screen\n"
              "screenshot shot.png\n"
              "quit\n";
  }
  const Ran r = shell(join({"cd ", q(cwd), " && ", q(bin("tuvis-sim")), " --seed 3 --save-dir ",
                            q(cwd / "saves"), " --script play.txt 2>&1"}));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "{\"screen\":{\"id\":0,\"name\":\"room_menu\",\"frame\":0}}\n"
            "{\"screen\":{\"id\":6,\"name\":\"room_game_level_1\",\"frame\":5}}\n"
            "{\"screenshot\":\"shot.png\"}\n");
  // The picture needs the installed sprites and font.
  EXPECT_EQ(png_size(cwd / "shot.png"), std::make_pair(440u, 800u));
  EXPECT_TRUE(fs::is_directory(cwd / "saves"));
}

TEST_F(InstalledTree, BothExecutablesStartAndKnowTheirVersion) {
  const fs::path cwd = elsewhere();
  for (const std::string app : {"tuvis", "tuvis-sim"}) {
    const Ran r = shell(join({"cd ", q(cwd), " && ", q(bin(app)), " --version 2>&1"}));
    EXPECT_EQ(r.status, 0) << app << ": " << r.out;
    EXPECT_EQ(r.out, app + " " TUVIS_VERSION "\n");
  }
}

}  // namespace
