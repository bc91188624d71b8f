#!/usr/bin/env python3
"""Writes the seed corpora of the harnesses whose inputs are byte
encodings: fuzz_converters and fuzz_commands (real calls, spelt in the
bytes that kdfuzz::Input reads, fuzz_support.h) and fuzz_vfl (variable
files in the format of host/vfl.h).  Run it again when the encoding
changes; the other corpora are plain text kept as they are.

    tests/fuzz/make_seeds.py
"""
import ast
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def words():
    text = open(os.path.join(HERE, "fuzz_support.h")).read()
    body = re.search(r"kWords = \{(.*?)\};", text, re.S).group(1)
    return [ast.literal_eval(w) for w in re.findall(r'"(?:[^"\\]|\\.)*"', body)]


WORDS = words()
CLASSES = ["double", "double", "char", "char", "logical", "single", "int8", "uint8", "int16", "uint16",
           "int32", "uint32", "int64", "uint64", "cell", "struct", "function"]


def number(x):
    """A double: an int8 when it is one, else its raw bits."""
    if float(x).is_integer() and -128 <= x <= 127 and not (x == 0 and str(x).startswith("-")):
        return bytes([128, int(x) & 0xFF])
    return bytes([224]) + struct.pack(">d", x)


def word(w):
    return bytes([1, WORDS.index(w), 7])  # not free text; the word; unchanged


def text_array(w):
    """A char array made by vxCreateString from one of the words."""
    return bytes([2, 1, 1, 1, 0]) + word(w)  # char, two dims 1x1 (ignored), string


def matrix(values, rows=1, cls="double"):
    cols = len(values) // rows if rows else 0
    out = bytes([CLASSES.index(cls), 1, rows, cols])
    if cls != "logical":
        out += bytes([1])  # char: a matrix, not a word; numeric: real
    for v in values:
        out += bytes([v]) if cls == "char" else number(v)
    return out


def empty():
    return bytes([0, 1, 0, 0, 1])  # 0x0 double, real


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --------------------------------------------------------- fuzz_converters
# A case is: what (bit 7: a record, bit 6: on the object; else the index of
# a conversion), a byte that makes an allocation fail when 240 or more, then
# a value unless the next byte % 16 is 0.
conv = os.path.join(HERE, "corpus", "fuzz_converters")
RECORDS = 33  # kRecordCount of fuzz_converters.cpp


def on_object(index):
    """The byte that picks the harness's record index, set on the object."""
    return 0xC0 + (index - 0xC0) % RECORDS


def as_default(index):
    """The byte that picks a real class's record, as a default."""
    return 0x80 + (index - 0x80) % RECORDS
cases = {
    "int_scalar": bytes([0, 0, 1]) + matrix([7]),
    "real_nan": bytes([1, 0, 1]) + matrix([float("nan")]),
    "realpoint": bytes([3, 0, 1]) + matrix([1, 2]),
    "limits": bytes([5, 0, 1]) + matrix([0, 1]),
    "rect": bytes([7, 0, 1]) + matrix([1, 2, 3, 4]),
    "nreals_inf": bytes([8, 0, 1]) + matrix([1, float("inf"), -0.0]),
    "nstrings_rows": bytes([12, 0, 1]) + matrix([ord(c) for c in "abcd"], rows=2, cls="char") + bytes([0, 1, 1]),
    "colorptr": bytes([13, 0, 1]) + text_array("red"),
    "rgb": bytes([14, 0, 1]) + matrix([1, 0.5, 0]),
    "colorword": bytes([24, 0, 1]) + text_array("r--o") + bytes([1, 1, 1]),
    "record_color": bytes([on_object(31), 0, 1]) + text_array("blue"),
    "record_position": bytes([on_object(24), 0, 1]) + matrix([0, 0, 1, 1]),
    "record_ticks": bytes([on_object(23), 0, 1]) + matrix([1, 2, 2]),
    "record_style": bytes([on_object(1), 0, 1]) + text_array("o"),
    "record_labels": bytes([on_object(13), 0, 1]) + bytes([14, 1, 1, 2, 1]) + text_array("on") + bytes([1]) + matrix([3]),
    "default_real": bytes([as_default(7), 0, 1]) + matrix([2]) + bytes([3, 1]),
    "empty": bytes([on_object(17), 0, 1]) + empty(),
    "labels_out_of_memory": bytes([on_object(13), 242, 1]) + bytes([14, 1, 1, 2, 1]) + text_array("on") + bytes([1]) + matrix([3]),
    "duplicate_out_of_memory": bytes([20, 245, 1]) + bytes([14, 1, 1, 2, 1]) + matrix([1, 2]) + bytes([1]) + text_array("red"),
    "many": b"".join([bytes([k, 0, 1]) + matrix([k, -k, 0.5]) for k in range(0, 28)]),
}
for name, data in cases.items():
    write(conv, name, data)

# ----------------------------------------------------------- fuzz_commands
# A call is: the command (set get reset delete ishandle), nlhs, nrhs, then
# the arguments.  Handles are picked by their place in the tree: 0 root,
# 1 figure, 2 axes, 3 line, ... (fuzz_support.h, makeTree).
cmd = os.path.join(HERE, "corpus", "fuzz_commands")
SET, GET, RESET, DELETE, ISHANDLE, FINDOBJ, COPYOBJ, SETAPPDATA, RMAPPDATA, WAITFOR, CREATE, H2S, S2H, CONTOURC, AXES = range(15)
LINE, PLOT, PLOT3, LOGLOG, SEMILOGX, SEMILOGY = range(15, 21)
FIGURE = 21
TEXT = 22
SURFACE, IMAGE, LIGHT, RECTANGLE, PATCH, FILL, FILL3 = range(23, 30)
DRAGRECT, HITTEST, RBBOX, BUTTONMOTION, WAITFORBUTTONPRESS, SELECTMOVERESIZE = range(30, 36)
UICONTROL = 36
UIGETFILE, UIPUTFILE, UIGETDIR, UISETCOLOR, UISETFONT, TRMGINPUT, MOVIE = range(37, 44)
UITOOLBAR, UIPUSHTOOL, UITOGGLETOOL = range(44, 47)
UIMENU, UIMENUFCN, UICONTEXTMENU = range(47, 50)
CLASSES_OF_CREATE = ["", "root", "figure", "axes", "line", "text", "patch", "surface", "image", "light",
                     "rectangle", "uicontrol", "uimenu", "uicontextmenu", "uitoolbar", "uipushtool",
                     "uitoggletool", "fig", "li"]


def call(command, nlhs, *args):
    return bytes([command, nlhs, len(args)]) + b"".join(args)


def failing(command, nlhs, allocation, *args):
    """A call whose allocation-th allocation fails."""
    return bytes([command, 240 + nlhs, allocation - 1, len(args)]) + b"".join(args)


def loop_call(command, nlhs, release, *args):
    """An interaction command whose loop ends at the release point (an
    [x y] in the figure's pixels), or with Ctrl-C when there is none."""
    answer = bytes([1]) + matrix(release) if release else bytes([0])
    return bytes([command, nlhs, len(args)]) + answer + b"".join(args)


def create(cls, *args):
    """kdfuzz_object: the class name comes before the arguments."""
    return bytes([CREATE, 1, len(args), CLASSES_OF_CREATE.index(cls)]) + b"".join(args)


def handle(k):
    return bytes([0, 2, k])  # a scalar: the k-th handle of the tree


def name(k, how=9):
    return bytes([3, k, how])  # the k-th property name, unchanged


def value(data):
    return bytes([9]) + data


def free_text(t):
    """A char array made by vxCreateString from text of the input's own."""
    return bytes([2, 1, 1, 1, 0, 0, len(t)]) + t.encode()


def cell_of(rows, cols, *elements):
    """A cell array (kdfuzz::array), every element given."""
    return bytes([CLASSES.index("cell"), 1, rows, cols]) + b"".join(bytes([1]) + e for e in elements)


def struct_of(fields, *values):
    """A 1x1 structure (kdfuzz::array) with free-text field names."""
    out = bytes([CLASSES.index("struct"), 1, 1, 1, len(fields)])
    out += b"".join(bytes([0, len(f)]) + f.encode() for f in fields)
    return out + b"".join(bytes([1]) + v for v in values)


def raw_number(x):
    return bytes([224]) + struct.pack(">d", x)


def movie_frame():
    """A MovieFrame: 2x2 uint8 cdata indexing a 2-row colormap."""
    return struct_of(["cdata", "colormap"], matrix([0, 1, 1, 0], rows=2, cls="uint8"),
                     matrix([0, 1, 0, 1, 0, 0], rows=2))


def old_movie_column():
    """A packed column of a 1x1 frame: 389 rows, W = H = 1, B = 1, E = 0."""
    values = [number(1), number(1), number(0), raw_number(struct.unpack("<d", struct.pack("<ii", 0, 1))[0])]
    values += [number(0)] * (389 - 4)
    # 389 rows: a long dimension is 300 plus a 32-bit count (kdfuzz::array)
    return bytes([CLASSES.index("double"), 1, 250, 0, 0, 0, 89, 1, 1]) + b"".join(values)


def pick(k):
    return bytes([0]) if k == 0 else bytes([2, k])  # the root, or the k-th handle of the tree


def restore(tree, parent, *args, change=b"\0"):
    """struct2handle: the saved tree of one handle, changed or not (change:
    the choices of the walk that replaces a value), a parent, then args."""
    return bytes([S2H, 1, len(args), 1]) + pick(tree) + change + pick(parent) + b"".join(args)


seeds = {
    "set_get": call(SET, 0, handle(3), name(0), value(text_array("on"))) + call(GET, 1, handle(3), name(0)),
    "get_all": call(GET, 1, handle(2)),
    "set_listing": call(SET, 1, handle(4)),
    "set_values": call(SET, 0, handle(5), name(3), value(matrix([1, 2, 3]))) + call(GET, 1, handle(5), name(3)),
    "reset": call(SET, 0, handle(3), name(2), value(text_array("off"))) + call(RESET, 0, handle(3)),
    "delete_then_use": call(DELETE, 0, handle(2)) + call(GET, 1, handle(3), name(1)) + call(ISHANDLE, 1, handle(3)),
    "ishandle_many": call(ISHANDLE, 1, bytes([2, 5, 1, 2, 3, 4, 5])),
    "default_name": call(SET, 0, bytes([0, 0]), bytes([3, 4, 2, 0, 4])) + call(GET, 1, bytes([0, 0]), bytes([3, 4, 2, 0, 4])),
    "struct_args": call(SET, 0, handle(6), bytes([6, 1, 0]) + name(0) + name(1)),
    "cells": call(SET, 0, handle(7), bytes([5, 2, 1]) + name(0) + name(1) + bytes([5, 2, 1, 1, 1]) + matrix([1]) + matrix([2])),
    "create_line": create("line", value(text_array("Parent")), handle(2), value(text_array("Tag")), value(text_array("on"))),
    "create_default_parent": create("uimenu") + call(GET, 1, handle(1), value(text_array("Children"))),
    "findobj": call(FINDOBJ, 1, handle(1), value(text_array("-depth")), value(matrix([1]))),
    "copyobj": call(COPYOBJ, 1, handle(3), handle(2)),
    "appdata": call(SETAPPDATA, 0, handle(4), value(text_array("x")), value(matrix([1, 2]))) + call(RMAPPDATA, 0, handle(4), value(text_array("x"))),
    "waitfor": call(WAITFOR, 0, handle(3), value(text_array("Tag"))),
    "set_out_of_memory": failing(SET, 0, 3, handle(3), value(text_array("Tag")), value(text_array("on")))
    + call(GET, 1, handle(3), value(text_array("Tag"))),
    "copyobj_out_of_memory": failing(COPYOBJ, 1, 20, handle(2), handle(1)),
    "handle2struct": call(H2S, 1, handle(1)) + call(H2S, 1, handle(0), value(free_text("ALL"))),
    "struct2handle_copy": restore(1, 0) + call(GET, 1, handle(0), value(text_array("Children"))),
    "struct2handle_options": restore(2, 1, value(free_text("convert")), value(free_text("all"))),
    "struct2handle_root": restore(0, 0),
    # the first element's children replaced by a number
    "struct2handle_changed": restore(1, 0, change=bytes([1, 0, 3, 1]) + matrix([1])),
    "contourc_levels": call(CONTOURC, 1, value(matrix([0, 0, 0, 0, 1, 0, 0, 0, 0], rows=3)), value(matrix([0.5, 0.5]))),
    "contourc_default": call(CONTOURC, 1, value(matrix([1, 3, 2, 4], rows=2)), value(free_text("any"))),
    "contourc_count": call(CONTOURC, 1, value(matrix([1, 3, 2, 4], rows=2)), value(matrix([2.5]))),
    "contourc_xy": call(CONTOURC, 1, value(matrix([1, 2, 3])), value(matrix([10, 20])),
                        value(matrix([1, 4, 2, 5, 3, 6], rows=2)), value(matrix([3]))),
    "contourc_nan": call(CONTOURC, 1, value(matrix([1, 1, float("nan"), 0, 1, 1, 0, 0, 0], rows=3)),
                         value(matrix([0.5, 0.5]))),
    "axes_create": call(AXES, 1, value(text_array("Parent")), handle(1), value(text_array("Tag")), value(text_array("on"))),
    "axes_current": call(AXES, 0, handle(2)),
    "axes_not_axes": call(AXES, 0, handle(3)),
    "axes_view": call(SET, 0, handle(2), value(free_text("View")), value(matrix([-37.5, 30])))
    + call(GET, 1, handle(2), value(free_text("CurrentPoint"))),
    "plot_matrix": call(PLOT, 1, matrix([1, 2, 3, 4, 5, 6], rows=3)),
    "plot_linestyle_pairs": call(PLOT, 1, matrix([1, 2, 3]), matrix([3, 1, 2]), value(text_array("r--o")),
                            value(text_array("LineWidth")), matrix([2])),
    "plot_groups": call(PLOT, 1, matrix([1, 2]), matrix([2, 1]), value(text_array("gs")), matrix([1, 2, 3]),
                        matrix([5])),
    "plot_parent": call(PLOT, 1, matrix([1, 2]), value(text_array("Parent")), handle(2)),
    "line_forms": call(LINE, 1) + call(LINE, 1, matrix([1, 2]), matrix([3, 4]), matrix([5, 6]))
    + call(LINE, 1, matrix([1, 2]), matrix([3, 4]), value(text_array("Parent")), handle(1)),
    "line_set_data": call(LINE, 1, matrix([1, 2, 3]), matrix([1, 2, 3]))
    + call(SET, 0, handle(3), value(text_array("XData")), matrix([1, 2])),
    "plot3_loglog": call(PLOT3, 1, matrix([1, 2]), matrix([3, 4]), matrix([5, 6])) + call(LOGLOG, 1, matrix([1, 10]))
    + call(SEMILOGX, 0, matrix([1, 2])) + call(SEMILOGY, 0, matrix([1, 2]), matrix([1, 2]), value(text_array("k-."))),
    "plot_createfcn_deletes": call(PLOT, 1, matrix([1, 2, 3, 4], rows=2), value(text_array("CreateFcn")),
                                   value(text_array("delete(get(0, 'Children'))"))),
    "plot_out_of_memory": failing(PLOT, 1, 30, matrix([1, 2, 3, 4], rows=2), value(text_array("b:"))),
    "figure_new": call(FIGURE, 1) + call(FIGURE, 1, value(text_array("Tag")), value(text_array("on"))),
    "figure_select": call(FIGURE, 0, handle(1)) + call(FIGURE, 1, value(matrix([7]))),
    "figure_refused": call(FIGURE, 1, value(matrix([-3]))) + call(FIGURE, 1, value(matrix([2.5])))
    + call(FIGURE, 1, handle(1), value(text_array("Tag")), value(text_array("on"))),
    "figure_out_of_memory": failing(FIGURE, 1, 30),
    "text_forms": call(TEXT, 1, matrix([1]), matrix([2]), value(free_text("a|b")), value(text_array("Parent")), handle(2))
    + call(TEXT, 1, matrix([1, 2]), matrix([3, 4]), value(free_text("a|b")), value(text_array("Parent")), handle(2))
    + call(TEXT, 1, matrix([1]), matrix([2]), matrix([3]), value(free_text("x^2 \\alpha")), value(free_text("sc")),
           value(text_array("Parent")), handle(2)),
    "text_pairs": call(TEXT, 1, value(text_array("Parent")), handle(2), value(free_text("String")),
                       value(free_text("t")), value(free_text("Rotation")), matrix([-90])),
    "text_set": call(TEXT, 1, matrix([0.5]), matrix([0.5]), value(free_text("s")), value(text_array("Parent")), handle(2))
    + call(SET, 0, handle(3), value(free_text("Units")), value(free_text("pixels")))
    + call(SET, 0, handle(3), value(free_text("Editing")), value(text_array("on"))),
    "text_errors": call(TEXT, 1, matrix([1, 2, 3]), matrix([1, 2, 3]), value(matrix([97, 98], rows=2, cls="char")))
    + call(TEXT, 1, matrix([1, 2]), matrix([1]), value(free_text("z"))),
    "text_out_of_memory": failing(TEXT, 1, 25, matrix([1, 2]), matrix([3, 4]), value(free_text("a|b")),
                                  value(text_array("Parent")), handle(2)),
    "surface_z": call(SURFACE, 1, value(matrix([1, 2, 3, 4, 5, 6], rows=2)), value(text_array("Parent")), handle(2)),
    "surface_xyzc": call(SURFACE, 1, value(matrix([1, 2, 3])), value(matrix([1, 2], rows=2)),
                         value(matrix([1, 2, 3, 4, 5, 6], rows=2)), value(matrix([6, 5, 4, 3, 2, 1], rows=2)),
                         value(text_array("Parent")), handle(2)),
    "surface_then_set": call(SURFACE, 1, value(text_array("Parent")), handle(2))
    + call(SET, 0, handle(9), value(free_text("CData")), value(matrix([1, 2, 3]))),
    "image_c": call(IMAGE, 1, value(matrix([1, 2, 3, 4], rows=2)), value(text_array("Parent")), handle(2)),
    "image_xyc": call(IMAGE, 1, value(matrix([4, 1])), value(matrix([1, 2])), value(matrix([1, 2, 3, 4], rows=2)),
                      value(text_array("Parent")), handle(2)),
    "light": call(LIGHT, 1, value(free_text("Position")), value(matrix([0, 0, 1])), value(text_array("Parent")), handle(2)),
    "patch_xyc": call(PATCH, 1, value(matrix([0, 1, 1, 0, 0, 1], rows=3)), value(matrix([0, 0, 1, 1, 0, 0], rows=3)),
                      value(matrix([1, 2])), value(text_array("Parent")), handle(2)),
    "fill_linestyle": call(FILL, 1, value(matrix([0, 1, 1])), value(matrix([0, 0, 1])), value(text_array("r--o"))),
    "fill3_interp": call(FILL3, 1, value(matrix([0, 1, 1], rows=3)), value(matrix([0, 0, 1], rows=3)),
                         value(matrix([2, 2, 2], rows=3)), value(matrix([1, 2, 3], rows=3))),
    "rectangle": call(RECTANGLE, 1, value(free_text("Curvature")), value(matrix([0.5, 1])),
                      value(text_array("Parent")), handle(2)),
    "dragrect": loop_call(DRAGRECT, 1, [30, 20], value(matrix([10, 10, 20, 20])))
    + loop_call(DRAGRECT, 2, [-50, 400], value(matrix([1, 2, 3])))
    + loop_call(DRAGRECT, 1, [40, 40], value(matrix([1, 2, 3, 4, 5, 6, 7, 8], rows=2)), value(matrix([5])))
    + loop_call(DRAGRECT, 1, None, value(matrix([10, 10, 20, 20]))),
    "hittest": call(HITTEST, 1) + call(HITTEST, 1, handle(1)) + call(HITTEST, 1, handle(1), value(matrix([10, 20])))
    + call(HITTEST, 1, handle(2)) + call(HITTEST, 1, handle(1), value(matrix([1, 2, 3]))),
    "rbbox": loop_call(RBBOX, 1, [30, 40]) + loop_call(RBBOX, 1, [5, 5], value(matrix([1, 2, 3, 4])))
    + loop_call(RBBOX, 1, [60, 10], value(matrix([1, 2, 3, 4])), value(matrix([1, 2])), value(matrix([2])), handle(1))
    + loop_call(RBBOX, 1, None, value(empty()))
    + loop_call(RBBOX, 1, [1, 1], value(matrix([1, 2, 3, 4])), value(matrix([1, 2, 3]))),
    "buttonmotion_wait": loop_call(BUTTONMOTION, 0, [3, 3]) + call(WAITFORBUTTONPRESS, 1)
    + call(WAITFORBUTTONPRESS, 1, handle(1)),
    "selectmoveresize": loop_call(SELECTMOVERESIZE, 1, None)
    + call(SET, 0, handle(1), value(free_text("CurrentObject")), handle(2))
    + loop_call(SELECTMOVERESIZE, 1, [90, 90], value(matrix([5])), value(matrix([5])))
    + call(SET, 0, handle(1), value(free_text("SelectionType")), value(free_text("alt")))
    + loop_call(SELECTMOVERESIZE, 1, [50, 30])
    + call(SET, 0, handle(1), value(free_text("CurrentObject")), handle(1)) + loop_call(SELECTMOVERESIZE, 1, [200, 200]),
    "uicontrol_styles": call(UICONTROL, 1, handle(1), value(free_text("Style")), value(free_text("listbox")),
                             value(free_text("String")), value(free_text("a|b|c")), value(free_text("Max")), matrix([3]))
    + call(UICONTROL, 1, value(free_text("Style")), value(free_text("slider")), value(free_text("Value")), matrix([2])),
    "uicontrol_set": call(UICONTROL, 1, value(free_text("Style")), value(free_text("popupmenu")))
    + call(SET, 0, handle(12), value(free_text("String")), value(free_text("x|y")))
    + call(GET, 1, handle(12), value(free_text("Extent"))),
    "uicontrol_errors": call(UICONTROL, 1, value(free_text("x"))) + call(UICONTROL, 1, handle(2))
    + call(UICONTROL, 1, value(free_text("SliderStep")), value(matrix([1.5, 0.1]))),
    "uigetfile_forms": call(UIGETFILE, 1, value(free_text("c:/data/*.txt")))
    + call(UIGETFILE, 2, value(cell_of(2, 2, text_array("r"), text_array("g"), text_array("b"), text_array("k"))),
           value(free_text("Pick")), value(matrix([10])), value(matrix([20])))
    + call(UIGETFILE, 1, value(free_text("*.m")), value(free_text("t")), value(free_text("a/b.m")),
           value(matrix([float("nan")])), value(matrix([1e10]))),
    "uiputfile_outputs": call(UIPUTFILE, 2, value(free_text("out.fig")), value(free_text("Save")),
                              value(free_text("/tmp/x.fig"))),
    "uigetdir": call(UIGETDIR, 1, value(free_text("/tmp")), value(free_text("Where"))) + call(UIGETDIR, 1),
    "uisetcolor_forms": call(UISETCOLOR, 1) + call(UISETCOLOR, 1, handle(3)) + call(UISETCOLOR, 1, handle(2))
    + call(UISETCOLOR, 1, value(matrix([1, 0, 0])), value(free_text("t"))) + call(UISETCOLOR, 1, handle(8)),
    "uisetfont_forms": call(UISETFONT, 1) + call(UISETFONT, 1, handle(2)) + call(UISETFONT, 1, handle(4))
    + call(UISETFONT, 1, value(struct_of(["FontSize", "FontWeight"], matrix([20]), text_array("on")))),
    "trmginput": call(TRMGINPUT, 0),
    "movie_struct": call(MOVIE, 0, handle(1), value(movie_frame()), value(matrix([-2, 1, 1])), value(matrix([12])))
    + call(MOVIE, 0, value(movie_frame())),
    "movie_old": call(MOVIE, 0, handle(1), value(old_movie_column()), value(matrix([2])), value(matrix([5]))),
    "movie_errors": call(MOVIE, 0, handle(2), value(movie_frame()), value(matrix([1, float("nan")])))
    + call(MOVIE, 0, handle(1), value(movie_frame()), value(matrix([1])), value(matrix([0])))
    + call(MOVIE, 0, handle(3), value(movie_frame())),
    "movie_forever": call(MOVIE, 0, handle(1), value(movie_frame()), value(matrix([1e9])), value(matrix([1e-6]))),
    # handles 15, 16, 17 of the tree: a uitoolbar, its uipushtool and uitoggletool
    "uitoolbar": call(UITOOLBAR, 1, handle(1), value(free_text("Visible")), value(free_text("off"))),
    "uitoolbar_not_figure": call(UITOOLBAR, 1, handle(2)),
    "uipushtool": call(UIPUSHTOOL, 1, handle(15), value(free_text("TooltipString")), value(free_text("tip")),
                       value(free_text("Separator")), value(free_text("on"))),
    "uipushtool_default_toolbar": call(UIPUSHTOOL, 1) + call(UIPUSHTOOL, 1),
    "uipushtool_cdata": call(UIPUSHTOOL, 1, handle(15), value(free_text("CData")), value(matrix([0.5, 1]))),
    "uitoggletool_state": call(UITOGGLETOOL, 1, handle(15), value(free_text("State")), value(free_text("on")))
    + call(SET, 0, handle(17), value(free_text("State")), value(free_text("off"))),
    "uitoggletool_bad_parent": call(UITOGGLETOOL, 1, handle(16)),
    "uimenu_label": call(UIMENU, 1, handle(1), value(free_text("Label")), value(free_text("Save && E&xit")),
                         value(free_text("Accelerator")), value(free_text("s"))),
    "uimenu_position": call(UIMENU, 1, value(free_text("Position")), value(matrix([0]))),
    "uimenu_not_parent": call(UIMENU, 1, handle(3)),
    "uimenufcn": call(UIMENUFCN, 0, handle(1), value(free_text("copy"))),
    "uicontextmenu_show": call(UICONTEXTMENU, 1, value(free_text("Position")), value(matrix([10, 20])),
                               value(free_text("Visible")), value(free_text("on"))),
}
for k, data in seeds.items():
    write(cmd, k, data)

# ---------------------------------------------------------------- fuzz_vfl

vfl = os.path.join(HERE, "corpus", "fuzz_vfl")
CELL, STRUCT, LOGICAL, CHAR, DOUBLE, INT8, UINT16, INT64, FUNCTION = 1, 2, 3, 4, 6, 8, 11, 14, 16
ELEMENT = {LOGICAL: "B", DOUBLE: "d", INT8: "b", UINT16: "H", INT64: "q"}


def vvalue(cls, dims, body, complex_=False):
    return struct.pack("<BBI", cls, 1 if complex_ else 0, len(dims)) + struct.pack("<%dQ" % len(dims), *dims) + body


def numeric(cls, dims, real, imag=None):
    fmt = "<%d%s" % (len(real), ELEMENT[cls])
    body = struct.pack(fmt, *real) + (struct.pack(fmt, *imag) if imag else b"")
    return vvalue(cls, dims, body, imag is not None)


def chars(text):
    return vvalue(CHAR, [1, len(text)], struct.pack("<%dH" % len(text), *map(ord, text)))


def cell(dims, values):
    return vvalue(CELL, dims, b"".join(b"\0" if v is None else b"\1" + v for v in values))


def record(name, value):
    n = name.encode()
    return struct.pack("<I", len(n)) + n + struct.pack("<Q", len(value)) + value


def vfl_file(*records):
    return b"KDVFL\0" + struct.pack("<H", 1) + b"".join(records)


fields = [b"Tag", b"Data"]
a_struct = vvalue(STRUCT, [1, 1], struct.pack("<I", len(fields)) + b"".join(struct.pack("<I", len(f)) + f for f in fields)
                  + b"\1" + chars("a line") + b"\1" + numeric(DOUBLE, [1, 3], [1, 2, 3]))
vfl_seeds = {
    "empty": vfl_file(),
    "doubles": vfl_file(record("vfl0", numeric(DOUBLE, [1, 7], [1, 2, 3, 4, 5, 6, 7])),
                        record("vfl1", numeric(DOUBLE, [2, 2], [0.1, float("nan"), float("inf"), -0.0]))),
    "complex": vfl_file(record("vfl0", numeric(DOUBLE, [1, 2], [1, 2], [3, -4]))),
    "integers": vfl_file(record("b", numeric(INT8, [1, 2], [-128, 127])), record("q", numeric(INT64, [1, 1], [-2**63])),
                         record("h", numeric(UINT16, [2, 1, 1], [0, 65535])), record("t", numeric(LOGICAL, [1, 2], [0, 1]))),
    "text": vfl_file(record("vfl0", chars("don't\nstop"))),
    "nested": vfl_file(record("vfl0", cell([1, 3], [chars("x"), None, cell([1, 1], [a_struct])]))),
    "function": vfl_file(record("f", vvalue(FUNCTION, [1, 1], struct.pack("<I", 4) + b"disp"))),
    "empty_arrays": vfl_file(record("e", numeric(DOUBLE, [0, 0], [])), record("c", cell([0, 3], []))),
}
for k, data in vfl_seeds.items():
    write(vfl, k, data)
print("seeds written")
