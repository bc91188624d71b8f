/* redraw.h — invalidation before a change and dirty marking after it, the
 * colours behind an object, and whether it may be drawn at once.
 *
 * A change that alters appearance calls GO_InvalObject before it (the
 * object's area joins its figure's update region) and GO_SetDirty after it
 * (the object needs redrawing; the window is made expose-pending).  What
 * this needs of the figure, axes and plot classes comes through one table
 * of services that those classes fill when they exist; until then an
 * object has no window to expose and nothing is drawn.
 */
#pragma once

#include "core/gobject.h"

/* ------------------------------------------------------ the redraw passes */

/* Adds the object's area to its figure's update region (before a change). */
void GO_InvalObject(GObject *o);
/* Marks the object for redraw (after a change); flag 1 marks the subtree. */
void GO_SetDirty(GObject *o, int flag);
/* Clears the invalidated byte of the object and of all its descendants. */
void goValidateDescendents(GObject *o);
/* True when the object can be drawn at once: a figure with a window (made
 * current), neither its axes nor its figure being deleted, no expose
 * pending, and the class agreeing to render. */
bool goCanDrawNow(GObject *o);
/* True when the object has no ancestor axes or that axes shows its
 * contents. */
bool goContentsVisible(GObject *o);

/* ---------------------------------------------------------------- colours */

/* The colour behind the object, or null when there is none (not a copy). */
ColorPtr goGetBackgroundColor(GObject *o);
/* The figure's white or black, whichever stands out against the
 * background (luminance 0.3 R + 0.6 G + 0.1 B above 0.5 gives black). */
ColorPtr goGetContrastColor(GObject *o);

/* ----------------------------------------------- services of the classes */

/* What invalidation, dirty marking and the colours ask of the figure, axes
 * and plot classes and of the figure's window.  Every entry may be null;
 * a null entry answers as the comment says. */
struct RedrawServices {
    bool (*exposePending)(WindowPtr w);                         /* false */
    void (*causeExpose)(WindowPtr w);                           /* nothing */
    void (*skipResize)(WindowPtr w, int on);                    /* nothing */
    void (*addClipRect)(GObject *figure, const Rect *r);        /* nothing */
    void (*renderAnimated)(GObject *o);                         /* nothing */
    ColorPtr (*figureColor)(GObject *figure);                   /* null */
    ColorPtr (*axesColor)(GObject *axes);                       /* null ('none') */
    const Rect *(*axesPixelPosition)(GObject *axes);            /* null */
    bool (*axesContentsVisible)(GObject *axes);                 /* true */
    int (*axesLightCount)(GObject *axes);                       /* 0 */
    /* A line, patch or surface whose Marker is not 'none' or whose
     * LineWidth exceeds 1: its pixel margin; otherwise 0. */
    int (*pixelMargin)(GObject *o);                             /* 0 */
    /* A text: whether its String holds at least one line. */
    bool (*textHasString)(GObject *o);                          /* true */
    ColorPtr white;                                              /* null */
    ColorPtr black;                                              /* null */
};

/* Installs the services (copied); returns the previous ones. */
RedrawServices goSetRedrawServices(const RedrawServices &services);
const RedrawServices &goRedrawServices();
