// Any bytes as the highest-level file: the load never crashes, and it either
// keeps the field or sets it to a whole number in range that a save and a
// load give back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/records.h"
#include "fuzz_check.h"
#include "records/records.h"

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_support::MiniWorld m;
  m.storage.files["hilvl.xyz"].assign(reinterpret_cast<const char*>(data), size);
  m.st.highestlevelplayed = -1;  // a value no file can hold
  records::script_high_level_load(m.world);
  const double v = m.st.highestlevelplayed;
  check(v == -1 ||
        (v >= 0 && v <= 2147483647 && v == static_cast<double>(static_cast<long long>(v))));
  check(m.storage.files["hilvl.xyz"].size() == size);
  if (v == -1) return 0;

  records::script_high_level_save(m.world);
  m.st.highestlevelplayed = -1;
  records::script_high_level_load(m.world);
  check(m.st.highestlevelplayed == v);
  return 0;
}
