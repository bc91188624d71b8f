/* interp.h — the host interpreter as the library sees it: calls into the
 * host language, the interpreter's event queue, the graphics-busy status,
 * the table of built-in commands and the interpreter's settings.
 *
 * The interpreter itself is the host shell's: it installs its hooks here
 * (inSetHooks).  Without hooks, calls by name reach only registered
 * commands, and string and callback evaluation raise a host error.
 *
 * Divisions: calls into the interpreter; event queue; graphics status;
 * command table; settings.
 */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vx.h"

/* ------------------------------------------------ calls into the interpreter */

/* What the shell provides.  Every hook raises host errors as HostError;
 * outputs are new arrays on the current array list. */
struct inHooks {
    /* Runs code in the base workspace, as a callback string. */
    void (*evalString)(const char *code);
    /* Calls a callback value: a string (evaluated), a function handle
     * (called with the arguments), or a cell {f, a, b} (f called with the
     * arguments and then a, b). */
    void (*callFunctionValue)(const vxArray *fcn, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]);
    /* Calls a function or command of the host language by name. */
    void (*callByName)(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[], const char *name);
};

/* Installs the hooks (copied); null removes them.  Returns the previous ones. */
inHooks inSetHooks(const inHooks *hooks);
bool inHasHooks();

/* Calls a host-language function or command by name; 0 when it ran.  A
 * host error in it propagates. */
int inCallFcn(int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[], const char *name);
/* Evaluates code as a callback string; 0 when it ran. */
int inEvalString(const char *code);
/* Calls a callback value (see inHooks::callFunctionValue); 0 when it ran. */
int inCallFunctionValue(const vxArray *fcn, int nlhs, vxArray *plhs[], int nrhs, const vxArray *prhs[]);

/* The host's debugger has no quit request in this shell: false unless a
 * test sets it. */
bool inIsDbquitSet();
void inSetDbquit(bool on);

/* Runs the window system's pending events, through the function the
 * window-system layer installs (none: nothing happens). */
using inProcessEventsFcn = void (*)();
inProcessEventsFcn inSetProcessEventsFcn(inProcessEventsFcn fcn); /* returns the previous one */
void inProcessPendingEvents();

/* -------------------------------------------------------------- event queue */

/* A FIFO of caller-owned items.  Each item starts with a vnQLink (its link
 * words, written only by the queue), so an item's address is its link's. */
struct vnQLink {
    vnQLink *next;
    vnQLink *prev;
};
struct vnQHeader {
    vnQLink *head;
    vnQLink *tail;
    size_t count;
    int flags;
};

void vnQInitHeader(vnQHeader *q, int flags);
void vnQEnqueue(vnQHeader *q, vnQLink *item);
vnQLink *vnQDequeue(vnQHeader *q); /* null when empty */
/* Takes an item out wherever it is; false when it was not queued here. */
bool vnQRemove(vnQHeader *q, vnQLink *item);
size_t vnQLength(const vnQHeader *q);

/* ---------------------------------------------------------- graphics status */

/* Bits the library raises while it is busy (4: a callback runs). */
unsigned vnGetKDStatus();
void vnSetKDStatus(unsigned bits);   /* raises bits */
void vnClearKDStatus(unsigned bits); /* lowers bits; 0 lowers none */

/* ------------------------------------------------------------ command table */

/* Registered built-in commands, by exact name.  Registering a name again
 * replaces its gateway. */
void inRegisterCommand(const char *name, vxGatewayFcn fcn);
vxGatewayFcn inFindCommand(const char *name); /* null when unknown */
std::vector<std::string> inCommandNames();    /* in registration order */
void inClearCommands();
/* The host's registration function for built-in tables: records each row's
 * name and its vxSLOT_CALL gateway (a row whose call slot is empty is
 * called through its first filled slot).  False when a row has no name or
 * no gateway at all; the other rows are registered all the same.  The
 * shell installs it with vxSetRegisterInternalFcnsFcn. */
bool inRegisterInternalFcns(int count, const vxBuiltinRow *rows);

/* ----------------------------------------------------------------- settings */

/* Echo of script lines (stored only). */
bool inGetEcho();
void inEcho(bool on);
/* Nested calls allowed before the recursion error (default 500). */
int inGetMaxFrameCount();
void inSetMaxFrameCount(int n);
/* Display format: 1 short, 2 long, 3 shortE, 4 longE, 5 shortG, 6 longG,
 * 7 hex, 8 bank, 9 +, 10 rational.  The shell shows short and long. */
int GetPrtfmt();
void SetPrtfmt(int fmt);
/* The blank line between displayed parts: "\n" loose, "" compact. */
const char *GetNewline();
void SetNewline(const char *s);
/* Paging of output (stored only): on 0, off 1 for ioMoreControl. */
bool ioIsMoreOn();
void ioMoreControl(int code);
/* Whether the user stopped a long listing (the pager's quit); the shell
 * never pages, so only a test raises it. */
bool ioStopPrinting();
void ioSetStopPrinting(bool stop);
/* Diary (stored only). */
bool nmIsDiaryEnabled();
void nmDiaryFcn(const char *onOff);
const char *nmGetDiaryFile();
void nmSetDiaryFile(const char *name);
/* The language of messages (stored as given). */
void ioLanguageSwitcher(const char *language);
const char *ioGetLanguage();
/* Restores every setting above to its start value (for tests). */
void inResetSettings();
