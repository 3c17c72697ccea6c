#pragma once
// What the save-file reader and writer throw when bytes or values cannot be
// handled. The message always names the problem and the byte offset, so a
// damaged save logged from a player's phone tells us where it went wrong.
#include <cstddef>
#include <stdexcept>
#include <string>

class SerializationError : public std::runtime_error {
public:
    SerializationError(const std::string& what, std::size_t offset)
        : std::runtime_error(what + " at byte " + std::to_string(offset)), offset_(offset) {}

    // Offset in the message where the problem was found (for the writer: the
    // length of what had been written so far).
    std::size_t Offset() const { return offset_; }

private:
    std::size_t offset_;
};
