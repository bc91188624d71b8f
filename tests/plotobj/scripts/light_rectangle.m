% light and rectangle: factory values, checks and messages.
f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f);
set(0, 'CurrentFigure', f);

% light-1: a white infinite light at [1 0 1].
l = light;
check('light-1 parent', get(l, 'Parent'), a);
check('light-1 position', get(l, 'Position'), [1 0 1]);
check('light-1 color', get(l, 'Color'), [1 1 1]);
check('light-1 style', get(l, 'Style'), 'infinite');
set(l, 'Style', 'local', 'Color', 'r', 'Position', [0 0 5]);
check('light-1 set', {get(l, 'Style'), get(l, 'Color'), get(l, 'Position')}, {'local', [1 0 0], [0 0 5]});

% light-2: bad values leave no light behind.
n = numel(get(a, 'Children'));
expect_fail('light-2 NaN', @() light('Position', [NaN 0 0]));
expect_fail('light-2 data argument', @() light(1));
check('light-2 none left', numel(get(a, 'Children')), n);

% rectangle-1: factory values.
r = rectangle;
check('rectangle-1 position', get(r, 'Position'), [0 0 1 1]);
check('rectangle-1 curvature', get(r, 'Curvature'), [0 0]);
check('rectangle-1 face', get(r, 'FaceColor'), 'none');
check('rectangle-1 edge', get(r, 'EdgeColor'), [0 0 0]);
check('rectangle-1 style', get(r, 'LineStyle'), '-');
check('rectangle-1 width', get(r, 'LineWidth'), 0.5);

% rectangle-2: Curvature checks.
set(r, 'Curvature', 0.5);
check('rectangle-2 one value', get(r, 'Curvature'), 0.5);
set(r, 'Curvature', [1 1]);
check('rectangle-2 ellipse', get(r, 'Curvature'), [1 1]);
expect_error('rectangle-2 range', @() set(r, 'Curvature', [0.5 1.2]), '', ...
             'Curvature values must be between 0 and 1 inclusive');
expect_error('rectangle-2 three', @() set(r, 'Curvature', [0.1 0.2 0.3]), '', ...
             'Bad value for rectangle property: ''Curvature''');
expect_fail('rectangle-2 width', @() set(r, 'Position', [0 0 0 1]));
set(r, 'FaceColor', [0 1 0], 'EdgeColor', 'none');
check('rectangle-2 face', get(r, 'FaceColor'), [0 1 0]);
check('rectangle-2 edge', get(r, 'EdgeColor'), 'none');

% rectangle-3: a data argument or a bad pair leaves nothing behind.
n = numel(get(a, 'Children'));
expect_fail('rectangle-3 data', @() rectangle(1));
expect_fail('rectangle-3 bad pair', @() rectangle('Curvature', 3));
check('rectangle-3 none left', numel(get(a, 'Children')), n);
delete(f);
