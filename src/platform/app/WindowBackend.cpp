#include <memory>
#include <string>

#include "platform/app/Backend.h"
#include "platform/app/Options.h"

std::unique_ptr<Backend> CreateWindowBackend(const Options&, std::string* error) {
    *error = "the window is not built yet; use --headless";
    return nullptr;
}
