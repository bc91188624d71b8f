% The axes command: the create and make-current forms and their errors.

f = new_figure();

% cmd-1: with no argument an axes is made in the current figure; its
% handle comes back only when asked for.
a = axes;
assert(ishandle(a) && get(a, 'Parent') == f, 'cmd-1 made in the current figure');
axes;
kids = get(f, 'Children');
assert(numel(kids) == 2, 'cmd-1 a second axes');

% cmd-2: pairs apply to the new axes.
b = axes('XLim', [2 3], 'Tag', 'b');
check('cmd-2 XLim', get(b, 'XLim'), [2 3]);
check('cmd-2 XLimMode', get(b, 'XLimMode'), 'manual');
check('cmd-2 Tag', get(b, 'Tag'), 'b');

% cmd-3: one handle makes the axes current and moves it to the top.
axes(a);
kids = get(f, 'Children');
assert(kids(1) == a, 'cmd-3 on top of the stacking order');

% cmd-4: the argument errors.
line_handle = struct2handle(struct('type', 'line', 'handle', 1, 'properties', struct(), ...
                                   'children', [], 'special', []), a);
expect_error('cmd-4 not an axes', @() axes(line_handle), '', 'Invalid axes handle');
expect_error('cmd-4 the root', @() axes(0), '', 'Invalid axes handle');
expect_error('cmd-4 output of make-current', sprintf('h = axes(%.17g);', a), 'VORMEL:maxlhs');
expect_error('cmd-4 handle and pairs', @() axes(a, 'Tag', 'x'), 'VORMEL:maxrhs');
expect_error('cmd-4 bad property', @() axes('NoSuchProperty', 1), '', 'Invalid axes property: ''NoSuchProperty''');
n = numel(get(f, 'Children'));
try
    axes('XLim', [3 2]);
catch
end
assert(numel(get(f, 'Children')) == n, 'cmd-4 a failed creation leaves no axes behind');


% A figure through the structure reader, the one way to make one here.
function f = new_figure()
    f = struct2handle(struct('type', 'figure', 'handle', 1, 'properties', struct(), ...
                             'children', [], 'special', []), 0);
end
