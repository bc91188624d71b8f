/* kd_internal.h — what the bridge's own files share and nobody else calls. */
#pragma once

#include "bridge/zo_bridge.h"

/* The colormap converters the figure class named (null until then). */
PropGetConvertFcn kdColormapGetConvert();
KDColormapCheckFcn kdColormapCheck();

/* set and get on host "handle" arrays: the graphics commands on the
 * objects' handles. */
void zodCallHandleMethod(const char *method, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]);
