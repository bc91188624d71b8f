/* figure_messages.h — every message text of the figures, their windows, their drawing and
 * their movie frames.
 *
 * One row per message: the host identifier (empty for plain messages) and
 * the text, spelt as users see it.  Raise them with figError and
 * figWarning.
 */
#pragma once

#include "core/core_messages.h"

enum class FigureMsg : int {
    /* the figure command */
    NotAFigureHandle,
    IntegerHandleLimit,
    HandleAssignmentFailed,
    NewplotNoAxes,
    OpenGLNotSet,
    JavaFigures,
    /* properties */
    ColormapType,
    ColormapShape,
    ColormapRange,
    CurrentAxesInvalid,
    CurrentAxesClass,
    CurrentAxesChild,
    PointerShapeCData,
    PointerShapeHotSpot,
    /* built-in figure files */
    NoToolBarFile,
    NoMenuBarFile,
    /* the window title */
    TitlePrefix,
    /* drawing, window events, renderer choice, movie frames */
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
    FrameColormapColumns,
    FrameColormapRange,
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
    /* menus */
    MenuPositionInvalid,
    UimenufcnNotFigure,
    Count
};

const CoreMessage &figureMessage(FigureMsg m);

/* The obsolete words and properties of the figure's table. */
extern const char *const kNextPlotNewId;
extern const char *const kNextPlotNewText;
extern const char *const kCurrentMenuId;
extern const char *const kCurrentMenuText;
extern const char *const kMenuBackgroundColorId;
extern const char *const kMenuBackgroundColorText;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
[[noreturn]] inline void figError(FigureMsg m, Args... args) {
    const CoreMessage &msg = figureMessage(m);
    vxErrMsgIdAndTxt(msg.identifier, msg.text, args...);
}
template <typename... Args>
inline void figWarning(FigureMsg m, Args... args) {
    const CoreMessage &msg = figureMessage(m);
    vxWarningMsgIdAndTxt(msg.identifier, msg.text, args...);
}
#pragma GCC diagnostic pop
