/* tree_commands.h — the commands that work on existing objects and their
 * trees: setappdata, rmappdata, copyobj, findobj and waitfor.
 *
 * Their gateways (kdSetappdata, kdRmappdata, kdCopyobj, kdFindobj,
 * kdWaitfor) are declared in command_handlers.h; this header names the
 * messages they raise.
 */
#pragma once

enum class TreeMsg : int {
    SizesMustMatch,
    InvalidHandle,
    CannotBeChild,  /* argument name, position, argument name, position */
    InvalidProperty,
    Count
};

const char *treeMessageText(TreeMsg m);
