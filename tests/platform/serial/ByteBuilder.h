#pragma once
// Assembles expected save bytes by hand, record by record, from the format
// tables, without going through the writer, so the tests can catch the writer
// and reader agreeing on the same mistake.
#include <cstdint>
#include <string>
#include <vector>

class ByteBuilder {
public:
    ByteBuilder& U8(uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    ByteBuilder& I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
        return *this;
    }
    // Length as a 7-bit variable-length integer, then the raw bytes.
    ByteBuilder& Str(const std::string& s) {
        auto n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            bytes.push_back(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        bytes.push_back(static_cast<uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& Raw(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // SerializedStreamHeader: record 0, RootId 1, HeaderId -1, version 1.0.
    ByteBuilder& Header(int32_t rootId = 1, int32_t major = 1, int32_t minor = 0) {
        return U8(0).I32(rootId).I32(-1).I32(major).I32(minor);
    }

    // The class record of a List<string> (strings) or List<int>, up to and
    // including _version.
    ByteBuilder& ListClass(bool strings, int32_t size, int32_t version) {
        U8(4).I32(1);
        Str(strings ? StringListName() : IntListName());
        I32(3).Str("_items").Str("_size").Str("_version");
        if (strings) {
            U8(6).U8(0).U8(0).U8(8).U8(8);
        } else {
            U8(7).U8(0).U8(0).U8(8).U8(8).U8(8);
        }
        return U8(9).I32(2).I32(size).I32(version);
    }

    static std::string StringListName() {
        return "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
               "PublicKeyToken=b77a5c561934e089]]";
    }
    static std::string IntListName() {
        return "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
               "PublicKeyToken=b77a5c561934e089]]";
    }

    std::vector<uint8_t> bytes;
};
