/*
 * Sorts errno values: ENODATA means no word, while EIO stays a failure.
 */
#include "sys/posix/stores/attribute_store.h"

#include <cerrno>

namespace sys::posix {

bool meansNoWord(int error) { return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP; }

}  // namespace sys::posix
