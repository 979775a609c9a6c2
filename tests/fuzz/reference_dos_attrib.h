#pragma once
// A second reader of the `user.DOSATTRIB` value, written apart from the
// program's: it pulls the record field by field in the order Samba's
// interface description declares them, with the marshalling rules' own
// alignment, where the program works from a table of offsets. The fuzz
// harness holds the two to the same answer on every input.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sys/attributes.h"

namespace fuzz::reference {

// Little-endian marshalling: each scalar aligned to its own size, 64-bit
// integers and times (two 32-bit halves) to 4.
class Pull {
public:
    explicit Pull(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }

    void align(std::size_t to) { skip((to - offset_ % to) % to); }
    void skip(std::size_t count) {
        if (!ok_ || bytes_.size() - offset_ < count) {
            ok_ = false;
            return;
        }
        offset_ += count;
    }
    std::uint32_t scalar(std::size_t size) {
        align(size);
        const std::size_t at = offset_;
        skip(size);
        if (!ok_) return 0;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + i])) << (8 * i);
        return value;
    }
    std::uint32_t u16() { return scalar(2); }
    std::uint32_t u32() { return scalar(4); }
    void u64() {
        align(4);
        skip(8);
    }
    // A string that runs to its NUL; false when there is none.
    bool nulTerminated() {
        if (!ok_) return false;
        const std::size_t end = bytes_.find('\0', offset_);
        if (end == std::string_view::npos) {
            ok_ = false;
            return false;
        }
        offset_ = end + 1;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

// "0x" and one to eight hex digits.
inline std::optional<sys::AttributeWord> hexText(std::string_view text) {
    if (!(text.starts_with("0x") || text.starts_with("0X"))) return std::nullopt;
    const std::string_view digits = text.substr(2);
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

inline std::optional<sys::AttributeWord> decodeDosAttrib(std::string_view bytes) {
    const std::size_t nul = bytes.find('\0');
    // The text form, as Wine writes it, with or without its terminator.
    if (nul == std::string_view::npos) return hexText(bytes);
    if (nul + 1 == bytes.size()) return hexText(bytes.substr(0, nul));

    Pull pull(bytes);
    pull.nulTerminated();  // the hex copy for old readers; the structure decides
    const std::uint32_t version = pull.u16();
    const std::uint32_t level = pull.u16();
    if (!pull.ok() || version != level) return std::nullopt;

    std::uint32_t validFlags = 1;
    std::uint32_t attrib = 0;
    switch (version) {
        case 1:
            attrib = pull.u32();
            pull.u32();                              // ea_size
            for (int i = 0; i < 4; ++i) pull.u64();  // size, alloc_size, create, change
            break;
        case 2:
            pull.u32();  // flags
            attrib = pull.u32();
            pull.u32();                              // ea_size
            for (int i = 0; i < 5; ++i) pull.u64();  // size, alloc_size, create, change, write
            pull.nulTerminated();                    // name
            break;
        case 3:
            validFlags = pull.u32();
            attrib = pull.u32();
            pull.u32();                              // ea_size
            for (int i = 0; i < 4; ++i) pull.u64();  // size, alloc_size, create, change
            break;
        case 4:
            validFlags = pull.u32();
            attrib = pull.u32();
            for (int i = 0; i < 2; ++i) pull.u64();  // itime, create
            break;
        case 5:
            validFlags = pull.u32();
            attrib = pull.u32();
            pull.u64();  // create
            break;
        default: return std::nullopt;
    }
    if (!pull.ok() || (validFlags & 1) == 0) return std::nullopt;
    return attrib;
}

}  // namespace fuzz::reference
