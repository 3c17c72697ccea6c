#pragma once
// The record, type and primitive codes of the .NET binary format that our save
// files use, and the class names .NET gives our two list types. Shared by the
// writer and the reader so both agree on every byte.
#include <cstdint>
#include <string_view>

namespace nrbf {

enum Record : uint8_t {
    SerializedStreamHeader = 0,
    SystemClassWithMembersAndTypes = 4,
    BinaryObjectString = 6,
    MemberReference = 9,
    MessageEnd = 11,
    ObjectNull = 10,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleString = 17,
};

enum BinaryType : uint8_t {
    TypePrimitive = 0,
    TypeStringArray = 6,
    TypePrimitiveArray = 7,
};

enum Primitive : uint8_t {
    PrimitiveBoolean = 1,
    PrimitiveInt32 = 8,
};

inline constexpr std::string_view kStringListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kIntListClass =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kMemberNames[3] = {"_items", "_size", "_version"};

// Ids as .NET hands them out for our shapes: the root object, then its
// element storage, then one per string.
inline constexpr int32_t kRootId = 1;
inline constexpr int32_t kStorageId = 2;
inline constexpr int32_t kFirstStringId = 3;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace nrbf
