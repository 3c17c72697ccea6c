#pragma once
// Reads one save-file message back. Every file is treated as hostile: each
// length is checked against the bytes that remain before anything is
// allocated, every id must resolve, and anything that is not one of our three
// shapes, exactly as .NET writes them, is a SerializationError naming the
// problem and its byte offset. Bytes after MessageEnd are ignored (old saves
// overwritten in place keep stale bytes there).
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/serial/NrbfValue.h"

class NrbfReader {
public:
    static NrbfValue Read(std::span<const uint8_t> bytes);

    // Strings repeated through MemberReference records are copied; all copies
    // together may use at most this much beyond the size of the input, so a
    // small file cannot expand into a huge list.
    static constexpr std::size_t kRepeatBudget = 1 << 20;

private:
    explicit NrbfReader(std::span<const uint8_t> bytes);

    [[noreturn]] void Fail(const std::string& what, std::size_t at) const;
    void Need(std::size_t n, const char* what) const;
    uint8_t Byte(const char* what);
    int32_t Int32(const char* what);
    std::string_view LengthPrefixed(const char* what);
    void Expect(uint8_t want, const char* what);

    NrbfValue Root(int32_t rootId);
    NrbfValue BoolArray(int32_t rootId);
    NrbfValue List(int32_t rootId);
    NetList<std::string> StringStorage(int32_t itemsId, int32_t size, int32_t version);
    NetList<int32_t> IntStorage(int32_t itemsId, int32_t size, int32_t version);
    int32_t StorageHeader(uint8_t record, const char* name, int32_t itemsId, int32_t size);
    void NewId(int32_t id, std::size_t at);

    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::size_t repeatBudget_ = kRepeatBudget;
    std::map<int32_t, std::string_view> strings_;  // id -> text, for MemberReference slots
    std::set<int32_t> ids_;                        // every object id seen so far
};
