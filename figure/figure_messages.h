/* figure_messages.h — every message text of the figures, their windows, their drawing and
 * their movies and their dialogs.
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
    /* uicontrols */
    UicontrolArguments,
    UicontrolFigureHandle,
    UicontrolCDataNumeric,
    UicontrolCDataTrueColor,
    UicontrolCDataRange,
    SliderStepLine,
    SliderStepPage,
    ControlNotRendered,
    ControlMinMax,
    ControlValueRange,
    ControlValueMinOrMax,
    ControlEmptyString,
    ControlScalarValue,
    ControlValueIndex,
    ControlSingleSelection,
    ControlMultiSelection,
    ControlListboxTop,
    ControlSingleLineEdit,
    ForceFramesOnBottom,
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
    /* movie playback */
    MovieNoTarget,
    MovieTargetClass,
    MovieNewTargetClass,
    MovieRepeatNumeric,
    MovieRepeatComplex,
    MoviePlaylist,
    MovieInvalidIndex,
    MovieFPS,
    MovieFPSScalar,
    MovieRect,
    MovieNoValidFrames,
    /* file, directory, colour and font dialogs */
    DialogTitleString,
    DialogXNumeric,
    DialogYNumeric,
    DialogXRange,
    DialogYRange,
    DialogStartPath,
    DialogFilterSpec,
    DialogFilterStrings,
    DialogDirTitle,
    DialogOpenTitle,
    DialogSaveTitle,
    ColorTitleLast,
    DialogSecondTitle,
    DialogInvalidHandle,
    ColorClass,
    ColorSpec,
    FontTitleLast,
    FontClass,
    TrmginputNotAvailable,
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
    /* interaction commands */
    DragRectColumns,
    FigureHandleRequired,
    HittestPointSize,
    RbboxBadRect,
    RbboxBadPoint,
    WaitforbuttonpressEngine,
    /* toolbars and tools */
    InvalidParentHandle,
    ToolbarResourcesExhausted,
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

template <typename... Args>
[[noreturn]] inline void figError(FigureMsg m, Args... args) {
    raiseMessage(figureMessage(m), args...);
}
template <typename... Args>
inline void figWarning(FigureMsg m, Args... args) {
    warnMessage(figureMessage(m), args...);
}
