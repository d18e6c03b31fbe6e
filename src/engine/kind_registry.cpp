#include "engine/kind_registry.h"

namespace engine {

KindId KindRegistry::add(KindInfo info) {
  const KindId id = static_cast<KindId>(kinds_.size());
  by_name_[info.name] = id;
  kinds_.push_back(std::move(info));
  return id;
}

KindId KindRegistry::id(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

}  // namespace engine
