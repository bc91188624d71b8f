/* startup.h — start-up and shut-down of the library, its message table and
 * feature switches, and the table of built-in commands it gives the host. */
#pragma once

#include <cstdint>

#include "vx.h"

/* The library's message table: facility 48, ids (48 << 16) + k. */
enum KDMessageId : uint32_t {
    KD_OutOfMemory = 0x300001,
    KD_InvalidObjectHandle = 0x300002,
    KD_InvalidParentHandle = 0x300003,
    KD_FigFileOptArgMustBeAll = 0x300004,
    KD_FigFileOptArgMustBeConvertOrAll = 0x300005,
    KD_FigFileUnrelatedObjectHandles = 0x300006,
    KD_FigFileInvalidStruct = 0x300007,
    KD_FigFileParentStructSizeMismatch = 0x300008,
    KD_FigFileArgMustBeArrayOfParents = 0x300009,
};
constexpr int kKDMessageCount = 9;
constexpr int kKDFacility = 48;

constexpr int kBuiltinCommandCount = 56;
extern const vxBuiltinRow kdBuiltinCommands[kBuiltinCommandCount];

/* Exports the host calls. */
int kdInitialize();
void kdTerminate();

bool kdIsTerminating();
int kdRegisterMessageTable();
void kdRegisterFeatures();
bool kdShutdownQuery();

/* Library identity strings. */
extern const char libqnkd_version[];
extern const char libqnkd_build_date[];
