#pragma once
#include <span>
#include <string>

#include "sys/posix/posix_calls.h"
#include "sys/posix/stores/attribute_store.h"

namespace sys::posix {

// Every store, in the order a volume is offered to them.
std::span<const AttributeStore* const> attributeStores();

// The store of the volume that holds the item: the first of the table that
// keeps its words, the file system's type asked once.
const AttributeStore& chooseAttributeStore(PosixCalls& calls, const std::string& path, Links links);

}  // namespace sys::posix
