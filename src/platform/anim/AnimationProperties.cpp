/*
 * Maps property names to setters in a function-local static, which is ready even for registration
 * during static initialisation; registering a name again replaces its setter.
 */
#include "platform/anim/AnimationProperties.h"

#include <map>

namespace {
std::map<std::string, AnimationProperties::Setter>& Table() {
    static std::map<std::string, AnimationProperties::Setter> t;
    return t;
}
}  // namespace

void AnimationProperties::Register(const std::string& name, Setter setter) { Table()[name] = std::move(setter); }

const AnimationProperties::Setter* AnimationProperties::Find(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}
