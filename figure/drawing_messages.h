/* drawing_messages.h — every message text of the figure's drawing, its
 * window events, the renderer choice and movie frames.
 *
 * One row per message: the host identifier (empty for plain messages) and
 * the text, spelt as users see it.  Raise them with drawError / drawWarning.
 */
#pragma once

#include "vx.h"

enum class DrawMsg : int {
    /* renderer choice and drawing */
    OpenGLAdvised,
    OpenGLNotAvailable,
    RenderBufferMissing,
    ZbufferNoMemory,
    RendererSwitchFailed,
    /* getframe */
    GetframeBadTarget,
    GetframeFigureDestroyed,
    GetframeRectTooSmall,
    GetframeOffScreen,
    GetframeTooManyColors,
    GetframePixelOutOfRange,
    /* frame2im and im2frame */
    Frame2imSingleFrame,
    Frame2imBadMovieMatrix,
    Frame2imCorruptFrame,
    ColormapColumns,
    ColormapRange,
    Im2frameIndexedRange,
    Im2frameTrueColorRange,
    Im2frameBadClass,
    Im2frameOldBadImage,
    Im2frameOutsideColormap,
    /* movie checks */
    MovieNotStruct,
    MovieFieldCount,
    MovieFieldNames,
    MovieUninitialized,
    MovieCdataClass,
    MovieCdataDims,
    MovieFrameShape,
    MovieNoColormap,
    MovieColormapClass,
    MovieColormapRows,
    MovieColormapColumns,
    MovieColormapFinite,
    MovieColormapRange,
    MovieIndexRange,
    Count
};

struct DrawMessage {
    const char *identifier;
    const char *text;
};

const DrawMessage &drawMessage(DrawMsg m);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
[[noreturn]] inline void drawError(DrawMsg m, Args... args) {
    const DrawMessage &msg = drawMessage(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
template <typename... Args>
inline void drawWarning(DrawMsg m, Args... args) {
    const DrawMessage &msg = drawMessage(m);
    vxWarningMsgIdAndTxt(msg.identifier, msg.text, args...);
}
#pragma GCC diagnostic pop
