#pragma once
// Value semantics of wire messages that the protocol library does not give:
// equality, a hash consistent with it, and the diagnostic text form.
#include <google/protobuf/message.h>

#include <cstddef>
#include <string>

namespace TavikGame::PB {

/// True when both are messages of the same type and every field is equal, in
/// declaration order: numbers, bools and enumeration values by value; doubles
/// bit for bit (NaN equals a NaN of the same bits, 0.0 differs from -0.0);
/// texts byte for byte; sub-messages both absent or both present and equal;
/// lists of the same length with equal elements in order; and the fields
/// unknown to the schema (both none counting as equal).
bool Equals(const google::protobuf::Message& a, const google::protobuf::Message& b);

/// Absent (null) messages: equal only to each other.
bool Equals(const google::protobuf::Message* a, const google::protobuf::Message* b);

/// A hash consistent with Equals: equal messages hash alike.
std::size_t Hash(const google::protobuf::Message& message);

/// The message in the proto3 JSON mapping on one line: fields at their
/// default left out (a -0.0 double too), 64-bit integers as quoted decimal
/// texts, enumeration values by their schema names (unnamed values as
/// numbers). Fields unknown to the schema are not shown.
std::string ToDiagnosticString(const google::protobuf::Message& message);

/// Functors for unordered containers keyed by message value.
struct MessageEqual {
    bool operator()(const google::protobuf::Message& a, const google::protobuf::Message& b) const {
        return Equals(a, b);
    }
};
struct MessageHash {
    std::size_t operator()(const google::protobuf::Message& message) const { return Hash(message); }
};

} // namespace TavikGame::PB
