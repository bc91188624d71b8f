% The plot-family commands: creation forms, shapes, line specifications,
% colour and style cycling, errors, and the caller's arrays left alone.

% plot-1: plot(Y) on a fresh shell makes the figure, the axes and a line.
h = plot(1:10);
check('plot-1 count', numel(h), 1);
check('plot-1 XData', get(h, 'XData'), 1:10);
check('plot-1 YData', get(h, 'YData'), 1:10);
a = get(h, 'Parent');
check('plot-1 axes', get(a, 'Type'), 'axes');
check('plot-1 figure', get(get(a, 'Parent'), 'Type'), 'figure');

% plot-2: a matrix gives a line per column, coloured by ColorOrder.
h = plot([1 2 3; 4 5 6; 7 8 9; 10 11 12]);
check('plot-2 count', size(h), [3 1]);
check('plot-2 x', get(h(3), 'XData'), 1:4);
check('plot-2 y', get(h(2), 'YData'), [2 5 8 11]);
co = get(get(h(1), 'Parent'), 'ColorOrder');
check('plot-2 colour 1', get(h(1), 'Color'), co(1, :));
check('plot-2 colour 2', get(h(2), 'Color'), co(2, :));
check('plot-2 colour 3', get(h(3), 'Color'), co(3, :));

% plot-3: x with several y columns; Y transposed when its columns match x.
x = [1 2 3 4];
Y = [1 2 3 4; 5 6 7 8; 9 10 11 12];
h = plot(x, Y);
check('plot-3 rows of Y', numel(h), 3);
check('plot-3 y of line 2', get(h(2), 'YData'), [5 6 7 8]);
check('plot-3 x', get(h(1), 'XData'), x);

% plot-4: line specifications.
h = plot(1:3, [2 4 6], 'r--');
check('plot-4 colour', get(h, 'Color'), [1 0 0]);
check('plot-4 style', get(h, 'LineStyle'), '--');
check('plot-4 marker', get(h, 'Marker'), 'none');
h = plot(1:3, [2 4 6], 'o');
check('plot-4 marker only', get(h, 'LineStyle'), 'none');
check('plot-4 circle', get(h, 'Marker'), 'o');
h = plot(1:3, 1:3, 'g:s', 1:2, [5 6], 'k');
check('plot-4 groups', numel(h), 2);
check('plot-4 square', get(h(1), 'Marker'), 'square');
check('plot-4 dotted', get(h(1), 'LineStyle'), ':');
check('plot-4 black', get(h(2), 'Color'), [0 0 0]);

% plot-5: a scalar with a vector makes one line per point.
h = plot(1:3, 5);
check('plot-5 count', numel(h), 3);
check('plot-5 second', [get(h(2), 'XData') get(h(2), 'YData')], [2 5]);

% plot-6: property/value pairs after the data, and a spec before a pair.
h = plot(1:3, 'LineWidth', 2, 'Color', [0.5 0.5 0.5]);
check('plot-6 width', get(h, 'LineWidth'), 2);
check('plot-6 colour', get(h, 'Color'), [0.5 0.5 0.5]);
h = plot(1:3, [3 2 1], 'm', 'MarkerSize', 9);
check('plot-6 spec and pair', [get(h, 'Color') get(h, 'MarkerSize')], [1 0 1 9]);

% plot-7: errors with their messages.
expect_error('plot-7 sizes', 'plot([1 2 3], [1 2])', '', 'Vectors must be the same lengths.');
expect_error('plot-7 spec', 'plot(1:3, 1:3, ''foo'')', '', 'Error in color/linetype argument');
expect_error('plot-7 dims', 'plot(ones(2, 2, 2))', '', 'Data may not have more than 2 dimensions');
expect_error('plot-7 plot3 y missing', 'plot3(1:3, 1:3)', 'VORMEL:minrhs');
expect_error('plot-7 char data', 'plot(1:3, ''abc'', 1:3)', '');
f = get(get(h, 'Parent'), 'Parent');
try, line(1:2, 1:2, 'Parent', f); assert(false); catch e, check('plot-7 parent', e.message, 'Bad value for line property: ''Parent'''); end

% plot-8: empty data make no line.
h = plot([], []);
check('plot-8 none', numel(h), 0);

% plot-9: line takes its colour from ColorOrder too; line() keeps the factory.
h = line([1 2], [1 2]);
co = get(get(h, 'Parent'), 'ColorOrder');
check('plot-9 line colour', get(h, 'Color'), co(1, :));
h = line();
check('plot-9 factory colour', get(h, 'Color'), [1 1 1]);
h = line([1 2], [3 4], [5 6]);
check('plot-9 z', get(h, 'ZData'), [5 6]);

% plot-10: the caller's arrays are never touched, also while newplot and
% CreateFcn run (the row vector is not turned into a column in place).
x = [1 2 3];
y = [4 5 6];
seen = [];
h = plot(x, y, 'CreateFcn', 'seen = size(x);');
check('plot-10 seen by CreateFcn', seen, [1 3]);
check('plot-10 x', size(x), [1 3]);
check('plot-10 y', y, [4 5 6]);
e = zeros(0, 3);
plot(e, e);
check('plot-10 empty keeps its size', size(e), [0 3]);

% plot-11: plot3 and semilog commands make lines with their data.
h = plot3(1:3, 4:6, 7:9);
check('plot-11 plot3 z', get(h, 'ZData'), 7:9);
h = semilogx(1:3, [1 10 100]);
check('plot-11 semilogx', get(h, 'YData'), [1 10 100]);
h = loglog(1:3);
check('plot-11 loglog', get(h, 'YData'), 1:3);
h = semilogy([1 2], [3 4]);
check('plot-11 semilogy', get(h, 'XData'), [1 2]);

% plot-12: a CreateFcn that deletes its line leaves the handle list as made.
h = plot([1 2; 3 4], 'Tag', 'gone', 'CreateFcn', 'delete(findobj(''Tag'', ''gone''))');
check('plot-12 two handles', numel(h), 2);
check('plot-12 both gone', numel(findobj('Tag', 'gone')), 0);

% plot-13: the colour index wraps at the end of ColorOrder and starts again
% on every call; a colour in the line specification leaves the order where it is.
co = get(gca, 'ColorOrder');
n = size(co, 1);
h = plot(ones(2, n + 1));
check('plot-13 wraps', get(h(n + 1), 'Color'), co(1, :));
h = plot([1 2], [1 2; 3 4; 5 6]', 'r');
check('plot-13 all red', [get(h(1), 'Color') get(h(3), 'Color')], [1 0 0 1 0 0]);
h = plot(1:2);
check('plot-13 fresh start', get(h, 'Color'), co(1, :));

% fill-rgb: an M-by-N-by-3 C gives patch k the colours of its own column
% from the three planes, one RGB row per vertex.
X = [0 1; 1 2; 0 1]; Y = [0 0; 0 0; 1 1];
C = zeros(3, 2, 3); C(:, 1, 1) = 1; C(:, 2, 3) = 1; C(2, 2, 2) = 0.5;
h = fill(X, Y, C);
check('fill-rgb first', get(h(1), 'FaceVertexCData'), [1 0 0; 1 0 0; 1 0 0]);
check('fill-rgb second', get(h(2), 'FaceVertexCData'), [0 0 1; 0 0.5 1; 0 0 1]);
check('fill-rgb interp', get(h(1), 'FaceColor'), 'interp');
