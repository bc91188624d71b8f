/* plotobj_services.h — what the rest of the library asks of the plot-object
 * classes (text, line, patch, surface, rectangle, light, image). */
#pragma once

#include "core/gobject.h"

struct NReals;
struct EnumColor;

HObject *new_text_object();
HObject *new_line_object();
HObject *new_patch_object();
HObject *new_surface_object();
HObject *new_rectangle_object();
HObject *new_light_object();
HObject *new_image_object();

void register_text_class();
void register_line_class();
void register_patch_class();
void register_surface_class();
void register_rectangle_class();
void register_light_class();
void register_image_class();

GObject *defaultParentAxes(GObject *arg);

/* ------------------------------------------------------------- texts */

#include "core/value_records.h"

/* The text command. */
void kdText(int nlhs, struct vxArray *plhs[], int nrhs, const struct vxArray *prhs[]);

/* Accessors of a text object (the labels and the title of axes are
 * texts too). */
FontPtr get_text_font(GObject *text);
void set_text_font(GObject *text, FontPtr font);
const NStrings *get_text_String(GObject *text);
void set_text_String(GObject *text, const NStrings *list);
void set_text_StringFromString(GObject *text, const char *string); /* null: no string */
ColorPtr get_text_Color(GObject *text);
void set_text_Color(GObject *text, ColorPtr colour);
double get_text_Rotation(GObject *text);
void set_text_Rotation(GObject *text, double degrees);
int get_text_HorizontalAlignment(GObject *text);
void set_text_HorizontalAlignment(GObject *text, int value);
int get_text_VerticalAlignment(GObject *text);
void set_text_VerticalAlignment(GObject *text, int value);
int get_text_Units(GObject *text);
void set_text_Units(GObject *text, int units);
RealPoint3 get_text_Position(GObject *text);
void set_text_Position(GObject *text, const RealPoint3 *p);
int get_text_Interpreter(GObject *text);
uint8_t get_text_LatexState(GObject *text);
void set_text_LatexState(GObject *text, uint8_t state);
int get_text_Editing(GObject *text);
void set_text_Editing(GObject *text, int on);
void text_set_font_reference(GObject *text);
/* The in-place editor's two callbacks. */
struct WSTextEditInfo;
void TextEditInfoFcn(GObject *text, WSTextEditInfo *info);
void TextEditFinishFcn(GObject *text, const char *edited);

/* Texts in pixels: the anchor (window pixels and depth), the pixel extent
 * with the frame, the bounds of a plain string as the editor shows it, and
 * the TeX-style layout calls. */
void text_to_pixel(GObject *text, double out[3]);
void text_ComputeExtent(GObject *text, Rect *out);
void text_ComputeBounds(GObject *text, const char *string, Rect *out);
void LatexGetTextExtent(GObject *text, Rect *out);
void LatexGetTextRotatedBoundingRectangle(GObject *text, double xs[4], double ys[4], int margin);
int PrepareLatexStringForDrawing(GObject *text, const double anchor[3], StringPackage **out);

/* ---------------------------------------------------------------- lines */

/* Fields of a line's record, read in place. */
NReals *get_line_XData(GObject *line);
NReals *get_line_YData(GObject *line);
NReals *get_line_ZData(GObject *line);
ColorPtr get_line_Color(GObject *line);
EnumColor *get_line_MarkerEdgeColor(GObject *line);
EnumColor *get_line_MarkerFaceColor(GObject *line);
int get_line_PixelMargin(GObject *line);
double get_line_LineWidth(GObject *line);
double get_line_MarkerSize(GObject *line);
/* Codes, through the property records. */
int get_line_LineStyle(GObject *line);
int get_line_Marker(GObject *line);
/* Sets through the property records, as a user's set: Mode handling,
 * object-model events and the line's listeners run. */
void set_line_XData(GObject *line, const NReals *data);
void set_line_YData(GObject *line, const NReals *data);
void set_line_ZData(GObject *line, const NReals *data);
void set_line_Color(GObject *line, ColorPtr colour);
void set_line_LineStyle(GObject *line, int style);
void set_line_Marker(GObject *line, int marker);
