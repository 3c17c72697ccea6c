#pragma once
// A fault in a content file. Its message names the file, the object and the
// field, so a designer can find it without a debugger.
#include <stdexcept>
#include <string>

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
