/* render_messages.cpp — the message table of the rendering engines. */
#include "render/render_messages.h"

namespace {

// Keeps the rendering engines' message texts in a constant table that renderMessage reads by
// position, so the rows must stand in the order of RenderMsg.
constexpr CoreMessage kMessages[] = {
    /* OpenGLLoadFailed */
    {"", "Unable to load the OpenGL renderer due to the following error\n%s\nTried loading kolvane shared object "
         "from: kolvane.dll\n"},
    /* OpenGLRegistrationMissing */ {"", "Registration symbol for kolvane not found. \n%s"},
    /* IndexedBufferNoMemory */ {"", "Not enough memory to render a %d by %d buffer"},
    /* TrueColorBufferNoMemory */ {"", "Not enough memory to render a %d by %d buffer.\n"},
    /* LineIntersection */ {"", "Something is wrong here -- Line intersection detection\n"},
    /* PainterOutOfMemory */ {"", "Out of Memory in Painter's rendering - try ZBuffer"},
};
// Only the number of rows is checked; two rows swapped would still compile.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<int>(RenderMsg::Count),
              "kMessages must have one row per RenderMsg");

}  // namespace

// The index is not checked, so m must be an enumerator below Count.
const CoreMessage &renderMessage(RenderMsg m) { return kMessages[static_cast<int>(m)]; }
