% The axes' properties as users see them: factory values, the checks of
% the converters, View and the camera, the aspect ratios, CurrentPoint.

f = struct2handle(struct('type', 'figure', 'handle', 1, 'properties', struct(), ...
                         'children', [], 'special', []), 0);
a = axes;

% props-1: factory values.
check('props-1 XLim', get(a, 'XLim'), [0 1]);
check('props-1 XLimMode', get(a, 'XLimMode'), 'auto');
check('props-1 View', get(a, 'View'), [0 90]);
check('props-1 Position', get(a, 'Position'), [0.13 0.11 0.775 0.815]);
check('props-1 Units', get(a, 'Units'), 'normalized');
check('props-1 Color', get(a, 'Color'), 'none');
check('props-1 XColor', get(a, 'XColor'), [1 1 1]);
check('props-1 ColorOrder', get(a, 'ColorOrder'), [0 1 1; 1 0 1; 1 1 0; 1 0 0; 0 1 0; 0 0 1]);
check('props-1 LineStyleOrder', get(a, 'LineStyleOrder'), '-');
check('props-1 LineWidth', get(a, 'LineWidth'), 0.5);
check('props-1 NextPlot', get(a, 'NextPlot'), 'replace');
check('props-1 GridLineStyle', get(a, 'GridLineStyle'), ':');
check('props-1 Layer', get(a, 'Layer'), 'bottom');
check('props-1 TickLength', get(a, 'TickLength'), [0.01 0.025]);
check('props-1 TickDir', get(a, 'TickDir'), 'in');
check('props-1 XAxisLocation', get(a, 'XAxisLocation'), 'bottom');
check('props-1 YAxisLocation', get(a, 'YAxisLocation'), 'left');
check('props-1 Projection', get(a, 'Projection'), 'orthographic');
check('props-1 DataAspectRatio', get(a, 'DataAspectRatio'), [1 1 1]);
check('props-1 PlotBoxAspectRatio', get(a, 'PlotBoxAspectRatio'), [1 1 1]);
check('props-1 XScale', get(a, 'XScale'), 'linear');
check('props-1 XTick class', class(get(a, 'XTick')), 'double');
check('props-1 Box', get(a, 'Box'), 'off');

% props-2: the converters' checks and their messages.
expect_error('props-2 View shape', @() set(a, 'View', [1 2 3]), '', ...
             'View [azimuth elevation] must be a two element vector');
expect_error('props-2 View text', @() set(a, 'View', 'ab'), '', 'View [azimuth elevation] must be numeric');
expect_error('props-2 DAR zero', @() set(a, 'DataAspectRatio', [1 0 1]), '', ...
             'DataAspectRatio vaules must be finite and greater than zero');
expect_error('props-2 DAR two', @() set(a, 'DataAspectRatio', [1 1]), '', ...
             'DataAspectRatio must be a 3 element numeric vector');
expect_error('props-2 PBAR text', @() set(a, 'PlotBoxAspectRatio', 'x'), '', 'PlotBoxAspectRatio must be numeric');
expect_error('props-2 ColorOrder empty', @() set(a, 'ColorOrder', zeros(0, 3)), '', ...
             'ColorOrder must contain at least one color');
expect_error('props-2 ColorOrder shape', @() set(a, 'ColorOrder', zeros(2, 2)), '', ...
             'Colormap must be an M-by-3 array of RGB color intensities');
expect_error('props-2 Xform', @() set(a, 'Xform', eye(3)), '', 'A 4x4 matrix is required for the XForm property');
expect_error('props-2 CameraUpVector', @() set(a, 'CameraUpVector', [1 2]), '', '3 element numeric vector required');
expect_error('props-2 LineStyleOrder colour', @() set(a, 'LineStyleOrder', 'r-'), '', ...
             'Bad value for axes property: ''LineStyleOrder''');
expect_error('props-2 LineStyleOrder bar', @() set(a, 'LineStyleOrder', '|'), '', ...
             'Bad value for axes property: ''LineStyleOrder''');
expect_error('props-2 CurrentPoint', @() set(a, 'CurrentPoint', [1 2]), '', ...
             'Attempt to modify read-only axes property: ''CurrentPoint''');
expect_error('props-2 AspectRatio zero', @() set(a, 'AspectRatio', [0 1]), '', ...
             'Bad value for axes property: ''AspectRatio''');

% props-3: LineStyleOrder splits at "|"; ColorOrder keeps the rows.
set(a, 'LineStyleOrder', '-|--|:o');
check('props-3 LineStyleOrder', size(get(a, 'LineStyleOrder'), 1), 3);
set(a, 'ColorOrder', [1 0 0; 0 0 1]);
check('props-3 ColorOrder', get(a, 'ColorOrder'), [1 0 0; 0 0 1]);

% props-4: View and the camera.  A new View puts the camera back on auto
% but leaves a manual view angle manual.
set(a, 'CameraPosition', [1 2 3], 'CameraViewAngle', 10);
check('props-4 manual', get(a, 'CameraPositionMode'), 'manual');
set(a, 'View', [-37.5 30]);
check('props-4 position auto', get(a, 'CameraPositionMode'), 'auto');
check('props-4 target auto', get(a, 'CameraTargetMode'), 'auto');
check('props-4 angle stays manual', get(a, 'CameraViewAngleMode'), 'manual');
check('props-4 3-D up', get(a, 'CameraUpVector'), [0 0 1]);
check('props-4 target at the centre', get(a, 'CameraTarget'), [0.5 0.5 0.5]);
set(a, 'View', [0 90], 'CameraViewAngleMode', 'auto');
check('props-4 2-D up', get(a, 'CameraUpVector'), [0 1 0]);
set(a, 'XDir', 'reverse', 'CameraUpVector', [1 0 0]);
check('props-4 up read back unreversed', get(a, 'CameraUpVector'), [1 0 0]);
set(a, 'XDir', 'normal', 'CameraUpVectorMode', 'auto');

% props-5: the WarpToFill rule follows the three modes.
check('props-5 on', get(a, 'WarpToFill'), 'on');
set(a, 'DataAspectRatioMode', 'manual');
check('props-5 off', get(a, 'WarpToFill'), 'off');
set(a, 'DataAspectRatioMode', 'auto');
check('props-5 on again', get(a, 'WarpToFill'), 'on');

% props-6: AspectRatio sets the ratios it is given, and makes them manual.
set(a, 'AspectRatio', [NaN 2]);
check('props-6 DAR', get(a, 'DataAspectRatio'), [1 2 1]);
check('props-6 DAR manual', get(a, 'DataAspectRatioMode'), 'manual');
check('props-6 PBAR auto', get(a, 'PlotBoxAspectRatioMode'), 'auto');
set(a, 'DataAspectRatioMode', 'auto');

% props-7: CurrentPoint is a fresh 2-by-3 value.
p = get(a, 'CurrentPoint');
check('props-7 shape', size(p), [2 3]);

% props-8: limits, ticks, modes.
set(a, 'XTick', [0 0.5 1]);
check('props-8 XTickMode', get(a, 'XTickMode'), 'manual');
check('props-8 XTick', get(a, 'XTick'), [0 0.5 1]);
set(a, 'YTickLabel', 'a|b|c');
check('props-8 labels split', size(get(a, 'YTickLabel'), 1), 3);
set(a, 'XScale', 'log', 'XGrid', 'on');
check('props-8 log minor grid', get(a, 'XMinorGrid'), 'on');
check('props-8 log minor tick', get(a, 'XMinorTick'), 'on');
set(a, 'XScale', 'linear');
check('props-8 linear minor tick', get(a, 'XMinorTick'), 'off');
set(a, 'ZLim', [-1 5]);
check('props-8 ZLimMode', get(a, 'ZLimMode'), 'manual');
set(a, 'ZLimMode', 'auto');
check('props-8 ZLim back', get(a, 'ZLim'), [0 1]);
