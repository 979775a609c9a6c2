#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace sys {

// Overwrites memory that held a secret in a way the optimiser keeps.
void secureWipe(void* data, std::size_t size);

inline void secureWipe(std::string& s) { secureWipe(s.data(), s.size()); }
inline void secureWipe(std::u16string& s) { secureWipe(s.data(), s.size() * sizeof(char16_t)); }
inline void secureWipe(std::vector<unsigned char>& v) { secureWipe(v.data(), v.size()); }

// Overwrites all of the string's storage, the spare capacity beyond its text
// too (a shorter text may have followed a longer one there), and empties it.
// The storage itself is kept: free it, or reuse it, afterwards.
void secureWipeStorage(std::u16string& s);

}  // namespace sys
