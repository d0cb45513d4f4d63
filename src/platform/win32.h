// Include this in place of <windows.h>, and before any other Windows header.
#pragma once

// Winsock 2 must come first.
#include <winsock2.h>

#include <windows.h>

// These macros would rename operations of ours, differently from one source file to the next.
#undef DrawText
#undef GetClassName
#undef GetUserName
#undef TextOut
