% Root properties that pass straight through to the host: the display
% format and spacing, echo, paging, the diary, the recursion limit, the
% last error and the language.

% host-1: Format is the host's display format (what the shell prints with
% it is tested with the shell itself).
check('host-1 start', get(0, 'Format'), 'short');
set(0, 'Format', 'long');
check('host-1 long', get(0, 'Format'), 'long');
set(0, 'Format', 'shortG');
check('host-1 shortG', get(0, 'Format'), 'shortG');
set(0, 'Format', 'rational');
check('host-1 last word', get(0, 'Format'), 'rational');
set(0, 'Format', 'short');

% host-2: FormatSpacing: compact drops the blank lines around a display.
check('host-2 start', get(0, 'FormatSpacing'), 'loose');
set(0, 'FormatSpacing', 'compact');
check('host-2 compact', get(0, 'FormatSpacing'), 'compact');
set(0, 'FormatSpacing', 'loose');

% host-3: Echo, More and Diary are the host's switches.
check('host-3 echo', get(0, 'Echo'), 'off');
set(0, 'Echo', 'on');
check('host-3 echo on', get(0, 'Echo'), 'on');
set(0, 'Echo', 'off');
set(0, 'More', 'on');
check('host-3 more', get(0, 'More'), 'on');
set(0, 'More', 'off');
check('host-3 diary', get(0, 'Diary'), 'off');
set(0, 'DiaryFile', 'session.txt');
check('host-3 diary file', get(0, 'DiaryFile'), 'session.txt');
set(0, 'Diary', 'on');
check('host-3 diary on', get(0, 'Diary'), 'on');
set(0, 'Diary', 'off');

% host-4: RecursionLimit is the interpreter's; the root's factory value
% was applied when the library started.
check('host-4 start', get(0, 'RecursionLimit'), 2147483647);
set(0, 'RecursionLimit', 50);
check('host-4 set', get(0, 'RecursionLimit'), 50);
expect_error('host-4 bounded', 'deeper(1)', 'VORMEL:recursionLimit', 'Maximum recursion limit of 50 reached.');
set(0, 'RecursionLimit', 500);

% host-5: ErrorMessage is the host's last error.
try
    error('kd:test', 'the last one');
catch
end
check('host-5 last error', get(0, 'ErrorMessage'), 'the last one');
set(0, 'ErrorMessage', 'replaced');
check('host-5 set', lasterr, 'replaced');

% host-6: Language: "C" keeps its case, anything else is kept in lower
% case and whole, however long.
check('host-6 start', get(0, 'Language'), '');
set(0, 'Language', 'C');
check('host-6 C', get(0, 'Language'), 'C');
set(0, 'Language', 'De_DE');
check('host-6 lower', get(0, 'Language'), 'de_de');
long = 'Portuguese_Brazil.Latin1@with-a-tail-well-beyond-thirty-two-characters';
set(0, 'Language', long);
check('host-6 whole', get(0, 'Language'), lower(long));

function deeper(n)
    deeper(n + 1);
end
