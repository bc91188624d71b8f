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
