% The plot commands and their axes: ColorOrder and LineStyleOrder
% cycling, NextPlot through hold, and the view, box and scale reset of a
% fresh plot; data limits follow a set of XData and YData.

% axes-1: two colours and two styles over four columns.
figure;
a = axes('ColorOrder', [1 0 0; 0 0 1], 'LineStyleOrder', {'-', '--'}, 'NextPlot', 'replacechildren');
h = plot(ones(2, 4));
check('axes-1 colours', [get(h(1), 'Color'); get(h(2), 'Color'); get(h(3), 'Color'); get(h(4), 'Color')], ...
      [1 0 0; 0 0 1; 1 0 0; 0 0 1]);
check('axes-1 styles', {get(h(1), 'LineStyle'), get(h(2), 'LineStyle'), get(h(3), 'LineStyle'), get(h(4), 'LineStyle')}, ...
      {'-', '-', '--', '--'});
% axes-2: a colour in the line specification steps the style on every line.
h = plot(1:2, [1 2; 3 4; 5 6]', 'k');
check('axes-2 styles', {get(h(1), 'LineStyle'), get(h(2), 'LineStyle'), get(h(3), 'LineStyle')}, {'-', '--', '-'});

% axes-3: a fresh plot sets View [0 90] and Box on; plot3 turns [0 90] 3-D.
figure;
h = plot(1:3);
a = get(h, 'Parent');
check('axes-3 view', get(a, 'View'), [0 90]);
check('axes-3 box', get(a, 'Box'), 'on');
plot3(1:3, 1:3, 1:3);
check('axes-3 3-D view', get(a, 'View'), [322.5 30]);

% axes-4: scales by command; hold keeps them.
semilogx(1:3, 1:3);
check('axes-4 semilogx', {get(a, 'XScale'), get(a, 'YScale')}, {'log', 'linear'});
hold('on');
loglog(1:3, 1:3);
check('axes-4 held', {get(a, 'XScale'), get(a, 'YScale')}, {'log', 'linear'});
n = numel(get(a, 'Children'));
plot(1:3);
check('axes-4 hold adds', numel(get(a, 'Children')), n + 1);
hold('off');
loglog(1:3, 1:3);
check('axes-4 loglog', {get(a, 'XScale'), get(a, 'YScale')}, {'log', 'log'});
plot(1:3);
check('axes-4 plot linear', {get(a, 'XScale'), get(a, 'YScale')}, {'linear', 'linear'});
check('axes-4 replace clears', numel(get(a, 'Children')), 1);

% axes-5: automatic limits follow a set of XData and YData.
h = get(a, 'Children');
set(h, 'XData', [2 8], 'YData', [-3 5]);
xl = get(a, 'XLim');
yl = get(a, 'YLim');
assert(xl(1) <= 2 && xl(2) >= 8, 'axes-5 x limits');
assert(yl(1) <= -3 && yl(2) >= 5, 'axes-5 y limits');
set(h, 'XData', [20 80]);
xl = get(a, 'XLim');
assert(xl(1) <= 20 && xl(2) >= 80 && xl(1) > 8, 'axes-5 x limits follow');
