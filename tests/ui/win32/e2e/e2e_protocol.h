#pragma once
#include <windows.h>

// What the end-to-end driver and the test build of the program agree on.
namespace e2e {

// COPYDATASTRUCT::dwData of a drop; the data is the dropped path in UTF-16.
inline constexpr ULONG_PTR kDropMessage = 0x44524F50;  // "DROP"
// Posted by the program to itself to deliver a drop.
inline constexpr UINT kDeliverDrop = WM_APP + 0x100;

}  // namespace e2e
