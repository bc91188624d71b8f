/* ws_progress.cpp — the counters the window system shows while figures
 * draw, and the animation brackets of immediate drawing. */
#include "ws.h"

namespace {
int g_currentAxis = 0, g_axisTotal = 0, g_renderTotal = 0, g_renderIncrement = 0, g_animate = 0;
}  // namespace

void ws_SetCurrentAxis(int n) { g_currentAxis = n; }
int ws_GetCurrentAxis() { return g_currentAxis; }
void UIW_SetAxisTotal(int n) { g_axisTotal = n; }
void UIW_IncAxisTotal() { ++g_axisTotal; }
int UIW_GetAxisTotal() { return g_axisTotal; }
void UIW_SetRenderTotal(int total, int) { g_renderTotal = total; }
void UIW_SetRenderIncrement(int n) { g_renderIncrement = n; }
void UIW_InstallPalette(WindowPtr) {}
void UIW_BeginAnimate(WindowPtr) { ++g_animate; }
void UIW_EndAnimate(WindowPtr) { --g_animate; }
int UIW_AnimateDepth() { return g_animate; }
void ws_FlushDriverQueue() {}
