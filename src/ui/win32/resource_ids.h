#pragma once

// Resource numbers, shared by the C++ code and the resource script.
#define DEDUVUVU_ICON_MAIN 1
#define DEDUVUVU_ICON_HELP 2
