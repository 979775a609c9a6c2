#include "sys/secure_wipe.h"

namespace sys {

void secureWipe(void* data, std::size_t size) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

void secureWipeStorage(std::u16string& s) {
    s.resize(s.capacity());  // within the capacity: no new storage
    secureWipe(s);
    s.clear();
}

}  // namespace sys
