/* builtins.h — the shell's built-in functions, one handler each, and the
 * argument helpers they share.  The table of names is in builtins.cpp;
 * the handlers are grouped by subject in builtins_*.cpp.
 */
#pragma once

#include <string>

#include "lang/interpreter.h"

namespace kdlang {

/* ------------------------------------------------------- argument helpers */

/* Raises "<fn>: <what>" as an invalid-argument error. */
[[noreturn]] void badArgument(const BuiltinCall &c, const std::string &what);
double scalarAt(const BuiltinCall &c, size_t i, const char *what);
std::string stringAt(const BuiltinCall &c, size_t i, const char *what);
/* A whole number (a size or a count) at argument i; NaN, Inf and fractions raise. */
long long integerAt(const BuiltinCall &c, size_t i, const char *what);
/* Dimensions from size arguments starting at first: none (1x1), n (nxn),
 * [m n ...], or m, n, ...; a trailing class name sets *cls. */
Dims sizeArguments(const BuiltinCall &c, size_t first, vxClassID *cls);
/* The dimension argument at i (1-based in the language), as 0-based. */
size_t dimensionAt(const BuiltinCall &c, size_t i);
/* Whether text looks like a message identifier ("comp:what"). */
bool looksLikeIdentifier(const std::string &s);
/* The message of error(...)/warning(...)/assert(...): fmt formatted with
 * the arguments from index first on. */
std::string formattedMessage(const BuiltinCall &c, size_t fmtIndex);

/* --------------------------------------------------------------- handlers */

#define KD_BUILTIN(name) void bi_##name(BuiltinCall &c)
/* arrays */
KD_BUILTIN(size); KD_BUILTIN(numel); KD_BUILTIN(length); KD_BUILTIN(ndims);
KD_BUILTIN(zeros); KD_BUILTIN(ones); KD_BUILTIN(eye); KD_BUILTIN(true); KD_BUILTIN(false);
KD_BUILTIN(pi); KD_BUILTIN(inf); KD_BUILTIN(nan); KD_BUILTIN(eps);
KD_BUILTIN(linspace); KD_BUILTIN(meshgrid); KD_BUILTIN(reshape); KD_BUILTIN(repmat);
KD_BUILTIN(cell); KD_BUILTIN(struct); KD_BUILTIN(fieldnames); KD_BUILTIN(isfield);
KD_BUILTIN(class); KD_BUILTIN(isa); KD_BUILTIN(double); KD_BUILTIN(logical); KD_BUILTIN(uint8);
KD_BUILTIN(isempty); KD_BUILTIN(ischar); KD_BUILTIN(iscell); KD_BUILTIN(isstruct);
KD_BUILTIN(isnumeric); KD_BUILTIN(islogical); KD_BUILTIN(isequal);
KD_BUILTIN(nargin); KD_BUILTIN(nargout);
/* mathematics */
KD_BUILTIN(sin); KD_BUILTIN(cos); KD_BUILTIN(exp); KD_BUILTIN(log); KD_BUILTIN(sqrt);
KD_BUILTIN(abs); KD_BUILTIN(floor); KD_BUILTIN(round); KD_BUILTIN(ceil); KD_BUILTIN(fix);
KD_BUILTIN(mod); KD_BUILTIN(rem); KD_BUILTIN(min); KD_BUILTIN(max); KD_BUILTIN(sum);
KD_BUILTIN(any); KD_BUILTIN(all); KD_BUILTIN(find); KD_BUILTIN(isnan); KD_BUILTIN(isinf);
/* strings and output */
KD_BUILTIN(strcmp); KD_BUILTIN(strcmpi); KD_BUILTIN(strncmp); KD_BUILTIN(strfind);
KD_BUILTIN(strrep); KD_BUILTIN(upper); KD_BUILTIN(lower); KD_BUILTIN(num2str);
KD_BUILTIN(sprintf); KD_BUILTIN(fprintf); KD_BUILTIN(disp);
/* errors, evaluation and the system */
KD_BUILTIN(error); KD_BUILTIN(warning); KD_BUILTIN(lasterr); KD_BUILTIN(lastwarn);
KD_BUILTIN(assert); KD_BUILTIN(eval); KD_BUILTIN(feval); KD_BUILTIN(pause);
KD_BUILTIN(tic); KD_BUILTIN(toc); KD_BUILTIN(feature); KD_BUILTIN(imwrite);
/* window events posted by scripts (builtins_events.cpp) */
KD_BUILTIN(ws_answer); KD_BUILTIN(ws_button_down); KD_BUILTIN(ws_button_up);
KD_BUILTIN(ws_expose); KD_BUILTIN(ws_key); KD_BUILTIN(ws_motion); KD_BUILTIN(ws_pending); KD_BUILTIN(ws_resize);
/* graphics host functions and window-system functions (builtins_graphics.cpp) */
KD_BUILTIN(gcf); KD_BUILTIN(gca); KD_BUILTIN(closereq); KD_BUILTIN(close); KD_BUILTIN(clf);
KD_BUILTIN(hold); KD_BUILTIN(newplot); KD_BUILTIN(ws_window); KD_BUILTIN(ws_close);
KD_BUILTIN(ws_type); KD_BUILTIN(ws_edit_end); KD_BUILTIN(ws_edit_text);
KD_BUILTIN(ws_control);
KD_BUILTIN(ws_tool);
KD_BUILTIN(exit);
/* dialogs, blits and the clock of the window system (builtins_dialogs.cpp) */
KD_BUILTIN(ws_dialog); KD_BUILTIN(ws_blits); KD_BUILTIN(ws_clock);
KD_BUILTIN(ws_menu); /* builtins_events.cpp */
#undef KD_BUILTIN

}  // namespace kdlang
