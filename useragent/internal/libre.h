#pragma once
// libre, with the build flags its headers expect. Included only by this room's own .cpp files:
// its macros (VERSION, OS, ARCH, MIN, MAX, LIST_INIT) would clash with other code.

#ifndef HAVE_INTTYPES_H
#define HAVE_INTTYPES_H 1
#endif
#ifndef HAVE_STDBOOL_H
#define HAVE_STDBOOL_H 1
#endif

extern "C" {
#include <re/re.h>
}

#undef VERSION
#undef OS
#undef ARCH
#undef LIST_INIT
