// Any bytes as the high-score file: the load never crashes, every place is
// a whole number in range, and a save of what it loaded loads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/support/records.h"
#include "fuzz_check.h"
#include "records/records.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_support::MiniWorld m;
  m.storage.files["kvscores.ini"].assign(reinterpret_cast<const char*>(data), size);
  m.st.scores.assign(11, 0);
  records::script_hs_load(m.world);
  check(m.st.scores.size() == 11);
  for (const double v : m.st.scores)
    check(v >= 0 && v <= 2147483647 && v == static_cast<double>(static_cast<long long>(v)));
  check(m.storage.files["kvscores.ini"].size() == size);

  const std::vector<double> first = m.st.scores;
  records::script_hs_save(m.world);
  m.st.scores.assign(11, -1);
  m.st.scores[10] = 0;
  records::script_hs_load(m.world);
  check(m.st.scores == first);

  // The insertion keeps the table whole, whatever order the file gave.
  m.st.currentscore = 100;
  records::script_hs_update(m.world);
  check(m.st.scores.size() == 11);
  return 0;
}
