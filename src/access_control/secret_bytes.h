#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "sys/secure_wipe.h"

namespace access_control {

// Bytes of a password or of something derived from it: never copied, wiped
// when they go. A move hands over the heap block itself, so no copy is left.
class SecretBytes {
public:
    explicit SecretBytes(std::size_t size) : bytes_(size) {}
    ~SecretBytes() { sys::secureWipe(bytes_); }
    SecretBytes(SecretBytes&& other) noexcept = default;
    SecretBytes& operator=(SecretBytes&&) = delete;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    std::span<unsigned char> span() { return bytes_; }
    std::span<const unsigned char> span() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Wipes a string that held a secret when the scope ends, however it ends.
class WipeOnExit {
public:
    explicit WipeOnExit(std::string& text) : text_(text) {}
    ~WipeOnExit() { sys::secureWipe(text_); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::string& text_;
};

}  // namespace access_control
