#pragma once
// A click or animation event: handlers bound in content (each tied to a live
// component) plus listeners added at run time, which can be removed as a
// group while the content bindings stay.
#include <functional>
#include <vector>

#include "platform/core/Object.h"

class Event {
public:
    void AddBinding(ObjectId target, std::function<void()> call) { bindings_.push_back({target, std::move(call)}); }
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t BindingCount() const { return bindings_.size(); }

    void Invoke() const {
        // Copies: a handler may add or remove listeners of this very event.
        auto bindings = bindings_;
        auto listeners = listeners_;
        for (const auto& b : bindings)
            if (Object::Find(b.target)) b.call();
        for (const auto& l : listeners) l();
    }

private:
    struct Binding {
        ObjectId target;
        std::function<void()> call;
    };
    std::vector<Binding> bindings_;
    std::vector<std::function<void()>> listeners_;
};
