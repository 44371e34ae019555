#pragma once
// Encoding and decoding of wire messages as the client does it.
//
// Encoding: a double that holds -0.0 counts as unset and is not written.
// The protocol library would write it (it tests the bit pattern), so for the
// few message types that hold doubles the encoder clears such values in a
// copy first; the caller's message is never changed.
//
// Decoding: a body decodes into a fresh message. Any failure (malformed
// bytes, nesting deeper than the library's limit of 100, invalid UTF-8 in a
// text field) is logged with the message type, command id and body size, and
// is reported to the caller; a half-decoded message is never handed out.
#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TavikGame::PB {

/// Sends libprotobuf's own log lines (for example its invalid UTF-8 report)
/// to the host log. Idempotent and thread-safe; the codec calls it itself.
void InstallLibraryLogRoute();

/// Whether a message of this type can hold a double anywhere (its own fields
/// or any sub-message or list element, transitively).
bool HasDoubleFields(const google::protobuf::Descriptor* type);

/// Whether the message holds a -0.0 double anywhere.
bool ContainsNegativeZero(const google::protobuf::Message& message);

/// Replaces every -0.0 double in the message (sub-messages and list elements
/// included) with 0.0.
void ClearNegativeZeroDoubles(google::protobuf::Message& message);

/// The exact size of Encode(message).
std::size_t EncodedSize(const google::protobuf::Message& message);

/// Encodes the message. False (logged) only when the library refuses it,
/// which happens for a message above 2 GiB; out is then empty.
bool TryEncode(const google::protobuf::Message& message, std::string& out);

/// Encodes the message; an empty text when TryEncode fails.
std::string Encode(const google::protobuf::Message& message);

/// Decodes bytes received under command id cmd into out. On failure logs and
/// returns false, and out keeps its previous content.
bool TryDecode(std::string_view bytes, int32_t cmd, google::protobuf::Message& out);

namespace detail {
/// Parses bytes into a message that holds nothing yet; logs on failure.
bool ParseFresh(std::string_view bytes, int32_t cmd, google::protobuf::Message& fresh);
} // namespace detail

/// Decodes bytes received under command id cmd; nullopt (logged) on failure.
template <class T>
std::optional<T> Decode(std::string_view bytes, int32_t cmd) {
    std::optional<T> message(std::in_place);
    if (!detail::ParseFresh(bytes, cmd, *message)) return std::nullopt;
    return message;
}

/// Merges from into into (same type). Singular doubles of from that hold -0.0
/// are not taken, like 0.0; list elements are appended as they are. A type
/// mismatch is logged and changes nothing.
void Merge(google::protobuf::Message& into, const google::protobuf::Message& from);

} // namespace TavikGame::PB
