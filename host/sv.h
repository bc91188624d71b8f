/* sv.h — host services: feature switches, shut-down functions, the
 * callback service on the event loop, and the host's run mode.
 *
 * Divisions: feature switches; shut-down; callback service; run mode;
 * files.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "vx.h"

/* --------------------------------------------------------- feature switches */

/* A switch's set callback receives the requested value and returns the
 * value to store; its query callback answers feature(name) with outputs. */
using svFeatureSetFcn = int (*)(int value);
using svFeatureQueryFcn = void (*)(int nlhs, vxArray *plhs[]);

/* Names match without regard to case.  Registering a name again replaces
 * its value and callbacks. */
void svRegisterFeature(const char *name, int initial, svFeatureSetFcn set, svFeatureQueryFcn query);
bool svIsFeatureRegistered(const char *name);
/* The value; an unknown name raises "VORMEL:feature:unknown". */
int svGetFeature(const char *name);
/* Stores value, or what the set callback returns for it; returns the
 * previous value.  An unknown name raises as svGetFeature. */
int svSetFeature(const char *name, int value);
/* Value non-zero; false for an unknown name. */
bool svIsFeatureEnabled(const char *name);
/* Runs the query callback; without one, plhs[0] (when asked for) is the
 * value as a double. */
void svQueryFeature(const char *name, int nlhs, vxArray *plhs[]);
/* Registered names, in registration order. */
std::vector<std::string> svFeatureNames();

/* ---------------------------------------------------------------- shut-down */

using svShutdownQueryFcn = bool (*)(); /* false vetoes the exit */
using svShutdownFcn = void (*)();

void svRegisterShutdownFcn(svShutdownQueryFcn query, svShutdownFcn terminate);
/* Asks every query (all, in registration order); a veto (false, or a host
 * error in the query) stops the shut-down unless force.  Then runs every
 * terminate function once, latest registration first, and forgets them.
 * Returns true when the functions ran. */
bool svRunShutdown(bool force);

/* --------------------------------------------------------- callback service */

/* The window system's user events, on which the host runs callbacks. */
using svCreateUserEventFcn = int (*)(void (*handler)(void *), void *data);
using svPostUserEventFcn = void (*)(int event);

void vtInitializeCallbackServiceFromEventLoop(svCreateUserEventFcn create, svPostUserEventFcn post);
bool svIsCallbackServiceStarted();
/* A user event that runs handler(data) when posted; -1 before the service
 * is started. */
int svCreateCallbackEvent(void (*handler)(void *), void *data);
/* Posts an event made by svCreateCallbackEvent; false before start. */
bool svPostCallbackEvent(int event);

/* ----------------------------------------------------------------- run mode */

/* The shell is a full interactive host: neither standalone, run-time only,
 * nor an engine. */
bool svIsStandaloneMode();
bool svIsRuntimeMode();
bool svIsEngineEvalMode();
void svSleep(double seconds); /* non-positive or NaN: returns at once */
/* A message in the user's language; this host speaks one, so the text
 * itself. */
const char *svXlate(const char *text);
/* Whether the host shows figures (DisplayFigure): on, unless a test or a
 * non-graphical start turns it off. */
bool svDisplayFigures();
void svSetDisplayFigures(bool on);
/* The folder of the library's installed data files (the built-in figure
 * files among them): fixed when the library is built. */
const char *svDataFolder();

/* -------------------------------------------------------------------- files */

/* The name with the extension (".m", say) appended, unless the name already
 * ends with it, compared without regard to case. */
std::string ioAddFilenameExt(const char *name, const char *ext);
/* fopen of the file as given; when it fails, raises the host's error
 * "Cannot open file '<path>' (<reason>)." (VORMEL:io:cannotOpenFile) and
 * does not return. */
std::FILE *ioFopenErrorChk(const char *path, const char *mode);
/* Raises the host's file error of code ioERR_* and does not return. */
constexpr int ioERR_OPEN = 1;
constexpr int ioERR_WRITE = 2;
constexpr int ioERR_READ = 3;
[[noreturn]] void ioErrorMsg(int code);
