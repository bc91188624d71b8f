/* render_messages.h — every message text of the rendering engines.
 *
 * One row per message: the host identifier (empty for plain messages) and
 * the text, spelt as users see it.  Raise them with rdError / rdWarning.
 */
#pragma once

#include "core/core_messages.h"

enum class RenderMsg : int {
    OpenGLLoadFailed,
    OpenGLRegistrationMissing,
    IndexedBufferNoMemory,
    TrueColorBufferNoMemory,
    LineIntersection,
    PainterOutOfMemory,
    Count
};

const CoreMessage &renderMessage(RenderMsg m);

template <typename... Args>
[[noreturn]] inline void rdError(RenderMsg m, Args... args) {
    raiseMessage(renderMessage(m), args...);
}
template <typename... Args>
inline void rdWarning(RenderMsg m, Args... args) {
    warnMessageText(renderMessage(m), args...);
}
