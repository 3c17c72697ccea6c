/*
 * Passes each free function on to a static method of the writer or reader class, so callers of
 * these functions need neither class's header.
 */
#include "platform/serial/Nrbf.h"

#include "platform/serial/NrbfReader.h"
#include "platform/serial/NrbfWriter.h"

std::vector<uint8_t> WriteBoolArray(const std::vector<bool>& values) { return NrbfWriter::WriteBoolArray(values); }
std::vector<uint8_t> WriteStringList(const NetList<std::string>& list) { return NrbfWriter::WriteStringList(list); }
std::vector<uint8_t> WriteIntList(const NetList<int32_t>& list) { return NrbfWriter::WriteIntList(list); }
NrbfValue ReadNrbf(std::span<const uint8_t> bytes) { return NrbfReader::Read(bytes); }
