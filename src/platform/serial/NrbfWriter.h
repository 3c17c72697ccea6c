#pragma once
// Writes the three save-file objects exactly as .NET's BinaryFormatter does:
// same records, same ids, same null runs, byte for byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/NetList.h"

class NrbfWriter {
public:
    // bool[]: header, ArraySinglePrimitive of Boolean, MessageEnd (37 bytes for nine).
    static std::vector<uint8_t> WriteBoolArray(const std::vector<bool>& values);
    // List<string>: every used slot a new BinaryObjectString (ids 3, 4, ...), the
    // unused slots as null records. Throws SerializationError for a name that
    // is not valid UTF-8, since nothing could read it back.
    static std::vector<uint8_t> WriteStringList(const NetList<std::string>& list);
    // List<int>: storage written in full, 0 in every unused slot.
    static std::vector<uint8_t> WriteIntList(const NetList<int32_t>& list);

private:
    void Byte(uint8_t b);
    void Int32(int32_t v);
    void LengthPrefixed(std::string_view text);
    void Header();
    void ListClassRecord(std::string_view className, bool stringItems, int32_t size, int32_t version);
    void NullRun(int32_t count);

    std::vector<uint8_t> out_;
};
