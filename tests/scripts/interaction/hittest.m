% hittest: the object under a point of a figure (pixels from its
% bottom-left corner), or under its CurrentPoint.

f = figure('Position', [100 100 300 200]);
a = axes('Units', 'pixels', 'Position', [101 51 100 100]);
drawnow;

% ht-1: a point in the axes hits it; elsewhere the figure itself.
check('ht-1 axes', hittest(f, [150 100]), a);
check('ht-1 figure', hittest(f, [20 20]), f);
check('ht-1 fractions truncated', hittest(f, [150.7 100.2]), a);
check('ht-1 a NaN point hits nothing', hittest(f, [NaN 100]), []);
check('ht-1 integers are numbers too', hittest(f, uint8([150 100])), a);

% ht-2: without a point, CurrentPoint; without a figure, the current one.
ws_button_down(f, [150 100]);
drawnow;
check('ht-2 CurrentPoint', hittest(f), a);
check('ht-2 current figure', hittest, a);
g = figure('Position', [500 100 200 150]);
check('ht-2 another current figure', hittest, g);

% ht-3: what is hit follows what shows.
set(a, 'Visible', 'off');
check('ht-3 invisible axes missed', hittest(f, [150 100]), f);
set(a, 'Visible', 'on');

% ht-4: the checks.
expect_error('ht-4 axes', @() hittest(a), '', 'figure handle required');
expect_error('ht-4 root', @() hittest(0), '', 'figure handle required');
expect_error('ht-4 two figures', @() hittest([f g]), '', 'figure handle required');
expect_error('ht-4 text', @() hittest('f'), '', 'figure handle required');
expect_error('ht-4 deleted', @() hittest(12345), '', 'figure handle required');
size_msg = 'Point must be a 2 element vector';
expect_error('ht-4 three', @() hittest(f, [1 2 3]), '', size_msg);
expect_error('ht-4 one', @() hittest(f, 5), '', size_msg);
expect_error('ht-4 empty', @() hittest(f, []), '', size_msg);
expect_error('ht-4 text point', @() hittest(f, 'ab'), '', size_msg);
expect_error('ht-4 cell point', @() hittest(f, {1, 2}), '', size_msg);
expect_error('ht-4 inputs', @() hittest(f, [1 2], 3), 'VORMEL:maxrhs', 'Too many input arguments.');
expect_error('ht-4 outputs', '[x, y] = hittest', 'VORMEL:maxlhs', 'Too many output arguments.');
close('all');
