#pragma once
// The game's singletons register when created; a second copy destroys its
// own scene object. An instance whose object is gone, or on its way out,
// counts as none.
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

template <class T>
bool IsLive(const Ref<T>& r) {
    T* t = r.Get();
    return t && !t->Owner().PendingDestroy();
}

// True when `self` is now the instance; otherwise its object is destroyed.
template <class T>
bool ClaimInstance(Ref<T>& slot, T* self) {
    if (IsLive(slot) && slot.Get() != self) {
        self->GetScene().Destroy(&self->Owner());
        return false;
    }
    slot = self;
    return true;
}
