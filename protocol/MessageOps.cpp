/*
 * Compares, hashes and prints protobuf messages of whatever type by walking their descriptors
 * through reflection. Equals and Hash visit the same field list and pass single values to
 * ValueEquals and ValueHash, which call back into Equals and Hash for sub-messages; data outside
 * the schema goes through GroupUnknown on both sides. The two walks must stay in step: whatever
 * Equals accepts as the same has to contribute the same bits to Hash, so a changed rule for
 * presence, lists or unknown fields needs its counterpart in the other. The diagnostic text takes
 * a separate path through the JSON printer.
 */
#include "protocol/MessageOps.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>
#include <google/protobuf/util/json_util.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "protocol/Codec.h"

namespace TavikGame::PB {

namespace gp = google::protobuf;
using Cpp = gp::FieldDescriptor::CppType;

namespace {

// Spreads the input bits over the whole word with an add, xor-shifts and odd multiplications. Each
// step is invertible modulo 2^64, so two different inputs never give the same output, and small
// values such as field numbers 1 and 2 end up far apart.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t HashText(std::string_view text) { return std::hash<std::string_view>{}(text); }

// --- fields unknown to the schema -----------------------------------------
// Records are grouped by field number, and within a number by wire type,
// keeping arrival order inside each group: two sets that hold the same
// records for every number compare equal whatever the interleaving of
// different numbers.

struct UnknownRecords {
    std::vector<uint64_t> varints;
    std::vector<uint32_t> fixed32s;
    std::vector<uint64_t> fixed64s;
    // These views and the group pointers below refer into the source set, which must stay alive
    // and unmodified while the records are in use.
    std::vector<std::string_view> lengthDelimited;
    std::vector<const gp::UnknownFieldSet*> groups;
};

// The ordered map lets callers walk two results side by side by field number.
std::map<int, UnknownRecords> GroupUnknown(const gp::UnknownFieldSet& set) {
    std::map<int, UnknownRecords> grouped;
    for (int i = 0; i < set.field_count(); ++i) {
        const gp::UnknownField& field = set.field(i);
        UnknownRecords& records = grouped[field.number()];
        switch (field.type()) {
        case gp::UnknownField::TYPE_VARINT: records.varints.push_back(field.varint()); break;
        case gp::UnknownField::TYPE_FIXED32: records.fixed32s.push_back(field.fixed32()); break;
        case gp::UnknownField::TYPE_FIXED64: records.fixed64s.push_back(field.fixed64()); break;
        case gp::UnknownField::TYPE_LENGTH_DELIMITED: records.lengthDelimited.push_back(field.length_delimited()); break;
        case gp::UnknownField::TYPE_GROUP: records.groups.push_back(&field.group()); break;
        }
    }
    return grouped;
}

bool UnknownEquals(const gp::UnknownFieldSet& a, const gp::UnknownFieldSet& b) {
    if (a.empty() && b.empty()) return true;
    // The total count is a cheap rejection before the maps are built. It cannot replace the later
    // checks: two records of number 5 and one each of 5 and 6 both count 2.
    if (a.field_count() != b.field_count()) return false;
    const auto ga = GroupUnknown(a);
    const auto gb = GroupUnknown(b);
    if (ga.size() != gb.size()) return false;
    // Both maps have the same size and ascending keys, so advancing them together pairs equal
    // numbers, and ib cannot run past its end before ia does.
    for (auto ia = ga.begin(), ib = gb.begin(); ia != ga.end(); ++ia, ++ib) {
        const UnknownRecords& ra = ia->second;
        const UnknownRecords& rb = ib->second;
        if (ia->first != ib->first || ra.varints != rb.varints || ra.fixed32s != rb.fixed32s ||
            ra.fixed64s != rb.fixed64s || ra.lengthDelimited != rb.lengthDelimited ||
            ra.groups.size() != rb.groups.size())
            return false;
        // Groups are held as pointers, so comparing the vectors directly would compare addresses;
        // their contents are compared by recursion instead.
        for (std::size_t i = 0; i < ra.groups.size(); ++i)
            if (!UnknownEquals(*ra.groups[i], *rb.groups[i])) return false;
    }
    return true;
}

uint64_t UnknownHash(const gp::UnknownFieldSet& set) {
    uint64_t hash = 0;
    for (const auto& [number, records] : GroupUnknown(set)) {
        // Seeding with the number keeps the same payload under numbers 5 and 6 from cancelling out
        // when the parts are joined by XOR.
        uint64_t h = Mix(static_cast<uint64_t>(number));
        for (uint64_t v : records.varints) h = Mix(h ^ v);
        // The markers 1 to 4 separate the wire types. Without them a varint 7 and a fixed32 7
        // under the same number would hash alike, although UnknownEquals tells them apart.
        h = Mix(h ^ 1);
        for (uint32_t v : records.fixed32s) h = Mix(h ^ v);
        h = Mix(h ^ 2);
        for (uint64_t v : records.fixed64s) h = Mix(h ^ v);
        h = Mix(h ^ 3);
        for (std::string_view v : records.lengthDelimited) h = Mix(h ^ HashText(v));
        h = Mix(h ^ 4);
        for (const gp::UnknownFieldSet* g : records.groups) h = Mix(h ^ UnknownHash(*g));
        hash ^= h; // order of numbers does not matter
    }
    return hash;
}

// --- known fields ---------------------------------------------------------

bool ValueEquals(const gp::Message& a, const gp::Message& b, const gp::Reflection& ra, const gp::Reflection& rb,
                 const gp::FieldDescriptor* f, int i) {
    // An index of 0 or more selects a list element and -1 a singular value. The choice must match
    // the field, because reflection treats a singular getter on a repeated field, or the reverse,
    // as a fatal usage error.
    const bool rep = i >= 0;
    switch (f->cpp_type()) {
    case Cpp::CPPTYPE_INT32:
        return (rep ? ra.GetRepeatedInt32(a, f, i) : ra.GetInt32(a, f)) ==
               (rep ? rb.GetRepeatedInt32(b, f, i) : rb.GetInt32(b, f));
    case Cpp::CPPTYPE_INT64:
        return (rep ? ra.GetRepeatedInt64(a, f, i) : ra.GetInt64(a, f)) ==
               (rep ? rb.GetRepeatedInt64(b, f, i) : rb.GetInt64(b, f));
    case Cpp::CPPTYPE_UINT32:
        return (rep ? ra.GetRepeatedUInt32(a, f, i) : ra.GetUInt32(a, f)) ==
               (rep ? rb.GetRepeatedUInt32(b, f, i) : rb.GetUInt32(b, f));
    case Cpp::CPPTYPE_UINT64:
        return (rep ? ra.GetRepeatedUInt64(a, f, i) : ra.GetUInt64(a, f)) ==
               (rep ? rb.GetRepeatedUInt64(b, f, i) : rb.GetUInt64(b, f));
    case Cpp::CPPTYPE_BOOL:
        return (rep ? ra.GetRepeatedBool(a, f, i) : ra.GetBool(a, f)) ==
               (rep ? rb.GetRepeatedBool(b, f, i) : rb.GetBool(b, f));
    case Cpp::CPPTYPE_ENUM:
        return (rep ? ra.GetRepeatedEnumValue(a, f, i) : ra.GetEnumValue(a, f)) ==
               (rep ? rb.GetRepeatedEnumValue(b, f, i) : rb.GetEnumValue(b, f));
    case Cpp::CPPTYPE_DOUBLE:
        // Comparing bits rather than values keeps equality reflexive: with == a message holding
        // NaN would differ from its own copy.
        return std::bit_cast<uint64_t>(rep ? ra.GetRepeatedDouble(a, f, i) : ra.GetDouble(a, f)) ==
               std::bit_cast<uint64_t>(rep ? rb.GetRepeatedDouble(b, f, i) : rb.GetDouble(b, f));
    case Cpp::CPPTYPE_FLOAT:
        return std::bit_cast<uint32_t>(rep ? ra.GetRepeatedFloat(a, f, i) : ra.GetFloat(a, f)) ==
               std::bit_cast<uint32_t>(rep ? rb.GetRepeatedFloat(b, f, i) : rb.GetFloat(b, f));
    case Cpp::CPPTYPE_STRING: {
        // Each side needs its own scratch string, since a getter may build its result there and
        // return a reference to it; with a shared one the second call could overwrite the first.
        std::string sa, sb;
        return (rep ? ra.GetRepeatedStringReference(a, f, i, &sa) : ra.GetStringReference(a, f, &sa)) ==
               (rep ? rb.GetRepeatedStringReference(b, f, i, &sb) : rb.GetStringReference(b, f, &sb));
    }
    case Cpp::CPPTYPE_MESSAGE:
        return Equals(rep ? ra.GetRepeatedMessage(a, f, i) : ra.GetMessage(a, f),
                      rep ? rb.GetRepeatedMessage(b, f, i) : rb.GetMessage(b, f));
    }
    return false;
}

// Hash of one value, and whether a singular value counts as set.
uint64_t ValueHash(const gp::Message& m, const gp::Reflection& r, const gp::FieldDescriptor* f, int i, bool* set) {
    const bool rep = i >= 0;
    uint64_t h = 0;
    bool isSet = true;
    switch (f->cpp_type()) {
    case Cpp::CPPTYPE_INT32: {
        const int32_t v = rep ? r.GetRepeatedInt32(m, f, i) : r.GetInt32(m, f);
        // Sign extension turns -1 into 64 one bits; the enum case below does the same.
        h = static_cast<uint64_t>(static_cast<int64_t>(v)); isSet = v != 0; break;
    }
    case Cpp::CPPTYPE_INT64: {
        const int64_t v = rep ? r.GetRepeatedInt64(m, f, i) : r.GetInt64(m, f);
        h = static_cast<uint64_t>(v); isSet = v != 0; break;
    }
    case Cpp::CPPTYPE_UINT32: {
        const uint32_t v = rep ? r.GetRepeatedUInt32(m, f, i) : r.GetUInt32(m, f);
        h = v; isSet = v != 0; break;
    }
    case Cpp::CPPTYPE_UINT64: {
        const uint64_t v = rep ? r.GetRepeatedUInt64(m, f, i) : r.GetUInt64(m, f);
        h = v; isSet = v != 0; break;
    }
    case Cpp::CPPTYPE_BOOL: {
        const bool v = rep ? r.GetRepeatedBool(m, f, i) : r.GetBool(m, f);
        h = v ? 1 : 0; isSet = v; break;
    }
    case Cpp::CPPTYPE_ENUM: {
        const int v = rep ? r.GetRepeatedEnumValue(m, f, i) : r.GetEnumValue(m, f);
        h = static_cast<uint64_t>(static_cast<int64_t>(v)); isSet = v != 0; break;
    }
    case Cpp::CPPTYPE_DOUBLE: {
        const double v = rep ? r.GetRepeatedDouble(m, f, i) : r.GetDouble(m, f);
        // -0.0 != 0.0 is false, so a -0.0 counts as unset here although its bits differ. Without
        // presence it hashes like 0.0: an allowed collision, since Equals still separates the two.
        h = std::bit_cast<uint64_t>(v); isSet = v != 0.0; break; // NaN counts as set
    }
    case Cpp::CPPTYPE_FLOAT: {
        const float v = rep ? r.GetRepeatedFloat(m, f, i) : r.GetFloat(m, f);
        h = std::bit_cast<uint32_t>(v); isSet = v != 0.0f; break;
    }
    case Cpp::CPPTYPE_STRING: {
        std::string scratch;
        const std::string& v = rep ? r.GetRepeatedStringReference(m, f, i, &scratch) : r.GetStringReference(m, f, &scratch);
        h = HashText(v); isSet = !v.empty(); break;
    }
    case Cpp::CPPTYPE_MESSAGE:
        h = Hash(rep ? r.GetRepeatedMessage(m, f, i) : r.GetMessage(m, f));
        break;
    }
    // List elements pass null, because a zero inside a list is still an element and has to be
    // hashed.
    if (set) *set = isSet;
    return h;
}

} // namespace

bool Equals(const gp::Message& a, const gp::Message& b) {
    if (&a == &b) return true;
    const gp::Descriptor* type = a.GetDescriptor();
    if (type != b.GetDescriptor()) return false;
    // The descriptor can be shared by messages of different classes, so each side is read through
    // its own reflection object.
    const gp::Reflection& ra = *a.GetReflection();
    const gp::Reflection& rb = *b.GetReflection();
    for (int k = 0; k < type->field_count(); ++k) {
        const gp::FieldDescriptor* f = type->field(k);
        if (f->is_repeated()) {
            const int n = ra.FieldSize(a, f);
            if (n != rb.FieldSize(b, f)) return false;
            for (int i = 0; i < n; ++i)
                if (!ValueEquals(a, b, ra, rb, f, i)) return false;
            continue;
        }
        // Reading an absent field yields its default, so presence is compared first; otherwise an
        // optional number set to 0 would equal one that was never set.
        if (f->has_presence()) {
            const bool ha = ra.HasField(a, f);
            if (ha != rb.HasField(b, f)) return false;
            if (!ha) continue;
        }
        if (!ValueEquals(a, b, ra, rb, f, -1)) return false;
    }
    return UnknownEquals(ra.GetUnknownFields(a), rb.GetUnknownFields(b));
}

bool Equals(const gp::Message* a, const gp::Message* b) {
    // With at least one null, the pointer comparison is true just when both are null.
    if (a == nullptr || b == nullptr) return a == b;
    return Equals(*a, *b);
}

std::size_t Hash(const gp::Message& message) {
    const gp::Descriptor* type = message.GetDescriptor();
    const gp::Reflection& r = *message.GetReflection();
    uint64_t hash = 1;
    for (int k = 0; k < type->field_count(); ++k) {
        const gp::FieldDescriptor* f = type->field(k);
        // The salt ties a value to its field. XOR alone would let fields 1 and 2 both holding 7
        // cancel out, or let their values be swapped unnoticed.
        const uint64_t salt = Mix(static_cast<uint64_t>(f->number()));
        if (f->is_repeated()) {
            uint64_t h = salt;
            const int n = r.FieldSize(message, f);
            for (int i = 0; i < n; ++i) h = Mix(h ^ ValueHash(message, r, f, i, nullptr));
            // The chain through Mix makes element order count, and the length is folded in last.
            // An empty list still adds a fixed amount per field, the same for equal messages.
            hash ^= Mix(h ^ static_cast<uint64_t>(n));
            continue;
        }
        if (f->has_presence() && !r.HasField(message, f)) continue;
        bool set = true;
        const uint64_t h = ValueHash(message, r, f, -1, &set);
        // A field with presence contributes even at its default: an optional 0 adds Mix(salt ^ 0)
        // while an absent one adds nothing, matching Equals.
        if (set || f->has_presence()) hash ^= Mix(salt ^ h);
    }
    const gp::UnknownFieldSet& unknown = r.GetUnknownFields(message);
    // An empty set adds nothing, in line with UnknownEquals taking two empty sets as equal.
    if (!unknown.empty()) hash ^= Mix(UnknownHash(unknown) ^ 0x5A5A5A5Aull);
    return static_cast<std::size_t>(hash);
}

std::string ToDiagnosticString(const gp::Message& message) {
    InstallLibraryLogRoute();
    const gp::Message* source = &message;
    std::unique_ptr<gp::Message> copy;
    // The caller's message is const, so the values are cleared on a copy, and the copy is made
    // only when needed. The unique_ptr has to outlive the printing, because source may point into
    // it.
    if (ContainsNegativeZero(message)) {
        copy.reset(message.New());
        copy->CopyFrom(message);
        ClearNegativeZeroDoubles(*copy);
        source = copy.get();
    }
    gp::util::JsonPrintOptions options;
    options.add_whitespace = false;
    options.always_print_primitive_fields = false;
    options.always_print_enums_as_ints = false;
    options.preserve_proto_field_names = false;
    std::string out;
    const auto status = gp::util::MessageToJsonString(*source, &out, options);
    // A failed conversion discards whatever was written to out and returns a text with the message
    // type and the status instead.
    if (!status.ok()) return "{\"<unprintable " + message.GetDescriptor()->full_name() + ">\":\"" + status.ToString() + "\"}";
    return out;
}

} // namespace TavikGame::PB
