/* figure_record.h — the figure's private record, its display record, the
 * axes' display record and the data attached to the figure's window: the
 * records that the files of the figure class, its window layer and its
 * drawing share.
 *
 * Divisions: the figure's private record; display records; the window's
 * class data; accessors.
 */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/units.h"
#include "core/value_records.h"
#include "figure/window_layer.h"
#include "wm.h"

struct vxArray;
struct RenderEngineInstance;
class KDListener;
class KDChildListener;

/* =================================================== the private record */

/* RendererType: the figure's Renderer values. */
enum RendererType : int32_t { kRendererPainters = 0, kRendererZbuffer = 1, kRendererOpenGL = 2 };

/* Paper orientations and the custom paper type. */
enum PaperOrientation : int32_t { kPaperPortrait = 0, kPaperLandscape = 1, kPaperRotated = 2 };
constexpr int32_t kPaperTypeCustom = 26;

/* Zero-filled when made; owned by the figure and freed by its Destroy
 * method.  Fields named after a property hold that property's value.
 * Colour tables (Colormap, Dithermap, FixedColors) hold M-by-3 values
 * column by column. */
struct FigureData {
    ColorPtr Color;            /* null: none */
    uint16_t CurrentCharacter; /* a multibyte character is lead * 256 + trail */
    int32_t CurrentKey;        /* index of the key-name enumeration; -1 none */
    int32_t CurrentModifier;   /* bit 0 control, 1 shift, 2 alt, 3 caps, 4 num, 5 scroll lock */
    double CurrentMenu;
    double CurrentObject;
    double CurrentAxes;
    double ButtonDownObject; /* the object hit by the last button press */
    MCallback CloseRequestFcn, KeyPressFcn, ResizeFcn, WindowButtonDownFcn, WindowButtonUpFcn,
        WindowButtonMotionFcn, HelpFcn;
    char *HelpTopicMap, *Name, *FileName;
    NReals *FixedColors;
    NReals *Colormap, *Dithermap;
    int32_t DithermapMode; /* 1 auto, 0 manual */
    int32_t MinColormap;
    uint8_t ShareColors;
    NReals *Alphamap;
    uint8_t DoubleBuffer;
    int32_t SelectionType; /* 1 normal, 2 open, 3 extend, 4 alt */
    int32_t Pointer;
    vxArray *PointerShapeCData, *PointerShapeHotSpot;
    int32_t MenuBar, ToolBar, NextPlot;
    int32_t InvertHardcopy;
    int32_t Resize;
    int32_t BackingStore, NumberTitle;
    int32_t Renderer;     /* RendererType */
    int32_t RendererMode; /* 1 auto, 0 manual */
    uint8_t IntegerHandle;
    int32_t WindowStyle; /* 0 normal, 1 modal */
    vormelRect Position;
    vormelRect OuterPosition;
    int32_t ActivePositionProperty; /* 0 position, 1 outerposition */
    vormelRect CurrentPoint;        /* x and y used */
    /* paper */
    int32_t PaperPositionMode; /* 1 auto, 0 manual */
    vormelRect PaperPosition;
    vormelRect PaperSize; /* x, y 0; width and height the page; units PaperUnits */
    int32_t PaperType;
    int32_t PaperOrientation;
    vxArray *PrintTemplate;
    double CustomPaperWidth, CustomPaperHeight; /* inches, portrait */
    vxArray *WaitStatus;
    Rect LastWindowRect, LastOuterRect; /* seen by the last resize event */
    uint8_t PendingLeadByte;            /* first byte of a multibyte character */
    uint8_t WindowPlaced;               /* Position has reached the window */
};

/* ===================================================== display records */

/* Handles of the objects made from a built-in figure file. */
struct BuiltinObjects {
    int count;
    double *handles;
};

/* Kept by the display manager under the figure's handle while the figure
 * has a display. */
struct DisplayRecord {
    WindowPtr Window;
    ColorPtr Black, White;
    ColorPtr FigureColor; /* the figure's Color, allocated; null for none */
    ColorPtr CrosshairColor;
    ColorPtr CrosshairXorColor;
    uint8_t CustomCursorMade;
    uint8_t SavedExposePending;
    uint8_t RebuildingChildren;
    uint8_t MenuRebuildPending;
    uint8_t PaletteChangePending;
    BuiltinObjects *BuiltinToolBar;
    BuiltinObjects *BuiltinMenuBar;
    double PendingEditObject; /* -1 none */
    Rect LastRenderedRect;
    Point LastPointerPos; /* (-1, -1): no crosshair drawn */
    LayerRecordListeners listeners;
};

/* An axes' display: its two child listeners, and the listener that lets
 * the display go with an axes deleted outright (its figure's child-removed
 * listener never hears of a destroyed child). */
struct AxesDisplayRecord {
    LayerRecordListeners listeners;
};

/* ================================================ the window's class data */

struct FigureWinClsData {
    GObject *Figure; /* cleared when the figure goes */
    ColortablePtr Colortable;
    WMRegion *ClipRegion;
    RenderEngineInstance *EngineInstance;
    int32_t EngineState; /* -1 never set up, 0 switching, 1 ready */
    int32_t TrueColorCount;
    int32_t LightCount;
    uint8_t TrueColorMovie;
    uint8_t InCloseRequestFcn;
    uint8_t InResizeFcn;
    uint8_t InPositionUpdate;
    WMEvent *LastButtonDownEvent;
    WMEvent *EditEvent2, *EditEvent1;
};

/* ============================================================ accessors */

/* The figure's private record; null for anything but a figure. */
FigureData *figure_data(const GObject *figure);
/* The figure's display record; null without a display. */
DisplayRecord *figure_display(const GObject *figure);
/* The class data of a figure window; null for another window. */
FigureWinClsData *figwin_ClsData(WindowPtr w);
