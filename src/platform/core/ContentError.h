#pragma once
// A fault in a content file. Its message names the file, the object and the
// field, so a designer can find it without a debugger.
#include <stdexcept>
#include <string>
#include <vector>

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Faults a component finds in the content it reads for itself (the skin
// catalogue, say) while the scene starts. Nothing throws across a hook, so
// they are reported here: logged as errors, and the executable refuses to
// start with the first of them.
class ContentFaults {
public:
    static void Report(const std::string& text);
    static const std::vector<std::string>& All();
    static void Clear();
};
