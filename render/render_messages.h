/* render_messages.h — every message text of the rendering engines.
 *
 * One row per message: the host identifier (empty for plain messages) and
 * the text, spelt as users see it.  Raise them with rdError / rdWarning.
 */
#pragma once

#include "vx.h"

enum class RenderMsg : int {
    OpenGLLoadFailed,
    OpenGLRegistrationMissing,
    IndexedBufferNoMemory,
    TrueColorBufferNoMemory,
    LineIntersection,
    PainterOutOfMemory,
    Count
};

struct RenderMessage {
    const char *identifier;
    const char *text;
};

const RenderMessage &renderMessage(RenderMsg m);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
[[noreturn]] inline void rdError(RenderMsg m, Args... args) {
    const RenderMessage &msg = renderMessage(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
template <typename... Args>
inline void rdWarning(RenderMsg m, Args... args) {
    const RenderMessage &msg = renderMessage(m);
    vxWarningMsgTxt(msg.text, args...);
}
#pragma GCC diagnostic pop
