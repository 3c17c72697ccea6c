/*
 * Maps each kind to fixed text for messages and dumps; a number outside the four gives "unknown".
 */
#include "platform/serial/NrbfValue.h"

const char* NrbfValue::KindName(NrbfKind kind) {
    switch (kind) {
        case NrbfKind::Null: return "null";
        case NrbfKind::BoolArray: return "bool array";
        case NrbfKind::StringList: return "string list";
        case NrbfKind::IntList: return "int list";
    }
    return "unknown";
}
