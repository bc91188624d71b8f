% The native controls follow the properties: Extent measured in the
% figure's window, CData with NaN pixels, colours, positions, tooltips,
% and what waits while a control's values do not fit.

f = figure;

% layer-1: Extent counts one line of a button while Max - Min is at most
% 1, every line when it is more, and every line of a text; 2 pixels of
% margin on every side.
two = sprintf('ab\ncdefgh');
b = uicontrol('String', two);
one = get(b, 'Extent');
set(b, 'String', 'ab');
check('layer-1 first line only', get(b, 'Extent'), one);
set(b, 'String', two, 'Max', 2);
both = get(b, 'Extent');
check('layer-1 both lines: wider', both(3) > one(3), true);
check('layer-1 both lines: twice the text height', both(4) - 4, 2 * (one(4) - 4));
t = uicontrol('Style', 'text', 'String', two);
check('layer-1 text counts every line', get(t, 'Extent'), both);
e = uicontrol('String', '');
check('layer-1 empty string: the margins', get(e, 'Extent'), [0 0 4 4]);
set(b, 'Units', 'normalized');
p = get(f, 'Position');
got = get(b, 'Extent');
check('layer-1 in the control''s units', abs(got(3:4) - both(3:4) ./ p(3:4)) < 1e-12, [true true]);

% layer-2: CData with NaN in its first plane shows the factory background
% there; the control's own value keeps the NaN.
c = uicontrol('Style', 'togglebutton');
img = zeros(2, 2, 3);
img(1, 2, 1) = NaN;
img(2, 1, :) = 1;
set(c, 'CData', img);
n = ws_control(c);
bg = get(0, 'FactoryUicontrolBackgroundColor');
check('layer-2 NaN pixel', pixel(n.CData, 1, 2), bg);
check('layer-2 other pixels', pixel(n.CData, 2, 1), [1 1 1]);
check('layer-2 the property keeps NaN', isnan(get(c, 'CData')), isnan(img));
set(c, 'CData', ones(1, 1, 3) * 0.5);
n = ws_control(c);
check('layer-2 plain cdata as given', pixel(n.CData, 1, 1), [0.5 0.5 0.5]);
d = uicontrol('Style', 'pushbutton', 'CData', img);
n = ws_control(d);
check('layer-2 a new native control converts too', pixel(n.CData, 1, 2), bg);

% layer-3: colours, tooltip, position and alignment reach the native control.
set(b, 'BackgroundColor', [1 0 0], 'ForegroundColor', [0 0 1], 'TooltipString', 'tip', ...
    'HorizontalAlignment', 'right', 'Units', 'pixels', 'Position', [10 30 50 25]);
drawnow;
n = ws_control(b);
check('layer-3 colours', [n.BackgroundColor n.ForegroundColor], [1 0 0 0 0 1]);
check('layer-3 tooltip', n.TooltipString, 'tip');
check('layer-3 alignment', n.HorizontalAlignment, 2);
r = ws_window(f);
h = r.Size(2);
check('layer-3 position', n.Position, [9 h - 30 - 25 + 1 59 h - 30 + 1]);
set(b, 'Visible', 'off');
n = ws_control(b);
check('layer-3 hidden', n.Visible, 0);

% layer-4: a control whose values stop fitting loses its native control
% at the next redraw and gets a new one when they fit again.
s = uicontrol('Style', 'slider', 'Value', 0.5);
set(s, 'Value', 3);
drawnow;
check('layer-4 removed', isempty(ws_control(s)), true);
set(s, 'Value', 0.25);
n = ws_control(s);
check('layer-4 shown again', n.Value, 0.25);
set(s, 'Min', 5);
drawnow;
set(s, 'TooltipString', 'later', 'Min', 0);
n = ws_control(s);
check('layer-4 what changed meanwhile', n.TooltipString, 'later');

% layer-4b: while a shown control fails, changes wait in its record and
% the next redraw pushes them.
s = uicontrol('Style', 'slider', 'Value', 0.5);
set(s, 'Value', 2);
set(s, 'TooltipString', 'waits', 'String', 'label', 'CData', zeros(1, 1, 3));
n = ws_control(s);
check('layer-4b still the old ones', {n.TooltipString, isempty(n.String), isempty(n.CData)}, {'', true, true});
set(s, 'Value', 1);
drawnow;
n = ws_control(s);
check('layer-4b pushed', {n.Value, n.TooltipString, n.String, size(n.CData)}, {1, 'waits', {'label'}, [1 1 3]});

% layer-5: one font-height reference: a normalized font is a fraction of
% the control's own pixel height.
set(f, 'Position', [100 100 400 300]);
drawnow;
k = uicontrol('Units', 'normalized', 'Position', [0 0 0.5 0.2], 'FontUnits', 'normalized', 'FontSize', 0.5);
n = ws_control(k);
ppp = get(0, 'ScreenPixelsPerInch') / 72;
check('layer-5 made', abs(n.FontSize - 0.5 * 60 / ppp) < 1e-9, true);
set(k, 'Position', [0 0 0.5 0.4]);
n = ws_control(k);
check('layer-5 moved', abs(n.FontSize - 0.5 * 120 / ppp) < 1e-9, true);
set(f, 'Position', [100 100 400 150]);
drawnow;
n = ws_control(k);
check('layer-5 the figure resized', abs(n.FontSize - 0.5 * 60 / ppp) < 1e-9, true);

% layer-6: a position far past the pixel range is held to it.
z = uicontrol('Units', 'normalized', 'Position', [0 0 1e300 1e300]);
n = ws_control(z);
check('layer-6 held', n.Position(3), 2147483647);
delete(z);

% layer-7: a control leaving for another figure takes a new native control
% there; a deleted one leaves none behind.
g = figure;
set(s, 'Parent', g);
n = ws_control(s);
check('layer-7 moved', isempty(n), false);
delete(s);
check('layer-7 gone', ishandle(s), false);
close('all');

function rgb = pixel(c, i, j)
    rgb = [c(i, j, 1) c(i, j, 2) c(i, j, 3)];
end
