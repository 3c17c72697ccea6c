// libFuzzer target for the save reader. A SerializationError is the reader
// doing its job; anything else escaping, a crash, a sanitizer report or a
// value that does not survive being written and read again is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/serial/Nrbf.h"

namespace {

std::vector<uint8_t> Rewrite(const NrbfValue& value) {
    if (const auto* b = value.BoolArray()) return WriteBoolArray(*b);
    if (const auto* s = value.StringList()) return WriteStringList(*s);
    return WriteIntList(*value.IntList());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    NrbfValue value;
    try {
        value = ReadNrbf(std::span<const uint8_t>(data, size));
    } catch (const SerializationError&) {
        return 0;
    }
    if (value.IsNull()) return 0;
    // Whatever the reader accepts, the writer must reproduce and the reader
    // must read back as the same value.
    if (ReadNrbf(Rewrite(value)) != value) std::abort();
    return 0;
}
