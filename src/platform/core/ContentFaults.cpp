#include "platform/core/ContentError.h"

#include "platform/core/Log.h"

namespace {
std::vector<std::string>& Store() {
    static std::vector<std::string> faults;
    return faults;
}
}  // namespace

void ContentFaults::Report(const std::string& text) {
    Log::Error(text);
    // A long session cannot grow this: content is read a bounded number of times.
    if (Store().size() < 100) Store().push_back(text);
}
const std::vector<std::string>& ContentFaults::All() { return Store(); }
void ContentFaults::Clear() { Store().clear(); }
