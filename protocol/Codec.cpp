/*
 * Turns messages into wire bytes and back through protobuf reflection, treating -0.0 in double and
 * float fields as plain zero. Encoding and size queries go through EncodeSource, which hands out
 * either the caller's message or a cleaned copy. Decoding parses into a separate message and swaps
 * it in only on success. HasDoubleFields lets the value walks skip types that cannot hold a
 * floating value; its answers sit in a process-wide cache behind a mutex. Encoding and parsing
 * install the log route first, so the library's own lines reach the host log.
 */
#include "protocol/Codec.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/logging.h>

#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "host/Log.h"

namespace TavikGame::PB {

namespace gp = google::protobuf;

namespace {

// Builds one line such as "libprotobuf WARNING a.cc:12: text", with "?" for a null file name.
// Fatal messages go out through the host's error level.
void LibraryLogHandler(gp::LogLevel level, const char* filename, int line, const std::string& message) {
    std::string text = "libprotobuf ";
    switch (level) {
    case gp::LOGLEVEL_INFO: text += "INFO"; break;
    case gp::LOGLEVEL_WARNING: text += "WARNING"; break;
    case gp::LOGLEVEL_ERROR: text += "ERROR"; break;
    default: text += "FATAL"; break;
    }
    text += " ";
    text += filename ? filename : "?";
    text += ":";
    text += std::to_string(line);
    text += ": ";
    text += message;
    switch (level) {
    case gp::LOGLEVEL_INFO: Host::Debug::Log(text); break;
    case gp::LOGLEVEL_WARNING: Host::Debug::LogWarning(text); break;
    default: Host::Debug::LogError(text); break;
    }
}

// -0.0 == 0.0 is true, so only the sign bit tells the two apart. A float widened to double keeps
// its sign, so one test serves both types.
bool IsNegativeZero(double value) { return value == 0.0 && std::signbit(value); }

// Depth-first search over the schema, not over data; float counts as well as double. Types stay in
// visiting after the walk leaves them, so a nested false can be incomplete: if A holds B and then
// a double, and B holds A, the walk from A gets false for B although B reaches that double through
// A. Only the answer for the starting type is reliable.
bool ComputeHasDoubles(const gp::Descriptor* type, std::unordered_set<const gp::Descriptor*>& visiting) {
    if (!visiting.insert(type).second) return false; // a cycle adds nothing new
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor* field = type->field(i);
        switch (field->cpp_type()) {
        case gp::FieldDescriptor::CPPTYPE_DOUBLE:
        case gp::FieldDescriptor::CPPTYPE_FLOAT: return true;
        case gp::FieldDescriptor::CPPTYPE_MESSAGE:
            if (ComputeHasDoubles(field->message_type(), visiting)) return true;
            break;
        default: break;
        }
    }
    return false;
}

// A negative index reads the singular field, any other index that list element. The field must be
// double or float, because whatever is not double is read as float.
bool IsNegativeZeroField(const gp::Message& message, const gp::Reflection& reflection,
                         const gp::FieldDescriptor* field, int index) {
    if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_DOUBLE)
        return IsNegativeZero(index < 0 ? reflection.GetDouble(message, field)
                                        : reflection.GetRepeatedDouble(message, field, index));
    return IsNegativeZero(index < 0 ? reflection.GetFloat(message, field)
                                    : reflection.GetRepeatedFloat(message, field, index));
}

void ZeroField(gp::Message& message, const gp::Reflection& reflection, const gp::FieldDescriptor* field, int index) {
    if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_DOUBLE) {
        if (index < 0) reflection.SetDouble(&message, field, 0.0);
        else reflection.SetRepeatedDouble(&message, field, index, 0.0);
    } else {
        if (index < 0) reflection.SetFloat(&message, field, 0.0f);
        else reflection.SetRepeatedFloat(&message, field, index, 0.0f);
    }
}

bool IsFloating(const gp::FieldDescriptor* field) {
    return field->cpp_type() == gp::FieldDescriptor::CPPTYPE_DOUBLE ||
           field->cpp_type() == gp::FieldDescriptor::CPPTYPE_FLOAT;
}

// singularOnly: walk only the singular path (singular doubles and present
// singular sub-messages); list elements are left alone.
bool Contains(const gp::Message& message, bool singularOnly) {
    const gp::Descriptor* type = message.GetDescriptor();
    // A type without floating fields ends the walk here, before any value is read. Recursive types
    // terminate too, since the recursion follows only sub-messages present in the data.
    if (!HasDoubleFields(type)) return false;
    const gp::Reflection& reflection = *message.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor* field = type->field(i);
        if (field->is_repeated()) {
            if (singularOnly) continue;
            const int count = reflection.FieldSize(message, field);
            for (int j = 0; j < count; ++j) {
                if (IsFloating(field) && IsNegativeZeroField(message, reflection, field, j)) return true;
                if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE &&
                    Contains(reflection.GetRepeatedMessage(message, field, j), singularOnly))
                    return true;
            }
        } else if (IsFloating(field)) {
            if (IsNegativeZeroField(message, reflection, field, -1)) return true;
        } else if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE && reflection.HasField(message, field)) {
            if (Contains(reflection.GetMessage(message, field), singularOnly)) return true;
        }
    }
    return false;
}

// Walks like Contains but writes in place, so the message must be one the caller may change. With
// singularOnly, lists are skipped whole, including the singular fields inside their elements.
void Clear(gp::Message& message, bool singularOnly) {
    const gp::Descriptor* type = message.GetDescriptor();
    if (!HasDoubleFields(type)) return;
    const gp::Reflection& reflection = *message.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor* field = type->field(i);
        if (field->is_repeated()) {
            if (singularOnly) continue;
            const int count = reflection.FieldSize(message, field);
            for (int j = 0; j < count; ++j) {
                if (IsFloating(field)) {
                    if (IsNegativeZeroField(message, reflection, field, j)) ZeroField(message, reflection, field, j);
                } else if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
                    Clear(*reflection.MutableRepeatedMessage(&message, field, j), singularOnly);
                }
            }
        } else if (IsFloating(field)) {
            if (IsNegativeZeroField(message, reflection, field, -1)) ZeroField(message, reflection, field, -1);
        } else if (field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE && reflection.HasField(message, field)) {
            // The HasField test has to come first: MutableMessage creates an absent sub-message,
            // which would then be encoded as present but empty.
            Clear(*reflection.MutableMessage(&message, field), singularOnly);
        }
    }
}

// The encoder's view of a message: the message itself, or a copy with its
// -0.0 values cleared when it holds any.
class EncodeSource {
public:
    // The copy is made only when a -0.0 is found. Otherwise m_message borrows the caller's object,
    // which must outlive this one and stay unchanged meanwhile.
    explicit EncodeSource(const gp::Message& message) : m_message(&message) {
        if (ContainsNegativeZero(message)) {
            m_copy.reset(message.New());
            m_copy->CopyFrom(message);
            ClearNegativeZeroDoubles(*m_copy);
            m_message = m_copy.get();
        }
    }
    const gp::Message& get() const { return *m_message; }

private:
    const gp::Message* m_message;
    std::unique_ptr<gp::Message> m_copy;
};

} // namespace

void InstallLibraryLogRoute() {
    static std::once_flag once;
    std::call_once(once, [] { gp::SetLogHandler(&LibraryLogHandler); });
}

bool HasDoubleFields(const gp::Descriptor* type) {
    // Only descriptors of the compiled-in schemas live for the whole process;
    // those of other pools (which may be freed) are not remembered.
    if (type->file()->pool() != gp::DescriptorPool::generated_pool()) {
        std::unordered_set<const gp::Descriptor*> visiting;
        return ComputeHasDoubles(type, visiting);
    }
    static std::mutex mutex;
    static std::unordered_map<const gp::Descriptor*, bool> cache;
    // The lock is held through the computation, which works because ComputeHasDoubles does not
    // call back into this function; doing so would lock the same mutex twice. Only the starting
    // type's result is stored, as nested ones can be incomplete.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    std::unordered_set<const gp::Descriptor*> visiting;
    const bool result = ComputeHasDoubles(type, visiting);
    cache.emplace(type, result);
    return result;
}

bool ContainsNegativeZero(const gp::Message& message) { return Contains(message, false); }

void ClearNegativeZeroDoubles(gp::Message& message) { Clear(message, false); }

std::size_t EncodedSize(const gp::Message& message) {
    // Measures the same cleaned view that TryEncode serialises, so a -0.0 adds no bytes to the
    // count.
    EncodeSource source(message);
    return source.get().ByteSizeLong();
}

bool TryEncode(const gp::Message& message, std::string& out) {
    InstallLibraryLogRoute();
    EncodeSource source(message);
    out.clear();
    if (!source.get().SerializeToString(&out)) {
        out.clear();
        Host::Debug::LogError("Encode failed: " + message.GetDescriptor()->full_name() + ", " +
                              std::to_string(source.get().ByteSizeLong()) + " bytes");
        return false;
    }
    return true;
}

// Drops TryEncode's result. An empty text is also the valid encoding of a message with nothing
// set, so a caller that must tell the two apart needs TryEncode.
std::string Encode(const gp::Message& message) {
    std::string out;
    TryEncode(message, out);
    return out;
}

namespace detail {

bool ParseFresh(std::string_view bytes, int32_t cmd, gp::Message& fresh) {
    InstallLibraryLogRoute();
    // The size test must precede the cast, since ParseFromArray takes an int length. On failure
    // fresh may be partly filled, so callers discard it.
    const bool ok = bytes.size() <= static_cast<std::size_t>(INT_MAX) &&
                    fresh.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    if (!ok)
        Host::Debug::LogError("Decode failed: " + fresh.GetDescriptor()->full_name() + ", command " +
                              std::to_string(cmd) + ", " + std::to_string(bytes.size()) + " bytes");
    return ok;
}

} // namespace detail

bool TryDecode(std::string_view bytes, int32_t cmd, gp::Message& out) {
    std::unique_ptr<gp::Message> fresh(out.New());
    if (!detail::ParseFresh(bytes, cmd, *fresh)) return false;
    // Both messages have the same type because fresh came from out.New(), as Swap requires. The
    // old content of out moves into fresh and is freed with it.
    out.GetReflection()->Swap(&out, fresh.get());
    return true;
}

void Merge(gp::Message& into, const gp::Message& from) {
    // Compares descriptor pointers, so a type of the same name from another pool is refused as
    // well.
    if (into.GetDescriptor() != from.GetDescriptor()) {
        Host::Debug::LogError("Merge refused: " + from.GetDescriptor()->full_name() + " into " +
                              into.GetDescriptor()->full_name());
        return;
    }
    // The library refuses a merge of a message into itself; and a singular
    // -0.0 of the source must not be taken. Both go through a copy.
    if (&into != &from && !Contains(from, true)) {
        into.MergeFrom(from);
        return;
    }
    std::unique_ptr<gp::Message> copy(from.New());
    copy->CopyFrom(from);
    // For a singular field without presence tracking, 5.0 in into and -0.0 in from leaves 5.0, as
    // the copy now holds 0.0, which a merge skips. Merging a message into itself doubles its
    // lists: two elements become four.
    Clear(*copy, true);
    into.MergeFrom(*copy);
}

} // namespace TavikGame::PB
