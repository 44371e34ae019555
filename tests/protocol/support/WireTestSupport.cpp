/*
 * Works on protobuf messages purely through descriptors and reflection, so tests name a message by
 * string and no schema type appears here. Make turns text or hex into a message and Fill loads one
 * with values derived from field numbers. Canonical flattens a message into a single string that
 * can be compared with another implementation's output. Fill and Canonical each switch on the
 * field type, and a type without a case fails the test. LogCapture stands apart and records host
 * log lines under a mutex.
 */
#include "protocol/support/WireTestSupport.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

namespace WireTest {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

// Anything that is not a hex digit is skipped, even inside a pair, so digits pair up by count and
// not by spacing: "8 05" gives the byte 80 with 5 left over. A leftover digit fails the test and
// is dropped, but the whole bytes are still returned.
std::string Bytes(std::string_view hex) {
    std::string out;
    int nibbles = 0;
    unsigned value = 0;
    for (char c : hex) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else continue;
        value = value * 16 + static_cast<unsigned>(digit);
        if (++nibbles == 2) {
            out.push_back(static_cast<char>(value));
            nibbles = 0;
            value = 0;
        }
    }
    EXPECT_EQ(nibbles, 0) << "odd number of hex digits in: " << hex;
    return out;
}

std::string Hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    // The unsigned type matters: a negative char would be sign-extended and print as FFFFFFAC
    // instead of AC.
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

std::unique_ptr<gp::Message> NewMessage(std::string_view name) {
    const gp::Descriptor* type =
        gp::DescriptorPool::generated_pool()->FindMessageTypeByName("TavikGame.PB." + std::string(name));
    if (!type) {
        ADD_FAILURE() << "no message TavikGame.PB." << name;
        return nullptr;
    }
    return std::unique_ptr<gp::Message>(gp::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

// Only an unknown name returns null. A parse failure is recorded as a non-fatal test failure and
// the message is still returned, whatever it holds by then.
std::unique_ptr<gp::Message> Make(std::string_view name, std::string_view text) {
    auto message = NewMessage(name);
    if (!message) return message;
    if (text.substr(0, 4) == "hex:") {
        const std::string bytes = Bytes(text.substr(4));
        EXPECT_TRUE(message->ParseFromString(bytes)) << name << " from " << text;
    } else {
        EXPECT_TRUE(gp::TextFormat::ParseFromString(std::string(text), message.get())) << name << " from " << text;
    }
    return message;
}

namespace {

// The value depends on the field type and k alone, so equal inputs give equal messages. The add
// flag appends to a repeated field; otherwise the singular field is set.
void SetFillValue(gp::Message& m, const gp::Reflection& r, const FD* f, int k, bool add) {
    switch (f->type()) {
    case FD::TYPE_INT32: {
        // k = 4 gives 4004 and k = 3 gives -39, so both signs occur.
        const int32_t v = k % 2 == 0 ? k * 1000 + k : -(k * 13);
        add ? r.AddInt32(&m, f, v) : r.SetInt32(&m, f, v);
        break;
    }
    case FD::TYPE_INT64: {
        // The cast must come before the shift, since 33 bits exceed an int. k = 2 gives
        // 17179869186, which needs more than 32 bits, and k = 3 gives -300009.
        const int64_t v = k % 2 == 0 ? (static_cast<int64_t>(k) << 33) + k : -(static_cast<int64_t>(k) * 100003);
        add ? r.AddInt64(&m, f, v) : r.SetInt64(&m, f, v);
        break;
    }
    case FD::TYPE_BOOL: {
        const bool v = k % 3 != 0;
        add ? r.AddBool(&m, f, v) : r.SetBool(&m, f, v);
        break;
    }
    case FD::TYPE_DOUBLE: {
        // k = 5 gives -0.0, k = 6 gives 6.25 and k = 7 gives -10.5.
        const double v = k % 5 == 0 ? -0.0 : (k % 5 == 1 ? k + 0.25 : -(k * 1.5));
        add ? r.AddDouble(&m, f, v) : r.SetDouble(&m, f, v);
        break;
    }
    case FD::TYPE_STRING: {
        // The escapes are UTF-8 for a two-byte and a three-byte character, so byte length and
        // character count differ.
        const std::string v = "v" + std::to_string(k) + "\xC3\xA9\xE2\x9C\x93";
        add ? r.AddString(&m, f, v) : r.SetString(&m, f, v);
        break;
    }
    case FD::TYPE_ENUM: {
        // k = 6 gives 2 and k = 7 gives 77. The number goes in through the integer setter, without
        // looking up an enum value descriptor.
        const int v = k % 4 == 3 ? 77 : k % 4;
        add ? r.AddEnumValue(&m, f, v) : r.SetEnumValue(&m, f, v);
        break;
    }
    default: ADD_FAILURE() << "fill rule has no value for " << f->full_name();
    }
}

// A negative i reads the singular field, any other i that element of a repeated one. The set flag
// reports whether the value differs from zero, false or empty.
std::string ScalarText(const gp::Message& m, const gp::Reflection& r, const FD* f, int i, bool* set) {
    const bool rep = i >= 0;
    switch (f->type()) {
    case FD::TYPE_INT32: {
        const int32_t v = rep ? r.GetRepeatedInt32(m, f, i) : r.GetInt32(m, f);
        *set = v != 0;
        return std::to_string(v);
    }
    case FD::TYPE_INT64: {
        const int64_t v = rep ? r.GetRepeatedInt64(m, f, i) : r.GetInt64(m, f);
        *set = v != 0;
        return std::to_string(v);
    }
    case FD::TYPE_BOOL: {
        const bool v = rep ? r.GetRepeatedBool(m, f, i) : r.GetBool(m, f);
        *set = v;
        return v ? "true" : "false";
    }
    case FD::TYPE_DOUBLE: {
        const double v = rep ? r.GetRepeatedDouble(m, f, i) : r.GetDouble(m, f);
        *set = v != 0.0;
        char buf[20];
        // Printing the bit pattern avoids decimal rounding: 6.25 becomes 4019000000000000. It also
        // keeps -0.0 visible in repeated fields, while a singular -0.0 compares equal to zero and
        // gets no line.
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
        return buf;
    }
    case FD::TYPE_STRING: {
        const std::string v = rep ? r.GetRepeatedString(m, f, i) : r.GetString(m, f);
        *set = !v.empty();
        // Hex keeps a ';' or '=' inside a string from being mistaken for the separators of the
        // canonical form.
        std::string hex = Hex(v);
        std::erase(hex, ' ');
        for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return "s:" + hex;
    }
    case FD::TYPE_ENUM: {
        const int v = rep ? r.GetRepeatedEnumValue(m, f, i) : r.GetEnumValue(m, f);
        *set = v != 0;
        return std::to_string(v);
    }
    default: ADD_FAILURE() << "canonical form has no text for " << f->full_name(); return "?";
    }
}

// Appends lines depth first in descriptor order, with prefix carrying the path so far, as in
// "a.b[1].c=5".
void CanonicalLines(const gp::Message& m, const std::string& prefix, bool withUnknown, std::vector<std::string>& lines) {
    const gp::Descriptor* type = m.GetDescriptor();
    const gp::Reflection& r = *m.GetReflection();
    auto emitMessage = [&](const std::string& path, const gp::Message& sub) {
        const std::size_t before = lines.size();
        CanonicalLines(sub, path + ".", withUnknown, lines);
        // A present submessage that added no line still leaves a mark, which tells it apart from
        // an absent one.
        if (lines.size() == before) lines.push_back(path + "={}");
    };
    for (int k = 0; k < type->field_count(); ++k) {
        const FD* f = type->field(k);
        const std::string path = prefix + f->name();
        if (f->is_repeated()) {
            for (int i = 0; i < r.FieldSize(m, f); ++i) {
                const std::string elementPath = path + "[" + std::to_string(i) + "]";
                bool set = true;
                // The set flag is ignored here, because dropping a zero element would hide it from
                // the list.
                if (f->type() == FD::TYPE_MESSAGE) emitMessage(elementPath, r.GetRepeatedMessage(m, f, i));
                else lines.push_back(elementPath + "=" + ScalarText(m, r, f, i, &set));
            }
        } else if (f->type() == FD::TYPE_MESSAGE) {
            if (r.HasField(m, f)) emitMessage(path, r.GetMessage(m, f));
        } else {
            bool set = false;
            const std::string text = ScalarText(m, r, f, -1, &set);
            if (set) lines.push_back(path + "=" + text);
        }
    }
    if (!withUnknown) return;
    const gp::UnknownFieldSet& unknown = r.GetUnknownFields(m);
    for (int i = 0; i < unknown.field_count(); ++i) {
        const gp::UnknownField& u = unknown.field(i);
        std::string value;
        int wire = 0;
        switch (u.type()) {
        case gp::UnknownField::TYPE_VARINT: wire = 0; value = std::to_string(u.varint()); break;
        case gp::UnknownField::TYPE_FIXED64: wire = 1; value = std::to_string(u.fixed64()); break;
        case gp::UnknownField::TYPE_LENGTH_DELIMITED: {
            wire = 2;
            value = Hex(u.length_delimited());
            std::erase(value, ' ');
            for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            break;
        }
        // Group contents are not expanded, so groups with the same number look alike.
        case gp::UnknownField::TYPE_GROUP: wire = 3; value = "{group}"; break;
        case gp::UnknownField::TYPE_FIXED32: wire = 5; value = std::to_string(u.fixed32()); break;
        }
        // An unknown varint field 99 holding 5 reads "?99/0=5".
        lines.push_back(prefix + "?" + std::to_string(u.number()) + "/" + std::to_string(wire) + "=" + value);
    }
}

} // namespace

// The depth limit ends recursion on self-referencing schemas: starting from 0, messages at depth 2
// get scalars but no submessages. Each submessage takes its parent field's k as seed. Members of a
// oneof replace one another, so the last one written stays.
void Fill(gp::Message& message, int depth, int seed) {
    const gp::Descriptor* type = message.GetDescriptor();
    const gp::Reflection& r = *message.GetReflection();
    for (int i = 0; i < type->field_count(); ++i) {
        const FD* f = type->field(i);
        const int k = f->number() + seed;
        if (f->is_repeated()) {
            if (f->type() == FD::TYPE_MESSAGE) {
                if (depth < 2)
                    for (int j = 0; j < 2; ++j) Fill(*r.AddMessage(&message, f), depth + 1, k + j * 7);
            } else {
                // Field 3 with seed 10 gets elements for k = 13 and k = 20; as int32 these are
                // -169 and 20020.
                for (int j = 0; j < 2; ++j) SetFillValue(message, r, f, k + j * 7, true);
            }
        } else if (f->type() == FD::TYPE_MESSAGE) {
            if (depth < 2) Fill(*r.MutableMessage(&message, f), depth + 1, k);
        } else {
            SetFillValue(message, r, f, k, false);
        }
    }
}

// A message with nothing to show gives an empty string, since "={}" is written only for
// submessages.
std::string Canonical(const gp::Message& message, bool withUnknown) {
    std::vector<std::string> lines;
    CanonicalLines(message, "", withUnknown, lines);
    std::string out;
    for (const std::string& line : lines) {
        if (!out.empty()) out += ';';
        out += line;
    }
    return out;
}

LogCapture::LogCapture() {
    // The handler keeps a pointer to this object, so the object must stay at its address until the
    // handler is removed.
    m_id = Host::Debug::AddLogMessageHandler([this](const std::string& text, const std::string&, Host::LogType) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(text);
    });
}

// Removal runs before the members are destroyed, so the mutex and the lines still exist at that
// point.
LogCapture::~LogCapture() { Host::Debug::RemoveLogMessageHandler(m_id); }

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

// Searches the copy returned by Lines, which takes the lock itself; holding the non-recursive
// mutex here as well would deadlock. Parts may occur in any order, and an empty list counts every
// line.
int LogCapture::Count(std::initializer_list<std::string_view> parts) const {
    int n = 0;
    for (const std::string& line : Lines()) {
        bool all = true;
        for (std::string_view part : parts) all = all && line.find(part) != std::string::npos;
        n += all ? 1 : 0;
    }
    return n;
}

} // namespace WireTest
