/*
 * Builds a save message by appending bytes to out_, which belongs to a writer made afresh in each
 * public call and moved out at the end. A message is the header, the root object and MessageEnd.
 * For a list the root is a class record that refers to kStorageId, and the array carrying that id
 * must follow it. Failures throw, so a caller never gets half a message.
 */
#include "platform/serial/NrbfWriter.h"

#include "platform/serial/NrbfFormat.h"
#include "platform/serial/SerializationError.h"

using namespace nrbf;

void NrbfWriter::Byte(uint8_t b) { out_.push_back(b); }

// Low byte first: 258 becomes 02 01 00 00. The shifts work on the unsigned form, so -1 comes out
// as FF FF FF FF.
void NrbfWriter::Int32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(u >> shift));
}

void NrbfWriter::LengthPrefixed(std::string_view text) {
    if (!IsValidUtf8(text)) throw SerializationError("string is not valid UTF-8", out_.size());
    if (text.size() > INT32_MAX) throw SerializationError("string longer than 2^31 - 1 bytes", out_.size());
    // The length goes out seven bits at a time, lowest first, with the high bit set while more
    // follow: 300 becomes AC 02. The do-while matters for empty text, which still needs its single
    // 0 byte.
    auto n = static_cast<uint32_t>(text.size());
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n != 0) b |= 0x80;
        out_.push_back(b);
    } while (n != 0);
    out_.insert(out_.end(), text.begin(), text.end());
}

void NrbfWriter::Header() {
    Byte(SerializedStreamHeader);
    Int32(kRootId);
    Int32(-1);  // HeaderId
    Int32(1);   // MajorVersion
    Int32(0);   // MinorVersion
}

void NrbfWriter::ListClassRecord(std::string_view className, bool stringItems, int32_t size, int32_t version) {
    Byte(SystemClassWithMembersAndTypes);
    Int32(kRootId);
    LengthPrefixed(className);
    Int32(3);
    for (auto name : kMemberNames) LengthPrefixed(name);
    Byte(stringItems ? TypeStringArray : TypePrimitiveArray);
    Byte(TypePrimitive);
    Byte(TypePrimitive);
    // A string array carries no extra type information; an int array names its element type.
    if (!stringItems) Byte(PrimitiveInt32);
    Byte(PrimitiveInt32);
    Byte(PrimitiveInt32);
    Byte(MemberReference);
    Int32(kStorageId);
    Int32(size);
    Int32(version);
}

// The shortest record is picked by count: one null needs no count, 2 to 255 take a single count
// byte, and from 256 on a four-byte count is written.
void NrbfWriter::NullRun(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        Byte(ObjectNull);
    } else if (count < 256) {
        Byte(ObjectNullMultiple256);
        Byte(static_cast<uint8_t>(count));
    } else {
        Byte(ObjectNullMultiple);
        Int32(count);
    }
}

std::vector<uint8_t> NrbfWriter::WriteBoolArray(const std::vector<bool>& values) {
    NrbfWriter w;
    if (values.size() > INT32_MAX) throw SerializationError("bool array longer than 2^31 - 1", 0);
    w.Header();
    w.Byte(ArraySinglePrimitive);
    w.Int32(kRootId);
    w.Int32(static_cast<int32_t>(values.size()));
    w.Byte(PrimitiveBoolean);
    for (bool v : values) w.Byte(v ? 1 : 0);
    w.Byte(MessageEnd);
    return std::move(w.out_);
}

std::vector<uint8_t> NrbfWriter::WriteStringList(const NetList<std::string>& list) {
    NrbfWriter w;
    w.Header();
    w.ListClassRecord(kStringListClass, true, list.Size(), list.Version());
    w.Byte(ArraySingleString);
    w.Int32(kStorageId);
    // The array's length is the capacity, so strings and nulls together must fill it: three names
    // in a capacity of 4 are followed by one ObjectNull.
    w.Int32(list.Capacity());
    int32_t id = kFirstStringId;
    for (const auto& name : list.Items()) {
        w.Byte(BinaryObjectString);
        w.Int32(id++);
        w.LengthPrefixed(name);
    }
    w.NullRun(list.Capacity() - list.Size());
    w.Byte(MessageEnd);
    return std::move(w.out_);
}

std::vector<uint8_t> NrbfWriter::WriteIntList(const NetList<int32_t>& list) {
    NrbfWriter w;
    w.Header();
    w.ListClassRecord(kIntListClass, false, list.Size(), list.Version());
    w.Byte(ArraySinglePrimitive);
    w.Int32(kStorageId);
    w.Int32(list.Capacity());
    w.Byte(PrimitiveInt32);
    for (int32_t v : list.Items()) w.Int32(v);
    // A hostile capacity is only a number in memory; refuse to write gigabytes of zeros.
    const int64_t unused = static_cast<int64_t>(list.Capacity()) - list.Size();
    if (unused > (1 << 24)) throw SerializationError("int list capacity too large to write", w.out_.size());
    // An int 0 is four zero bytes, so growing the buffer writes all the unused slots at once.
    w.out_.resize(w.out_.size() + static_cast<std::size_t>(unused) * 4, 0);
    w.Byte(MessageEnd);
    return std::move(w.out_);
}
