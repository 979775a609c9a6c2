// The attribute record in `user.DOSATTRIB`, as other programs may have left it:
// any bytes decode without fault, to what a reader written apart from the
// program's decodes them to; the hex text reads the same with or without
// its NUL; what the program writes reads back as the word written, and a
// binary record rewritten with a new word reads back as that word; rewritten
// twice, it is the same record.
#include <string>

#include "fuzz_check.h"
#include "reference_dos_attrib.h"
#include "sys/posix/dos_attrib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::asChars(data, size);
    const std::optional<sys::AttributeWord> word = sys::posix::decodeDosAttrib(bytes);
    FUZZ_CHECK(word == fuzz::reference::decodeDosAttrib(bytes));

    if (bytes.find('\0') == std::string_view::npos) {
        std::string withNul(bytes);
        withNul += '\0';
        FUZZ_CHECK(sys::posix::decodeDosAttrib(withNul) == word);
    }
    if (word) FUZZ_CHECK(sys::posix::decodeDosAttrib(sys::posix::encodeDosAttrib(*word)) == word);

    if (size >= 4) {
        const sys::AttributeWord written =
            static_cast<sys::AttributeWord>(data[0]) | (static_cast<sys::AttributeWord>(data[1]) << 8) |
            (static_cast<sys::AttributeWord>(data[2]) << 16) | (static_cast<sys::AttributeWord>(data[3]) << 24);
        FUZZ_CHECK(sys::posix::decodeDosAttrib(sys::posix::encodeDosAttrib(written)) == written);

        const std::optional<std::string> rewritten = sys::posix::rewriteDosAttribRecord(bytes, written);
        if (rewritten) {
            FUZZ_CHECK(sys::posix::decodeDosAttrib(*rewritten) == written);
            // A record stays a record of the same kind: rewriting it again with
            // the same word changes nothing.
            FUZZ_CHECK(sys::posix::rewriteDosAttribRecord(*rewritten, written) == rewritten);
        }
    }
    return 0;
}
