#pragma once
// Helpers of the wire-message tests: hex bytes, messages by type name and
// text form, the shared fill rule and canonical form of the peer check, and
// a capture of the host log.
#include <google/protobuf/message.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/Log.h"

namespace WireTest {

/// "08 05 AC 02" -> bytes (spaces optional).
std::string Bytes(std::string_view hex);
/// bytes -> "08 05 AC 02".
std::string Hex(std::string_view bytes);

/// A new empty message of TavikGame.PB.<name>; null (and a test failure) if
/// the schemas hold no such message.
std::unique_ptr<google::protobuf::Message> NewMessage(std::string_view name);
/// A message of TavikGame.PB.<name> built from its text form, or from its
/// encoding when text starts with "hex:".
std::unique_ptr<google::protobuf::Message> Make(std::string_view name, std::string_view text);

/// The fill rule shared with the Python peer (tests/protocol/peer/peer.py).
void Fill(google::protobuf::Message& message, int depth, int seed);
/// The canonical form shared with the Python peer.
std::string Canonical(const google::protobuf::Message& message, bool withUnknown);

/// Collects host log lines while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> Lines() const;
    /// Lines that contain every one of the given parts.
    int Count(std::initializer_list<std::string_view> parts) const;

private:
    int m_id;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace WireTest
