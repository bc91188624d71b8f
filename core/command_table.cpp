/* command_table.cpp — the built-in command table handed to the host.
 *
 * Each row names the command, a zero word, and the handler in the slots the
 * host's registration function defines; a row fills every slot unless its
 * list says otherwise.
 */
#include "core/command_handlers.h"
#include "core/startup.h"

namespace {

using Slots = decltype(vxBuiltinRow::slots);

// Gives a command the same handler in every slot. Being constexpr, it lets the rows of
// kdBuiltinCommands be worked out at compile time from the string literals and handler addresses.
constexpr vxBuiltinRow all(const char *name, vxGatewayFcn f) {
    vxBuiltinRow r{name, nullptr, {}};
    // The loop takes its length from the slots array itself, so it needs no count of its own. The
    // reference matters: with a plain auto, f would go into copies and the row would keep its
    // empty slots.
    for (auto &s : r.slots) s = f;
    return r;
}

// Gives a command its handler only in the slots listed, counted from zero. The fold expands to one
// assignment per index, so some("uisetfont", kdUisetfont, 0, 4, 6) sets slots[0], slots[4] and
// slots[6]. Each index must lie inside the slots array; a repeated one just stores the same
// handler again.
template <typename... I>
constexpr vxBuiltinRow some(const char *name, vxGatewayFcn f, I... slots) {
    // The empty braces zero the whole array first, so a slot that is not listed ends up null
    // rather than indeterminate.
    vxBuiltinRow r{name, nullptr, {}};
    ((r.slots[slots] = f), ...);
    return r;
}

}  // namespace

/* ORDER: the host registers the commands in this order. */
const vxBuiltinRow kdBuiltinCommands[kBuiltinCommandCount] = {
    some("contourc", contourc, 0, 1),
    all("uigetfile", kdUigetfile),
    all("uiputfile", kdUiputfile),
    all("uigetdir", kdUigetdir),
    all("getframe", kdGetframe),
    all("movie", kdMovie),
    all("frame2im", kdFrame2im),
    all("im2frame", kdIm2frame),
    all("loglog", kdLoglog),
    all("semilogx", kdSemilogx),
    all("semilogy", kdSemilogy),
    all("line", kdLine),
    all("plot", kdPlot),
    all("plot3", kdPlot3),
    all("patch", kdPatch),
    all("fill", kdFill),
    all("fill3", kdFill3),
    some("uisetcolor", kdUisetcolor, 0, 4),
    some("uisetfont", kdUisetfont, 0, 4, 6),
    some("trmginput", kdTrmginput, 0),
    all("axes", axes_command),
    all("hcreate", hcreate),
    some("hregister", hregister, 4),
    all("figure", kdFigure),
    all("dragrect", kdDragrect),
    all("hittest", kdHittest),
    all("rbbox", kdRbbox),
    some("gs_get_buttonmotion", kdGsGetButtonmotion, 0, 1, 4),
    some("waitforbuttonpress", kdWaitforbuttonpress, 0, 1, 4),
    some("drawnow", kdDrawnow, 0, 1, 4),
    all("image", kdImage),
    all("light", kdLight),
    all("rectangle", kdRectangle),
    some("selectmoveresize", kdSelectmoveresize, 0),
    all("surface", kdSurface),
    all("text", kdText),
    all("u_convert_to_gobject", u_convert_to_gobject),
    all("uicontextmenu", kdUicontextmenu),
    all("uicontrol", kdUicontrol),
    all("uimenu", kdUimenu),
    all("uimenufcn", kdUimenufcn),
    all("uipushtool", kdUipushtool),
    all("uitoggletool", kdUitoggletool),
    all("uitoolbar", kdUitoolbar),
    all("handle2struct", handle2struct),
    all("struct2handle", struct2handle),
    all("setappdata", kdSetappdata),
    all("rmappdata", kdRmappdata),
    all("copyobj", kdCopyobj),
    all("findobj", kdFindobj),
    all("waitfor", kdWaitfor),
    all("set", kdSet),
    all("get", kdGet),
    all("ishandle", kdIshandle),
    all("reset", kdReset),
    some("delete", kdDeleteCmd, 0),
};
