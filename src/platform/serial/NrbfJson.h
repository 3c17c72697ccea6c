#pragma once
// A decoded save file as JSON: its kind and entries, and for lists their
// size, modification count and capacity. The state dump and savetool both
// show saves this way.
#include <nlohmann/json.hpp>

#include "platform/serial/NrbfValue.h"

nlohmann::json NrbfToJson(const NrbfValue& value);
