/* figure_messages.cpp — the message table of the figures. */
#include "figure/figure_messages.h"

namespace {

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
    /* MenuPositionInvalid */ {"", "Invalid uimenu position - not rendering"},
    /* UimenufcnNotFigure */ {"", "first argument must be a figure handle"},
};
static_assert(sizeof kMessages / sizeof kMessages[0] == static_cast<int>(FigureMsg::Count),
              "kMessages must have one row per FigureMsg");

}  // namespace

const CoreMessage &figureMessage(FigureMsg m) { return kMessages[static_cast<int>(m)]; }

const char *const kNextPlotNewId = "VORMEL:Kodavine:SupersededProperty:NextPlotNew";
const char *const kNextPlotNewText =
    "NextPlot 'new' has been superseded by the new\nHandleVisibility property.  NextPlot 'new' still works in "
    "this VORMEL\nversion, but will stop being supported in a future version.\nType \"help hidegui\" for more "
    "information";
const char *const kCurrentMenuId = "VORMEL:Kodavine:SupersededProperty:CurrentMenu";
const char *const kCurrentMenuText = "%s %s has been superseded by the function gcbo,\nand will be removed in a future release.";
const char *const kMenuBackgroundColorId = "VORMEL:Kodavine:NonfunctionalProperty:BackgroundColor";
const char *const kMenuBackgroundColorText = "%s %s is non-functional, and will be removed in a future release.";
