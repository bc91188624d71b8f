/* figure_messages.cpp — the message table of the figures. */
#include "figure/figure_messages.h"

namespace {

// Turns a message number into its text for the figure code, its dialogs and its movies. A
// FigureMsg value is used directly as an index into one constant table, figureMessage hands back
// the row by reference, and figError and figWarning in the header pass that row with the caller's
// arguments to raiseMessage or warnMessage. Row order therefore has to follow the enum exactly:
// ColormapType has the value 6 and must be the seventh row. Messages about superseded or
// non-functional properties stand outside the table as separate identifier and text constants,
// which callers pair up themselves.
constexpr CoreMessage kMessages[] = {
    /* NotAFigureHandle */ {"", "Argument must be a valid figure handle"},
    /* IntegerHandleLimit */ {"", "Figure integer handles can not exceed %d"},
    /* HandleAssignmentFailed */ {"", "Figure handle assignment failed\n"},
    /* NewplotNoAxes */ {"", "newplot did not return axis handle"},
    /* OpenGLNotSet */ {"", "kdREnderEngineGetInfo: Could not set renderer to OpenGL"},
    /* JavaFigures */
    {"", "The VORMEL command line switch '-useJavaFigures' is not supported\non this platform.  Figures will "
         "revert to using native windows here."},
    /* ColormapType */ {"", "Colormap must be an array of type double, float or sparse"},
    /* ColormapShape */ {"", "Colormap must be an M-by-3 array of RGB color intensities"},
    /* ColormapRange */ {"", "All colormap intensities must be between 0 and 1"},
    /* CurrentAxesInvalid */ {"", "Argument specifed must be a valid axes handle"},
    /* CurrentAxesClass */ {"", "%s handle passed to 'CurrentAxes' property - valid axes handle required"},
    /* CurrentAxesChild */ {"", "Axes must be an existing child of figure"},
    /* PointerShapeCData */ {"", "PointerShapeCData must be 16-by-16"},
    /* PointerShapeHotSpot */ {"", "PointerShapeHotSpot must be 1-by-2"},
    /* UicontrolArguments */ {"", "Arguments may only include figure handle and param/value pairs"},
    /* UicontrolFigureHandle */ {"", "Invalid figure handle"},
    /* UicontrolCDataNumeric */ {"", "Numeric Matrix required for image CData"},
    /* UicontrolCDataTrueColor */ {"", "uicontrol CData property must be Truecolor"},
    /* UicontrolCDataRange */ {"", "TrueColor CData contains element out of range 0.0 <= value <= 1.0"},
    /* SliderStepLine */ {"", "Slider step line increment must be between 0 and 1 inclusive"},
    /* SliderStepPage */ {"", "Slider step page increment must be greater than 0"},
    /* ControlNotRendered */
    {"", "%s control %s\nControl will not be rendered until all of its parameter values are valid"},
    /* ControlMinMax */ {"", "requires that Min be less than Max"},
    /* ControlValueRange */ {"", "can not have a Value outside of Min/Max range"},
    /* ControlValueMinOrMax */ {"", "requires that Value be equal to either Min or Max"},
    /* ControlEmptyString */ {"", "requires a non-empty String"},
    /* ControlScalarValue */ {"", "requires a scalar Value"},
    /* ControlValueIndex */ {"", "requires that Value be an integer within String range"},
    /* ControlSingleSelection */ {"", "single-selection %s"},
    /* ControlMultiSelection */ {"", "multi-selection %s"},
    /* ControlListboxTop */ {"", "This uicontrol's ListboxTop value (%d) must be within the String range (%d:%d)"},
    /* ControlSingleLineEdit */ {"", "Single line Edit Controls can not have multi-line text"},
    /* ForceFramesOnBottom */
    {"", "enabling the forced restacking of frame uicontrols to bottom\nfor backwards compatibility with a bug in "
         "previous versions"},
    /* NoToolBarFile */ {"", "Unable to find FigureToolBar.fig on path - not adding built-in toolbar"},
    /* NoMenuBarFile */ {"", "Unable to find FigureMenuBar.fig on path - not adding built-in menus"},
    /* TitlePrefix */ {"", "Figure No. "},
    /* OpenGLAdvised */ {"", "OpenGL rendering is advised. For more info type 'help opengl'"},
    /* OpenGLNotAvailable */ {"", "OpenGL not available. Using ZBuffer"},
    /* RenderBufferMissing */ {"", "Internal error: render buffer does not exist"},
    /* ZbufferNoMemory */ {"", "Insufficient memory to render %d-by-%d Z-buffer"},
    /* RendererSwitchFailed */ {"", "Unable to use the %s renderer; the figure keeps the %s renderer"},
    /* GetframeBadTarget */ {"", "A valid figure or axes handle must be specified"},
    /* GetframeFigureDestroyed */ {"", "Figure destroyed during getframe"},
    /* GetframeRectTooSmall */ {"", "Rectangle width and height must be at least 1 pixel"},
    /* GetframeOffScreen */ {"", "The rectangle passed to getframe must be at least partially on screen"},
    /* GetframeTooManyColors */ {"", "Can't record movie data with more than 256 colors yet"},
    /* GetframePixelOutOfRange */ {"", "Movie pixel value out of range"},
    /* Frame2imSingleFrame */ {"", "Only a single movie frame can be passed to frame2im"},
    /* Frame2imBadMovieMatrix */ {"", "Argument must be a valid movie matrix from GETFRAME"},
    /* Frame2imCorruptFrame */ {"", "Skipping corrupted movie frame #%d"},
    /* FrameColormapColumns */ {"", "Colormap must have 3 columns"},
    /* FrameColormapRange */
    {"", "Colormap element out of range.  RGB intensities should be\nnormalized on the range 0.0 <= intensity <= "
         "1.0.  Scale\nthe colormap by \"max(max(<colormap>))\" to normalize it"},
    /* Im2frameIndexedRange */
    {"", "double-precision indexed CData values\nmust be legal colormap indices: 1.0 <= value <= length(colormap)"},
    /* Im2frameTrueColorRange */ {"", "double-precision truecolor CData values\nmust be in the range 0.0 <= value <= 1.0"},
    /* Im2frameBadClass */ {"", "Can only make movie frames from image matrices of type double or uint8"},
    /* Im2frameOldBadImage */ {"", "image matrix must be double-precision and 2-D"},
    /* Im2frameOutsideColormap */ {"", "Image matrix element is outside of colormap range"},
    /* MovieNoTarget */ {"", "A valid figure, or axes object handle must be specified"},
    /* MovieTargetClass */ {"", "A valid figure or axes object handle must be specified"},
    /* MovieNewTargetClass */ {"", "Object handle must be a figure or an axes"},
    /* MovieRepeatNumeric */ {"", "Repetition count and frame order list must be numeric, with finite values"},
    /* MovieRepeatComplex */ {"", "Invalid repeat count specification"},
    /* MoviePlaylist */ {"", "Invalid playlist specification"},
    /* MovieInvalidIndex */
    {"", "Invalid index (%g) in frame order specification.\nNumbers must be between 1 and number of frames (%d)"},
    /* MovieFPS */ {"", "Invalid FPS specification"},
    /* MovieFPSScalar */ {"", "Frames Per Second must be specified with a double scalar"},
    /* MovieRect */ {"", "Invalid RECT specification"},
    /* MovieNoValidFrames */ {"", "There are no valid frames in this movie"},
    /* DialogTitleString */ {"", "TITLE argument must be a string"},
    /* DialogXNumeric */ {"", "X argument must be numeric"},
    /* DialogYNumeric */ {"", "Y argument must be numeric"},
    /* DialogXRange */ {"", "X argument must be a finite number in the integer range"},
    /* DialogYRange */ {"", "Y argument must be a finite number in the integer range"},
    /* DialogStartPath */ {"", "STARTPATH argument must be a string"},
    /* DialogFilterSpec */ {"", "FILTERSPEC argument must be a string or an M by 1 or M by 2 cell array"},
    /* DialogFilterStrings */ {"", "All elements of FILTERSPEC cell array must be strings"},
    /* DialogDirTitle */ {"", "Select Directory to Open"},
    /* DialogOpenTitle */ {"", "Select File to Open"},
    /* DialogSaveTitle */ {"", "Select File to Write"},
    /* ColorTitleLast */ {"", "title must be the last parameter passed to uisetcolor"},
    /* DialogSecondTitle */ {"", "Second argument (dialog title) must be a string"},
    /* DialogInvalidHandle */ {"", "Invalid handle"},
    /* ColorClass */
    {"", "Color selection is not supported for %s objects, but only for\nobjects with Color or ForeGroundColor "
         "properties"},
    /* ColorSpec */ {"", "Invalid color specification"},
    /* FontTitleLast */ {"", "title must be the last parameter passed to uisetfont"},
    /* FontClass */ {"", "Font selection is not supported for %s objects, but only for\naxes, text, and uicontrols"},
    /* TrmginputNotAvailable */ {"", "Function trmginput is not available on this platform"},
    /* MovieNotStruct */ {"", "Invalid movie: expected a structure"},
    /* MovieFieldCount */ {"", "Invalid movie structure: wrong number of fields"},
    /* MovieFieldNames */ {"", "Invalid movie structure: wrong field names or fields in wrong order"},
    /* MovieUninitialized */ {"", "Movie contains uninitialized frames"},
    /* MovieCdataClass */ {"", "Movie cdata must be of type uint8 array"},
    /* MovieCdataDims */ {"", "Movie cdata must have 2 or 3 dimensions"},
    /* MovieFrameShape */ {"", "Each movie frame must be an array of size MxN (indexed) or MxNx3 (truecolor)"},
    /* MovieNoColormap */ {"", "Indexed movie frame must have a non-empty colormap"},
    /* MovieColormapClass */ {"", "Movie colormaps must be double arrays"},
    /* MovieColormapRows */ {"", "Movie colormap can not have more than 256 colors"},
    /* MovieColormapColumns */ {"", "Movie colormaps must have 3 columns"},
    /* MovieColormapFinite */ {"", "Movie colormap values must be finite"},
    /* MovieColormapRange */ {"", "Movie colormap values must be between 0.0 and 1.0 inclusive"},
    /* MovieIndexRange */
    {"", "Indexed movie data values must be legal colormap indices:\n1.0 <= value <= length(colormap) for "
         "double-precision movie data, and\n0 <= value <= length(colormap)-1 for uint8 movie data"},
    /* DragRectColumns */ {"", "Drag rectangle should have 4 columns, not %d"},
    /* FigureHandleRequired */ {"", "figure handle required"},
    /* HittestPointSize */ {"", "Point must be a 2 element vector"},
    /* RbboxBadRect */ {"", "First arg to rbbox must be a valid rectangle"},
    /* RbboxBadPoint */ {"", "Second arg to rbbox must be a valid point"},
    /* WaitforbuttonpressEngine */ {"", "Waitforbuttonpress not available when using VORMEL as Engine"},
    /* InvalidParentHandle */ {"", "Invalid parent handle"},
    /* ToolbarResourcesExhausted */
    {"", "Windows system resources exhausted -- Windows may crash!\nYou can reclaim system resources by closing any "
         "open applications.\nAdditionally, we recommend you save your data and restart VORMEL.\nFor more "
         "information, please see 'Known Software and Documentation Problems'"},
    /* MenuPositionInvalid */ {"", "Invalid uimenu position - not rendering"},
    /* UimenufcnNotFigure */ {"", "first argument must be a figure handle"},
};
// Compares the number of rows with Count, which equals the number of messages because the enum
// starts at 0 and Count comes last. A row added without its enumerator, or the reverse, stops the
// build here. Only the number is compared, not the order: two swapped rows still compile, and each
// of the two messages then shows the other's text. The name in front of each row is just a comment
// to the compiler, so a new message has to go at the same position in the enum and in the table,
// and Count has to remain the final enumerator.
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<int>(FigureMsg::Count),
              "kMessages must have one row per FigureMsg");

}  // namespace

// The cast is needed because a scoped enum does not convert to an index by itself. TitlePrefix,
// for example, has the value 35 and selects the row holding "Figure No. ", whose trailing space is
// part of the text. The index is not checked, so m must be a real message; Count is one past the
// last row and must not be passed. The reference points into a table with static storage, so it
// stays valid for the whole run, and callers neither copy nor free it. Conversions such as %d stay
// unfilled here: MovieInvalidIndex needs a floating-point value for %g and then an integer for %d,
// in that order.
const CoreMessage &figureMessage(FigureMsg m) { return kMessages[static_cast<int>(m)]; }

// A const object at namespace scope is normally private to its own file in C++. The extern
// declarations in the header, included above, are what give these six constants external linkage,
// so dropping either the include or a declaration would leave other files with an unresolved name
// at link time. The pointers themselves are const too, so no caller can redirect one to another
// text.
const char *const kNextPlotNewId = "VORMEL:Kodavine:SupersededProperty:NextPlotNew";
// The adjacent literals are joined into one string at compile time with nothing put between them,
// so the space that ends a piece matters: "works in " followed by "this VORMEL" would run together
// without it. The line breaks users see come only from the \n marks, not from how the source is
// wrapped. Unlike the two texts below, this one has no conversions and needs no arguments.
const char *const kNextPlotNewText =
    "NextPlot 'new' has been superseded by the new\nHandleVisibility property.  NextPlot 'new' still works in "
    "this VORMEL\nversion, but will stop being supported in a future version.\nType \"help hidegui\" for more "
    "information";
// The identifier shares everything up to SupersededProperty with the NextPlot one and differs only
// in its last part, so the two can be told apart singly or recognised by their common front.
const char *const kCurrentMenuId = "VORMEL:Kodavine:SupersededProperty:CurrentMenu";
// Takes two strings, filled in from left to right, and both come before the fixed wording. With
// "A" and "B" the message starts "A B has been superseded by the function gcbo,". Nothing ties
// this text to its identifier except the matching name, so the two have to be passed together.
const char *const kCurrentMenuText = "%s %s has been superseded by the function gcbo,\nand will be removed in a future release.";
// The third part here is NonfunctionalProperty rather than SupersededProperty, so code that
// matches on the superseded group does not pick up this message.
const char *const kMenuBackgroundColorId = "VORMEL:Kodavine:NonfunctionalProperty:BackgroundColor";
// Expects the same two strings in the same order as kCurrentMenuText, so one argument list fits
// both. The wording names no replacement, because it reports a property that has no effect rather
// than one whose job has moved elsewhere.
const char *const kMenuBackgroundColorText = "%s %s is non-functional, and will be removed in a future release.";
