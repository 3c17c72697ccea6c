/*
 * Reaches the transform and the scene through the owner, and shuts a component down when Dispatch
 * catches an exception from one of its hooks.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"

#include "platform/core/Scene.h"

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
Scene& Component::GetScene() const { return owner_->GetScene(); }

const std::string& Component::TypeName() const {
    static const std::string unknown = "?";
    return type_ ? type_->name : unknown;
}

void Component::Fail(const char* hook, const std::string& what) {
    Log::Error(TypeName() + "." + hook + " threw: " + what + "; " + TypeName() + " on '" + owner_->Name() +
               "' is disabled");
    // Read before the flags are cleared: OnDisable is owed only to an enabled component, and one
    // that threw in OnCreate was not enabled yet.
    const bool wasEnabled = enabled_;
    failed_ = true;
    enabled_ = false;
    runs_ = false;
    // Let it let go of what it holds (physics bodies, listeners), once.
    if (wasEnabled && std::string(hook) != "OnDisable") {
        try {
            // Called directly, not through Dispatch, so a second throw cannot lead back into Fail.
            OnDisable();
        } catch (...) {
            Log::Error(TypeName() + ".OnDisable threw as well");
        }
    }
}

bool Component::IsActive() const { return owner_ && owner_->ActiveInHierarchy() && enabled_; }

void Component::StartRoutine(Routine routine) { GetScene().StartRoutine(*this, std::move(routine)); }
