#pragma once
// The binary save format in one include: the writer for each of the three
// shapes the game stores and the reader for any of them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/serial/NetList.h"
#include "platform/serial/NrbfValue.h"
#include "platform/serial/SerializationError.h"

std::vector<uint8_t> WriteBoolArray(const std::vector<bool>& values);
std::vector<uint8_t> WriteStringList(const NetList<std::string>& list);
std::vector<uint8_t> WriteIntList(const NetList<int32_t>& list);

// Decodes one message; throws SerializationError for anything malformed.
NrbfValue ReadNrbf(std::span<const uint8_t> bytes);
