/*
 * Fills the JSON from whichever accessor of the value returns non-null; when none does, the result
 * holds only the kind.
 */
#include "platform/serial/NrbfJson.h"

nlohmann::json NrbfToJson(const NrbfValue& value) {
    nlohmann::json j;
    j["kind"] = NrbfValue::KindName(value.Kind());
    auto list = [&j](const auto& l) {
        j["entries"] = l.Items();
        j["size"] = l.Size();
        j["version"] = l.Version();
        j["capacity"] = l.Capacity();
    };
    if (const auto* b = value.BoolArray()) {
        j["entries"] = nlohmann::json::array();
        // A plain bool, because vector<bool> iterates over proxy objects.
        for (bool v : *b) j["entries"].push_back(v);
    }
    if (const auto* s = value.StringList()) list(*s);
    if (const auto* i = value.IntList()) list(*i);
    return j;
}
