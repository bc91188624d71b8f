/* text_record.h — the text's private record and what the files of the
 * text class (object and command, property table, drawing) share. */
#pragma once

#include <cstdint>

#include "core/gobject.h"
#include "core/gobject_access.h"
#include "core/units.h"
#include "core/value_records.h"
#include "wm.h"

enum TextHAlign : int32_t { kTextLeft = 0, kTextCenter = 1, kTextRight = 2 };
enum TextVAlign : int32_t { kTextTop = 0, kTextCap = 1, kTextMiddle = 2, kTextBaseline = 3, kTextBottom = 4 };
enum TextInterpreter : int32_t { kTextTex = 0, kTextNone = 1 };
/* The text's Units add data to the common unit codes. */
constexpr int32_t kTextUnitsData = 6;

struct TextData {
    ColorPtr color;           /* Color */
    ColorPtr background;      /* BackgroundColor; null: not painted */
    ColorPtr edge;            /* EdgeColor; null: no frame */
    int32_t lineStyle;        /* 0 "-", 1 "--", 2 ":", 3 "-.", 4 "none" */
    double lineWidth;         /* points */
    double margin;            /* points */
    int32_t horizontal;       /* TextHAlign */
    int32_t vertical;         /* TextVAlign */
    double rotation;          /* degrees, in [0, 360) */
    FontPtr font;             /* FontName, FontSize, FontUnits, FontWeight, FontAngle */
    FontPtr spareFont;        /* made and destroyed with the text */
    NStrings *string;         /* String; null for none */
    vormelRect position;      /* x, y, z in the first three doubles; Units */
    int32_t interpreter;      /* TextInterpreter */
    int32_t editing;          /* 1 while edited in place */
    uint8_t editPending;      /* editing asked for before the text had a window */
    uint8_t latexState;       /* the TeX-style layout's byte for this text */
};

inline TextData *text_data(GObject *text) { return static_cast<TextData *>(ggo_private(text)); }

/* The text's figure window, or null. */
WindowPtr text_window(GObject *text);
/* The parent axes' plot box, or null without a parent axes. */
const Rect *text_plotbox(GObject *text);
/* Whether the text shows anything: EraseMode not normal, or a string and
 * Visible. */
bool text_IsDrawn(GObject *text);
/* The redraw pair around a change of appearance. */
void text_Undraw(GObject *text);
void text_Redraw(GObject *text);
/* No string at all, or one empty string. */
bool text_StringIsEmpty(const TextData *d);
/* The class's method table, made once. */
void text_FillMethods(ClassMethods *m);
/* The editor's callbacks (the window system calls them). */
void text_RegisterEditCallbacks();

/* The setters behind the property records (text.cpp); the ones other
 * subsystems call are in plotobj_services.h. */
void set_text_BackgroundColor(GObject *text, ColorPtr colour);
void set_text_EdgeColor(GObject *text, ColorPtr colour);
void set_text_LineStyle(GObject *text, int style);
void set_text_LineWidth(GObject *text, double width);
void set_text_Margin(GObject *text, double margin);
void set_text_FontName(GObject *text, const char *name);
void set_text_FontSize(GObject *text, double size);
void set_text_FontWeight(GObject *text, int weight);
void set_text_FontAngle(GObject *text, int angle);
void set_text_FontUnits(GObject *text, int units);
double get_text_FontSize(GObject *text);
void set_text_Interpreter(GObject *text, int value);
/* Extent in the text's Units. */
RealRect get_text_Extent(GObject *text);
/* A position record's anchor in window pixels and depth. */
void text_position_to_pixel(vormelRect *position, GObject *text, double out[3]);
