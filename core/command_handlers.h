/* command_handlers.h — the gateways of the 56 built-in commands, by the
 * subsystem that implements them. */
#pragma once

#include "ut.h"
#include "vx.h"

#define KD_GATEWAY(name) void name(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[])

/* object system core */
KD_GATEWAY(kdSetappdata);
KD_GATEWAY(kdRmappdata);
KD_GATEWAY(kdCopyobj);
KD_GATEWAY(kdFindobj);
KD_GATEWAY(kdWaitfor);
KD_GATEWAY(kdSet);
KD_GATEWAY(kdGet);
KD_GATEWAY(kdIshandle);
KD_GATEWAY(kdReset);
KD_GATEWAY(kdDeleteCmd);
/* bridges */
KD_GATEWAY(hcreate);
KD_GATEWAY(hregister);
KD_GATEWAY(u_convert_to_gobject);
KD_GATEWAY(handle2struct);
KD_GATEWAY(struct2handle);
/* figures and user-interface objects */
KD_GATEWAY(kdUigetfile);
KD_GATEWAY(kdUiputfile);
KD_GATEWAY(kdUigetdir);
KD_GATEWAY(kdGetframe);
KD_GATEWAY(kdMovie);
KD_GATEWAY(kdFrame2im);
KD_GATEWAY(kdIm2frame);
KD_GATEWAY(kdUisetcolor);
KD_GATEWAY(kdUisetfont);
KD_GATEWAY(kdTrmginput);
KD_GATEWAY(kdFigure);
KD_GATEWAY(kdDragrect);
KD_GATEWAY(kdHittest);
KD_GATEWAY(kdRbbox);
KD_GATEWAY(kdGsGetButtonmotion);
KD_GATEWAY(kdWaitforbuttonpress);
KD_GATEWAY(kdDrawnow);
KD_GATEWAY(kdSelectmoveresize);
KD_GATEWAY(kdUicontextmenu);
KD_GATEWAY(kdUicontrol);
KD_GATEWAY(kdUimenu);
KD_GATEWAY(kdUimenufcn);
KD_GATEWAY(kdUipushtool);
KD_GATEWAY(kdUitoggletool);
KD_GATEWAY(kdUitoolbar);
/* axes */
KD_GATEWAY(axes_command);
/* plot objects */
KD_GATEWAY(contourc);
KD_GATEWAY(kdLoglog);
KD_GATEWAY(kdSemilogx);
KD_GATEWAY(kdSemilogy);
KD_GATEWAY(kdLine);
KD_GATEWAY(kdPlot);
KD_GATEWAY(kdPlot3);
KD_GATEWAY(kdPatch);
KD_GATEWAY(kdFill);
KD_GATEWAY(kdFill3);
KD_GATEWAY(kdImage);
KD_GATEWAY(kdLight);
KD_GATEWAY(kdRectangle);
KD_GATEWAY(kdSurface);
KD_GATEWAY(kdText);

/* Interrupts held off for a command; a pending one is acted on only when
 * the command ends normally (finish), never while it unwinds. */
class CommandInterrupts {
public:
    CommandInterrupts() : previous_(utSetInterruptEnabled(false)) {}
    ~CommandInterrupts() {
        if (!done_) utRestoreInterruptEnabled(previous_);
    }
    void finish() {
        done_ = true;
        utRestoreInterruptEnabled(previous_);
        utLongjmpIfInterruptPending();
    }
    CommandInterrupts(const CommandInterrupts &) = delete;
    CommandInterrupts &operator=(const CommandInterrupts &) = delete;

private:
    bool previous_;
    bool done_ = false;
};
