// Any bytes as the achievements file: the load never crashes, yields whole
// numbers in range with the streak clamps, and a save of what it loaded
// loads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/records.h"
#include "fuzz_check.h"
#include "records/records.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_support::MiniWorld m;
  m.storage.files["qpnachv.zrt"].assign(reinterpret_cast<const char*>(data), size);
  records::script_achievement_load(m.world);
  const state::GameState& st = m.st;
  for (int k = 1; k <= 21; ++k) {
    const double v = st.achievement[k];
    check(v >= 0 && v <= 2147483647 && v == static_cast<double>(static_cast<long long>(v)));
  }
  check(st.achievement[7] < 10 || st.achievement[7] == 11);
  check(st.achievement[8] < 25 || st.achievement[8] == 26);
  check(st.achievement[9] < 50 || st.achievement[9] == 51);
  check(m.storage.files["qpnachv.zrt"].size() == size);  // a load writes nothing

  double first[22];
  for (int k = 1; k <= 21; ++k) first[k] = m.st.slot(k) = st.achievement[k];
  records::script_achievement_save(m.world);
  records::script_achievement_load(m.world);
  for (int k = 1; k <= 21; ++k) check(st.achievement[k] == first[k]);
  return 0;
}
