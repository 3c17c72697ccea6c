#include "platform/core/Component.h"

#include "platform/core/Scene.h"

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Scene& Component::GetScene() const { return owner_->GetScene(); }

const std::string& Component::TypeName() const {
    static const std::string unknown = "?";
    return type_ ? type_->name : unknown;
}

bool Component::IsActive() const { return owner_ && owner_->ActiveInHierarchy() && enabled_; }

void Component::StartRoutine(Routine routine) { GetScene().StartRoutine(*this, std::move(routine)); }
