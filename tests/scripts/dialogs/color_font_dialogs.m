% The colour and font dialogs, alone or for an object, answered and
% cancelled, and their argument checks; trmginput.

ws_answer();
f = figure;
ax = axes('Parent', f);
l = line('Parent', ax, 'XData', [1 2], 'YData', [1 2], 'Color', [0 0 1]);
t = text('Parent', ax, 'Position', [1 1 0], 'String', 'label');

% cd-1: alone: white to start, 0 when cancelled, [r g b] when answered.
check('cd-1 cancel', uisetcolor(), 0);
d = ws_dialog();
check('cd-1 kind', d.Kind, 'uisetcolor');
check('cd-1 white', d.Color, [1 1 1]);
ws_answer('uisetcolor', [0.25 0.5 1]);
check('cd-1 answered', uisetcolor(), [0.25 0.5 1]);
% a text first input is always the title
check('cd-1 title only', uisetcolor('r'), 0);
d = ws_dialog();
check('cd-1 title', d.Title, 'r');
check('cd-1 title starts white', d.Color, [1 1 1]);

% cd-2: a colour specification starts the dialog and comes back on a cancel.
check('cd-2 cancel', uisetcolor([1 0 0]), [1 0 0]);
check('cd-2 start', ws_dialog().Color, [1 0 0]);
ws_answer('uisetcolor', [0 0 1]);
check('cd-2 answered', uisetcolor([1 0 0], 'Pick'), [0 0 1]);
check('cd-2 title', ws_dialog().Title, 'Pick');
expect_error('cd-2 out of range', 'uisetcolor([2 0 0])', '', 'Invalid color specification');
expect_error('cd-2 two values', 'uisetcolor([1 0])', '', 'Invalid color specification');
expect_error('cd-2 a cell', 'uisetcolor({1, 2})', '', 'Invalid color specification');

% cd-3: for an object: its colour starts the dialog and takes the answer.
ws_answer('uisetcolor', [0 1 0]);
check('cd-3 line', uisetcolor(l), [0 1 0]);
check('cd-3 line start', ws_dialog().Color, [0 0 1]);
check('cd-3 line set', get(l, 'Color'), [0 1 0]);
set(ax, 'Color', [0.5 0.5 0.5]);
ws_answer('uisetcolor', [1 1 0]);
check('cd-3 axes', uisetcolor(ax), [1 1 0]);
check('cd-3 axes start', ws_dialog().Color, [0.5 0.5 0.5]);
check('cd-3 axes set', get(ax, 'Color'), [1 1 0]);
ws_answer('uisetcolor', [0.2 0.2 0.2]);
uisetcolor(t);
check('cd-3 text set', get(t, 'Color'), [0.2 0.2 0.2]);
ws_answer('uisetcolor', [0 0 0]);
uisetcolor(f);
check('cd-3 figure set', get(f, 'Color'), [0 0 0]);
% a cancel leaves the object as it was and answers the starting colour
check('cd-3 cancel answers start', uisetcolor(l), [0 1 0]);
check('cd-3 cancel leaves line', get(l, 'Color'), [0 1 0]);
set(ax, 'Color', 'none');
check('cd-3 none starts black', uisetcolor(ax), [0 0 0]);
check('cd-3 cancel keeps none', get(ax, 'Color'), 'none');
% the object's figure becomes the current one
g = figure;
uisetcolor(l);
check('cd-3 figure made current', gcf, f);
delete(g);

% cd-4: argument checks, before any dialog opens.
n = ws_dialog().Count;
expect_error('cd-4 title not last', 'uisetcolor(''t'', 1)', '', 'title must be the last parameter passed to uisetcolor');
expect_error('cd-4 title not text', 'uisetcolor([1 0 0], 5)', '', 'Second argument (dialog title) must be a string');
lt = light('Parent', ax);
expect_error('cd-4 light', @() uisetcolor(lt), '', ...
             sprintf('Color selection is not supported for light objects, but only for\nobjects with Color or ForeGroundColor properties'));
expect_error('cd-4 stale handle', 'uisetcolor(123456.5)', '', 'Invalid handle');
expect_error('cd-4 two outputs', '[a, b] = uisetcolor()', 'VORMEL:maxlhs');
check('cd-4 no dialog opened', ws_dialog().Count, n);
ws_answer('uisetcolor', [1 2 3]);
expect_error('cd-4 answer out of range', 'uisetcolor()', 'VORMEL:Kodavine:BadAnswer');

% cd-5: a uicontrol's colour is its ForegroundColor, and it takes a font
% (when uicontrols are here).
try
    u = uicontrol('Parent', f);
catch err
    u = [];
end
if ~isempty(u)
    set(u, 'ForegroundColor', [0 0 1]);
    ws_answer('uisetcolor', [1 0 0]);
    uisetcolor(u);
    check('cd-5 uicontrol start', ws_dialog().Color, [0 0 1]);
    check('cd-5 uicontrol set', get(u, 'ForegroundColor'), [1 0 0]);
    set(u, 'FontSize', 9);
    ws_answer('uisetfont', struct('FontSize', 13, 'FontWeight', 'bold'));
    s = uisetfont(u);
    check('cd-5 uicontrol font start', ws_dialog().Font.FontSize, 9);
    check('cd-5 uicontrol font set', {get(u, 'FontSize'), get(u, 'FontWeight')}, {13, 'bold'});
    check('cd-5 uicontrol font cancel', uisetfont(u), 0);
    check('cd-5 uicontrol font kept', get(u, 'FontSize'), 13);
end

% fn-1: the font dialog alone: a default font; 0 when cancelled.
check('fn-1 cancel', uisetfont(), 0);
d = ws_dialog();
check('fn-1 kind', d.Kind, 'uisetfont');
check('fn-1 no initial font', d.InitialFont, false);
ws_answer('uisetfont', struct('FontName', 'Courier', 'FontSize', 14, 'FontWeight', 'bold'));
s = uisetfont('Fonts');
check('fn-1 title', ws_dialog().Title, 'Fonts');
check('fn-1 fields', fieldnames(s)', {'FontName', 'FontUnits', 'FontSize', 'FontWeight', 'FontAngle'});
check('fn-1 answered', {s.FontName, s.FontUnits, s.FontSize, s.FontWeight, s.FontAngle}, ...
      {'Courier', 'points', 14, 'bold', 'normal'});

% fn-2: a structure starts the dialog with the fields it holds.
uisetfont(struct('FontSize', 20));
d = ws_dialog();
check('fn-2 initial', d.InitialFont, true);
check('fn-2 size only', {d.Font.FontName, d.Font.FontSize, d.Font.FontWeight}, {'Helvetica', 20, 'normal'});
uisetfont(struct('FontName', 'Times', 'FontUnits', 'pixels', 'FontWeight', 'heavy', 'FontAngle', 'italic'));
d = ws_dialog();
check('fn-2 names outside the lists ignored', ...
      {d.Font.FontName, d.Font.FontUnits, d.Font.FontWeight, d.Font.FontAngle}, {'Times', 'pixels', 'normal', 'italic'});
ws_answer('uisetfont', struct('FontAngle', 'oblique'));
s = uisetfont(struct('FontSize', 9), 'Size nine');
check('fn-2 answered', {s.FontSize, s.FontAngle}, {9, 'oblique'});

% fn-3: for a text or an axes: its font starts the dialog and takes the answer.
set(t, 'FontName', 'Courier', 'FontSize', 11);
ws_answer('uisetfont', struct('FontSize', 18, 'FontAngle', 'italic'));
s = uisetfont(t);
check('fn-3 text start', {ws_dialog().Font.FontName, ws_dialog().Font.FontSize}, {'Courier', 11});
check('fn-3 text answer', {s.FontName, s.FontSize}, {'Courier', 18});
check('fn-3 text set', {get(t, 'FontSize'), get(t, 'FontAngle')}, {18, 'italic'});
check('fn-3 text cancel', uisetfont(t), 0);
check('fn-3 text cancel leaves it', get(t, 'FontSize'), 18);
ws_answer('uisetfont', struct('FontSize', 16, 'FontWeight', 'bold'));
uisetfont(ax, 'Axes font');
check('fn-3 axes set', {get(ax, 'FontSize'), get(ax, 'FontWeight')}, {16, 'bold'});
g = figure;
uisetfont(t);
check('fn-3 figure made current', gcf, f);
delete(g);

% fn-4: argument checks.
expect_error('fn-4 title not last', 'uisetfont(''t'', 1)', '', 'title must be the last parameter passed to uisetfont');
expect_error('fn-4 title not text', @() uisetfont(ax, 5), '', 'Second argument (dialog title) must be a string');
expect_error('fn-4 line', @() uisetfont(l), '', ...
             sprintf('Font selection is not supported for line objects, but only for\naxes, text, and uicontrols'));
expect_error('fn-4 figure', @() uisetfont(f), '', ...
             sprintf('Font selection is not supported for figure objects, but only for\naxes, text, and uicontrols'));
expect_error('fn-4 stale handle', 'uisetfont(123456.5)', '', 'Invalid object handle');
expect_error('fn-4 structure and a number', 'uisetfont(struct(''FontSize'', 3), 5)', '', ...
             'Second argument (dialog title) must be a string');
ws_answer('uisetfont', struct('FontSize', -1));
expect_error('fn-4 answer of a wrong form', @() uisetfont(t), 'VORMEL:Kodavine:BadAnswer');
check('fn-4 bad answer leaves the text', get(t, 'FontSize'), 18);

% tm-1: trmginput is not on this platform.
expect_error('tm-1', 'trmginput', '', 'Function trmginput is not available on this platform');
expect_error('tm-1 with arguments', 'trmginput(1, 2)', '', 'Function trmginput is not available on this platform');
