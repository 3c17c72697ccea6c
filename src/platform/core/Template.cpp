#include "platform/core/Template.h"

std::string Template::Name() const {
    if (!desc_) return "";
    const auto& n = desc_->node;
    if (n.is_object() && n.contains("name") && n["name"].is_string()) return n["name"].get<std::string>();
    return "";
}

bool Template::Active() const {
    if (!desc_) return false;
    const auto& n = desc_->node;
    if (n.is_object() && n.contains("active") && n["active"].is_boolean()) return n["active"].get<bool>();
    return true;
}
