% The update pass: palette changes carried out on visible windows, menus
% rebuilt, every window resized once per pass.

f = figure;
w = ws_window(f);
assert(w.ExposePending, 'pass-1 a new figure waits for its first drawing');
n = w.ColormapInstalls;
set(f, 'Visible', 'off');
set(f, 'Colormap', [0 0 0; 1 0 0]);
pause(0);
w = ws_window(f);
check('pass-1 hidden: not yet', w.ColormapInstalls, n);
set(f, 'Visible', 'on');
pause(0);
w = ws_window(f);
% The pass installs the palette, and so does the drawing of the window it
% exposes.
assert(w.ColormapInstalls > n, 'pass-1 visible: installed');
set(f, 'Name', 'again');
pause(0);
w2 = ws_window(f);
check('pass-1 once', w2.ColormapInstalls, w.ColormapInstalls);
assert(w2.ResizeCalls > w.ResizeCalls, 'pass-2 each pass resizes every window');

% pass-3: modal windows give up menus and toolbars; normal ones get them back.
set(f, 'WindowStyle', 'modal');
w = ws_window(f);
check('pass-3 modal', w.Style, 1);
set(f, 'WindowStyle', 'normal');
w = ws_window(f);
check('pass-3 normal', w.Style, 0);

% pass-4: without FigureTools the window's own menu bar and no built-ins.
feature('FigureTools', 0);
g = figure;
w = ws_window(g);
check('pass-4 fixed menu bar', w.FixedMenuBar, 1);
set(0, 'ShowHiddenHandles', 'on');
check('pass-4 no built-ins', numel(get(g, 'Children')), 0);
set(0, 'ShowHiddenHandles', 'off');
feature('FigureTools', 1);
close('all');
