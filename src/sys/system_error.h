#pragma once
#include <stdexcept>
#include <string>

namespace sys {

// A failed platform operation that ends the running command and goes to the
// standard error report. what() is UTF-8 text in Russian naming the path and
// the system's reason; it never carries a secret.
class SystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace sys
