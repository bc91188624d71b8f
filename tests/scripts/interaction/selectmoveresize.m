% selectmoveresize: a press on the current figure's CurrentObject selects,
% moves, resizes or copies axes (and what stands in them) with the mouse;
% the result says what was done and to which objects.

f = figure('Position', [100 100 400 300], 'Color', [0 0 0]);
a = axes('Units', 'pixels', 'Position', [51 51 100 100], 'Color', [0 0 0], 'XColor', [0 0 0], ...
         'YColor', [0 0 0]);
b = axes('Units', 'pixels', 'Position', [231 51 100 100]);
drawnow;
% a's top-left handle square: window column 50 and row 150, 9 pixels wide
corner = @() sum(sum(getframe(f).cdata(147:155, 47:55, 1) > 128));

% smr-1: a press on an axes selects it, its handles show; released where
% it was pressed nothing moves.
check('smr-1 no handles yet', corner(), 0);
s = press_and_release(f, [100 100], [100 100]);
check('smr-1 type', s.Type, 'Select');
check('smr-1 handles', s.Handles, a);
check('smr-1 selected', get(a, 'Selected'), 'on');
check('smr-1 handles show', corner() > 40, true);
check('smr-1 pointer back', ws_window(f).Pointer, 0);

% smr-2: a normal press on another axes moves the selection there.
s = press_and_release(f, [280 100], [280 100]);
check('smr-2 handles', s.Handles, b);
check('smr-2 a deselected', get(a, 'Selected'), 'off');
check('smr-2 a handles hidden', corner(), 0);

% smr-3: extend adds to the selection; extend on a selected axes takes it
% out and answers Select with what remains.
s = press_and_release(f, [100 100], [100 100], 'extend');
check('smr-3 both', s.Handles, [b; a]);
s = press_and_release(f, [100 100], [100 100], 'extend');
check('smr-3 type', s.Type, 'Select');
check('smr-3 the rest', s.Handles, b);
check('smr-3 a out', get(a, 'Selected'), 'off');

% smr-4: dragging two selected axes by (10, -5) moves both.
press_and_release(f, [100 100], [100 100], 'extend');
s = press_and_release(f, [100 100], [110 95]);
check('smr-4 type', s.Type, 'Move');
check('smr-4 handles', s.Handles, [b; a]);
check('smr-4 a moved', get(a, 'Position'), [61 46 100 100]);
check('smr-4 b moved', get(b, 'Position'), [241 46 100 100]);
check('smr-4 CurrentPoint at the release', get(f, 'CurrentPoint'), [110 95]);

% smr-5: a step moves in whole steps.
s = press_and_release(f, [110 95], [123 88], '', 10);
check('smr-5 moved', get(a, 'Position'), [71 36 100 100]);
set(a, 'Position', [51 51 100 100]);
set(b, 'Position', [231 51 100 100]);

% smr-6: a press on the figure rubber-bands a box: what it meets is
% selected, the rest deselected; extend toggles what it meets only.
s = press_and_release(f, [10 10], [120 120]);
check('smr-6 type', s.Type, 'Select');
check('smr-6 a only', s.Handles, a);
check('smr-6 b out', get(b, 'Selected'), 'off');
set(b, 'Selected', 'on');
s = press_and_release(f, [10 10], [120 120], 'extend');
check('smr-6 toggled', s.Handles, b);
check('smr-6 a off', get(a, 'Selected'), 'off');

% smr-7: a single selected axes pressed on a corner zone is resized from
% the opposite corner; on an edge's middle, from the opposite edge.
set(b, 'Selected', 'off');
set(a, 'Selected', 'on');
s = press_and_release(f, [57 144], [47 154]);
check('smr-7 type', s.Type, 'Resize');
check('smr-7 handles', s.Handles, a);
check('smr-7 corner', get(a, 'Position'), [41 51 110 110]);
set(a, 'Position', [51 51 100 100]);
press_and_release(f, [53 100], [43 90]);
check('smr-7 left edge', get(a, 'Position'), [41 51 110 100]);
set(a, 'Position', [51 51 100 100]);
press_and_release(f, [100 147], [105 157]);
check('smr-7 top edge', get(a, 'Position'), [51 51 100 110]);
set(a, 'Position', [51 51 100 100]);
check('smr-7 pointer back', ws_window(f).Pointer, 0);

% smr-8: a press on what an axes holds stands for the axes.
set(a, 'Selected', 'off');
h = line([0 1], [0 1], 'Parent', b);
drawnow;
s = press_and_release(f, [281 101], [281 101]);
check('smr-8 the line stands for b', s.Handles, b);
delete(h);

% smr-9: the alternate button copies within the figure: N-by-2, sources
% and copies; the copy where it was dropped and selected, the source
% deselected.
s = press_and_release(f, [280 100], [290 90], 'alt');
check('smr-9 type', s.Type, 'Copy');
check('smr-9 shape', size(s.Handles), [1 2]);
check('smr-9 source', s.Handles(1), b);
c = s.Handles(2);
check('smr-9 copy placed', get(c, 'Position'), [241 41 100 100]);
check('smr-9 copy selected', get(c, 'Selected'), 'on');
check('smr-9 source deselected', get(b, 'Selected'), 'off');
check('smr-9 source stays', get(b, 'Position'), [231 51 100 100]);
delete(c);

% smr-10: dropped in another figure: copies there (its own selection
% cleared first), the sources deselected where they were.
g = figure('Position', [600 100 300 300]);
k = axes('Units', 'pixels', 'Position', [150 150 50 50], 'Selected', 'on');
drawnow;
set(0, 'CurrentFigure', f);
set([a b], 'Selected', 'on');
s = press_and_release(f, [100 100], [100 100], 'normal', [], [], g, [60 60]);
check('smr-10 type', s.Type, 'Copy');
check('smr-10 shape', size(s.Handles), [2 2]);
check('smr-10 sources', s.Handles(:, 1), [b; a]);
copies = s.Handles(:, 2);
check('smr-10 copies in g', get(copies(2), 'Parent'), g);
check('smr-10 a copy placed', get(copies(2), 'Position'), [11 11 100 100]);
check('smr-10 g cleared', get(k, 'Selected'), 'off');
check('smr-10 sources deselected', {get(a, 'Selected'), get(b, 'Selected')}, {'off', 'off'});
delete(copies);

% smr-11: extend into another figure moves the objects there: the
% sources go and the result holds the objects as they now are, in g.
set(b, 'Selected', 'on');
s = press_and_release(f, [100 100], [100 100], 'extend', [], [], g, [60 60]);
check('smr-11 type', s.Type, 'Move');
check('smr-11 sources gone', [ishandle(a) ishandle(b)], [false false]);
check('smr-11 two handles', size(s.Handles), [2 1]);
check('smr-11 live, in g', [ishandle(s.Handles)' get(s.Handles(2), 'Parent') == g], [true true true]);
check('smr-11 placed', get(s.Handles(2), 'Position'), [11 11 100 100]);
check('smr-11 f empty', numel(get(f, 'Children')), 0);

% smr-12: dropped outside every figure: nothing moves, Select answers the
% selection; nothing current: Select and no handles.
figure(g);
m = s.Handles(2);
s = press_and_release(g, [20 20], [20 -100]);
check('smr-12 type', s.Type, 'Select');
check('smr-12 nothing moved', get(m, 'Position'), [11 11 100 100]);
e = figure;
s = selectmoveresize;
check('smr-12 nothing current', s.Type, 'Select');
check('smr-12 no handles', size(s.Handles), [0 1]);
close(e);

% smr-13: with nothing scripted the user has pressed Ctrl-C.
figure(g);
ws_button_down(g, [20 20]);
drawnow;
expect_error('smr-13 nothing', @() selectmoveresize, 'VORMEL:interrupt', 'Interrupt');

% smr-14: the counts and the steps' checks.
expect_error('smr-14 inputs', 'selectmoveresize(1, 2, 3)', 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('smr-14 outputs', '[x, y] = selectmoveresize', 'VORMEL:maxlhs', 'Too many output arguments.');
expect_error('smr-14 step', @() selectmoveresize('a'), '', 'Value must be numeric');
check('smr-14 nothing left waiting', ws_pending(), 0);
close('all');

% smr-15: with DoubleHandles off the handles are handle values, a copy's
% still N-by-2.
f = figure('Position', [100 100 400 300]);
a = axes('Units', 'pixels', 'Position', [51 51 100 100], 'Selected', 'on');
drawnow;
feature('DoubleHandles', 0);
s = press_and_release(f, [100 100], [110 90], 'alt');
feature('DoubleHandles', 1);
check('smr-15 class', class(s.Handles), 'handle');
check('smr-15 shape', size(s.Handles), [1 2]);
close('all');

% smr-16: uicontrols are selected and moved like axes: two dragged by
% (10, -5) both move.
f = figure('Position', [100 100 400 300]);
u = uicontrol('Style', 'pushbutton', 'Position', [20 20 60 30]);
v = uicontrol('Style', 'pushbutton', 'Position', [120 20 60 30]);
drawnow;
s = press_and_release(f, [40 30], [40 30]);
check('smr-16 selected by a press', s.Handles, u);
s = press_and_release(f, [140 30], [140 30], 'extend');
check('smr-16 both', s.Handles, [v; u]);
s = press_and_release(f, [40 30], [50 25]);
check('smr-16 type', s.Type, 'Move');
check('smr-16 handles', s.Handles, [v; u]);
check('smr-16 positions', [get(u, 'Position'); get(v, 'Position')], [30 15 60 30; 130 15 60 30]);
set(v, 'Selected', 'off');
s = press_and_release(f, [32 43], [22 53]);
check('smr-16 a corner resizes', s.Type, 'Resize');
check('smr-16 resized', get(u, 'Position'), [20 15 70 40]);
close('all');

% A press at p and a release at q (in figure to, at at, when given) with
% the selection type, then selectmoveresize with the steps.
function s = press_and_release(fig, p, q, type, xstep, ystep, to, at)
    if nargin < 4 || isempty(type)
        type = 'normal';
    end
    ws_button_down(fig, p, type);
    drawnow;
    if nargin > 6
        ws_button_up(to, at);
    else
        ws_button_up(fig, q);
    end
    if nargin > 5
        s = selectmoveresize(xstep, ystep);
    elseif nargin > 4
        s = selectmoveresize(xstep);
    else
        s = selectmoveresize;
    end
    drawnow;
end
