#pragma once
// One decoded save-file object: the null object, a bool array, a list of
// strings or a list of 32-bit ints. These are the only shapes the game stores.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/serial/NetList.h"

enum class NrbfKind { Null, BoolArray, StringList, IntList };

class NrbfValue {
public:
    NrbfValue() = default;  // the null object
    explicit NrbfValue(std::vector<bool> bools) : value_(std::move(bools)) {}
    explicit NrbfValue(NetList<std::string> strings) : value_(std::move(strings)) {}
    explicit NrbfValue(NetList<int32_t> ints) : value_(std::move(ints)) {}

    NrbfKind Kind() const { return static_cast<NrbfKind>(value_.index()); }
    bool IsNull() const { return Kind() == NrbfKind::Null; }

    // The held object, or nullptr when the value is of another kind.
    const std::vector<bool>* BoolArray() const { return std::get_if<std::vector<bool>>(&value_); }
    const NetList<std::string>* StringList() const { return std::get_if<NetList<std::string>>(&value_); }
    const NetList<int32_t>* IntList() const { return std::get_if<NetList<int32_t>>(&value_); }

    // "null", "bool array", "string list", "int list": for messages and dumps.
    static const char* KindName(NrbfKind kind);

    friend bool operator==(const NrbfValue&, const NrbfValue&) = default;

private:
    // Order matches NrbfKind.
    std::variant<std::monostate, std::vector<bool>, NetList<std::string>, NetList<int32_t>> value_;
};
