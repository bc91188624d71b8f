% The figure's properties: factory values, checks and their messages,
% paper geometry, and the window following them.

f = figure;
% prop-1: factory values.
check('prop-1 Position', get(f, 'Position'), [100 100 660 520]);
check('prop-1 Color', get(f, 'Color'), [0 0 0]);
check('prop-1 Colormap size', size(get(f, 'Colormap')), [64 3]);
cm = get(f, 'Colormap');
check('prop-1 Colormap first row', cm(1, :), [1 0 0]);
check('prop-1 CloseRequestFcn', get(f, 'CloseRequestFcn'), 'closereq');
check('prop-1 MinColormap', get(f, 'MinColormap'), 64);
check('prop-1 NextPlot', get(f, 'NextPlot'), 'add');
check('prop-1 PaperType', get(f, 'PaperType'), 'usletter');
check('prop-1 PaperPosition', get(f, 'PaperPosition'), [0.25 2.5 8 6]);
check('prop-1 Units', get(f, 'Units'), 'pixels');
check('prop-1 PointerShapeHotSpot', get(f, 'PointerShapeHotSpot'), [1 1]);
check('prop-1 Alphamap', size(get(f, 'Alphamap')), [1 64]);

% prop-2: checks and their messages.
cmsg = 'Colormap must be an M-by-3 array of RGB color intensities';
set(f, 'Colormap', zeros(0, 0));
set(f, 'Colormap', zeros(0, 3));
check('prop-2 empty colormap', size(get(f, 'Colormap')), [0 0]);
expect_error('prop-2 0x5', 'set(1, ''Colormap'', zeros(0, 5))', '', cmsg);
expect_error('prop-2 3x4', 'set(1, ''Colormap'', zeros(3, 4))', '', cmsg);
expect_error('prop-2 char', 'set(1, ''Colormap'', ''abc'')', '', 'Colormap must be an array of type double, float or sparse');
expect_error('prop-2 range', 'set(1, ''Colormap'', [0 0 1.5])', '', 'All colormap intensities must be between 0 and 1');
expect_error('prop-2 NaN', 'set(1, ''Colormap'', [0 NaN 1])', '', 'All colormap intensities must be between 0 and 1');
expect_error('prop-2 CurrentAxes', 'set(1, ''CurrentAxes'', 12345.5)', '', 'Argument specifed must be a valid axes handle');
expect_error('prop-2 CurrentAxes class', 'set(1, ''CurrentAxes'', 1)', '', ...
             'figure handle passed to ''CurrentAxes'' property - valid axes handle required');
expect_error('prop-2 PointerShapeCData', 'set(1, ''PointerShapeCData'', ones(3))', '', 'PointerShapeCData must be 16-by-16');
expect_error('prop-2 hot spot shape', 'set(1, ''PointerShapeHotSpot'', [1 2 3])', '', 'PointerShapeHotSpot must be 1-by-2');
set(f, 'PointerShapeHotSpot', [16 16]);
for bad = {[0 5], [1 17]}
    try
        set(f, 'PointerShapeHotSpot', bad{1});
        error('test:failed', 'prop-2 hot spot range');
    catch err
        assert(~strcmp(err.identifier, 'test:failed'), err.message);
    end
end
expect_error('prop-2 position', 'set(1, ''Position'', [1 1 0 5])', '', 'Width and height must be > 0');
expect_error('prop-2 position Inf', 'set(1, ''Position'', [Inf 1 5 5])', '', 'Values must be finite and non-NaN');

% prop-3: paper geometry.
set(f, 'PaperOrientation', 'landscape', 'PaperType', 'A4');
s = get(f, 'PaperSize');
assert(abs(s(1) - 297 / 25.4) < 1e-9 && abs(s(2) - 210 / 25.4) < 1e-9, 'prop-3 A4 landscape');
set(f, 'PaperOrientation', 'portrait');
set(f, 'PaperSize', [8.5 11]);
check('prop-3 letter matched', get(f, 'PaperType'), 'usletter');
set(f, 'PaperSize', [5 5]);
check('prop-3 custom', get(f, 'PaperType'), '<custom>');
expect_error('prop-3 zero', 'set(1, ''PaperSize'', [0 11])', '', 'Width and height must be > 0');
expect_error('prop-3 NaN', 'set(1, ''PaperSize'', [NaN 11])', '', 'Width and height must be > 0');
expect_error('prop-3 Inf', 'set(1, ''PaperSize'', [Inf 11])', '', 'Width and height must be > 0');
set(f, 'PaperUnits', 'normalized');
check('prop-3 normalized size', get(f, 'PaperSize'), [1 1]);
set(f, 'PaperUnits', 'inches', 'PaperType', 'usletter');
set(f, 'PaperUnits', 'centimeters');
s = get(f, 'PaperSize');
assert(abs(s(1) - 8.5 / 0.39400016548006955) < 1e-6, 'prop-3 centimeters');
set(f, 'PaperUnits', 'inches');
set(f, 'Position', [100 100 560 420], 'PaperPositionMode', 'auto');
p = get(f, 'PaperPosition');
assert(abs(p(3) - 560 / 96) < 1e-9 && abs(p(1) - (8.5 - 560 / 96) / 2) < 0.02, 'prop-3 centred');
check('prop-3 mode stays auto', get(f, 'PaperPositionMode'), 'auto');

% prop-4: the window follows the figure.
w = ws_window(f);
check('prop-4 size', w.Size, [560 420]);
check('prop-4 title', w.Title, 'Figure No. 1');
set(f, 'Name', 'Data');
w = ws_window(f);
check('prop-4 title with name', w.Title, 'Figure No. 1: Data');
set(f, 'Name', '%s%s%n');
w = ws_window(f);
check('prop-4 name is no format', w.Title, 'Figure No. 1: %s%s%n');
set(f, 'Pointer', 'crosshair');
w = ws_window(f);
check('prop-4 pointer', w.Pointer, 2);
set(f, 'Visible', 'off');
w = ws_window(f);
check('prop-4 hidden', w.Visible, false);
set(f, 'Visible', 'on');
map = [0 0 0; 1 1 1; 0.5 0.5 0.5];
set(f, 'Colormap', map);
w = ws_window(f);
check('prop-4 colormap', w.Colormap, map);
n = w.ColormapInstalls;
set(f, 'Colormap', map);
w = ws_window(f);
check('prop-4 same colormap no install', w.ColormapInstalls, n);
d = get(f, 'Dithermap');
set(f, 'Dithermap', d(1:4, :));
w = ws_window(f);
check('prop-4 dithermap', w.Dithermap, d(1:4, :));
check('prop-4 colormap kept', w.Colormap, map);
set(f, 'Color', [1 0 0]);
w = ws_window(f);
check('prop-4 background', w.Background, [1 0 0]);
fc = get(f, 'FixedColors');
check('prop-4 fixed colours', fc, [0 0 0; 1 1 1; 1 0 0]);
set(f, 'Color', 'none');
check('prop-4 fixed colour released', get(f, 'FixedColors'), [0 0 0; 1 1 1]);
delete(f);

% prop-5: built-in menus and toolbar, unless MenuBar and ToolBar say otherwise.
set(0, 'ShowHiddenHandles', 'on');
g = figure;
types = get(get(g, 'Children'), 'Type');
assert(any(strcmp(types, 'uimenu')) && any(strcmp(types, 'uitoolbar')), 'prop-5 built-ins');
set(g, 'MenuBar', 'none');
check('prop-5 none', numel(get(g, 'Children')), 0);
set(g, 'MenuBar', 'figure', 'ToolBar', 'none');
types = get(get(g, 'Children'), 'Type');
assert(any(strcmp(types, 'uimenu')) && ~any(strcmp(types, 'uitoolbar')), 'prop-5 menus only');
set(0, 'ShowHiddenHandles', 'off');
delete(g);

% prop-6: listings.  get lists the public properties, set the settable
% ones with their choices; the hidden ones show once HideUndocumented is off.
f = figure;
g = get(f);
check('prop-6 get count', numel(fieldnames(g)), 61);
assert(~isfield(g, 'CurrentKey') && ~isfield(g, 'ToolBar') && isfield(g, 'PaperType'), 'prop-6 hidden');
check('prop-6 IntegerHandle', g.IntegerHandle, 'on');
check('prop-6 Renderer', g.Renderer, 'painters');
check('prop-6 SelectionType', g.SelectionType, 'normal');
check('prop-6 CurrentAxes', g.CurrentAxes, []);
check('prop-6 CurrentCharacter', g.CurrentCharacter, '');
lastwarn('');
s = set(f);
check('prop-6 Renderer choices', s.Renderer, {'painters'; 'zbuffer'; 'OpenGL'});
check('prop-6 NextPlot choices', s.NextPlot, {'add'; 'replace'; 'replacechildren'});
check('prop-6 PaperType first', s.PaperType(1:2), {'usletter'; 'uslegal'});
assert(~isfield(s, 'FixedColors') && isfield(s, 'CurrentPoint'), 'prop-6 read-only left out');
set(0, 'HideUndocumented', 'off');
g = get(f);
check('prop-6 CurrentKey', g.CurrentKey, '');
check('prop-6 ToolBar', g.ToolBar, 'auto');
check('prop-6 ActivePositionProperty', g.ActivePositionProperty, 'position');
set(0, 'HideUndocumented', 'on');
delete(f);

% prop-7: Position and OuterPosition choose the active one and move the
% window; Units converts them.
set(0, 'HideUndocumented', 'off');
f = figure('Position', [101 201 300 200]);
w = ws_window(f);
check('prop-7 window rect', w.Rect, [100 624 400 824]);
check('prop-7 active', get(f, 'ActivePositionProperty'), 'position');
set(f, 'OuterPosition', [51 51 400 300]);
check('prop-7 outer active', get(f, 'ActivePositionProperty'), 'outerposition');
w = ws_window(f);
check('prop-7 outer rect', w.OuterRect, [50 674 450 974]);
set(f, 'Position', [101 201 300 200]);
check('prop-7 active again', get(f, 'ActivePositionProperty'), 'position');
set(f, 'Units', 'normalized');
p = get(f, 'Position');
assert(abs(p(3) - 300 / 1280) < 1e-12 && abs(p(4) - 200 / 1024) < 1e-12, 'prop-7 normalized');
set(f, 'Units', 'pixels');
check('prop-7 back to pixels', get(f, 'Position'), [101 201 300 200]);
set(0, 'HideUndocumented', 'on');
delete(f);
