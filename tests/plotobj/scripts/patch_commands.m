% patch, fill and fill3: the patch paths of the plot-family commands.
f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f);
set(0, 'CurrentFigure', f);

% patchcmd-1: patch(X, Y, C) with 4 x 10 data and a 1 x 10 C: one flat patch.
X = reshape(1:40, 4, 10); Y = X + 1; C = 1:10;
p = patch(X, Y, C);
check('patchcmd-1 one', numel(p), 1);
check('patchcmd-1 flat', get(p, 'FaceColor'), 'flat');
check('patchcmd-1 faces', size(get(p, 'Faces')), [10 4]);
check('patchcmd-1 cdata', get(p, 'FaceVertexCData'), (1:10)');
check('patchcmd-1 parent', get(p, 'Parent'), a);

% patchcmd-2: a colour name or an RGB colour makes an explicit FaceColor.
p2 = patch([0 1 1], [0 0 1], 'r');
check('patchcmd-2 red', get(p2, 'FaceColor'), [1 0 0]);
check('patchcmd-2 vertices', get(p2, 'Vertices'), [0 0; 1 0; 1 1]);
p3 = patch([0 1 1], [0 0 1], [0 1 0]);
check('patchcmd-2 rgb', get(p3, 'FaceColor'), [0 1 0]);

% patchcmd-3: fill makes one patch per column.
h = fill([0 2 4; 1 3 5; 1 3 5], [0 0 0; 0 0 0; 1 1 1], 'r');
check('patchcmd-3 three', numel(h), 3);
check('patchcmd-3 red', get(h(2), 'FaceColor'), [1 0 0]);
check('patchcmd-3 x of the second', get(h(2), 'XData'), [2; 3; 3]);
h2 = fill([0 2 4; 1 3 5; 1 3 5], [0 0 0; 0 0 0; 1 1 1], [1 0 0]);
check('patchcmd-3 rgb', get(h2(3), 'FaceColor'), [1 0 0]);

% patchcmd-4: per-vertex colours make interpolated faces.
h3 = fill([0 1 1]', [0 0 1]', [1 2 3]');
check('patchcmd-4 interp', get(h3, 'FaceColor'), 'interp');
check('patchcmd-4 cdata', get(h3, 'FaceVertexCData'), [1; 2; 3]);

% patchcmd-5: fill3 takes Z.
h4 = fill3([0 1 1], [0 0 1], [2 2 2], 'b');
check('patchcmd-5 z', get(h4, 'ZData'), [2; 2; 2]);

% patchcmd-6: checks and messages; nothing is left behind.
n = numel(get(a, 'Children'));
expect_error('patchcmd-6 C size', @() patch(X, Y, ones(2, 2)), '', 'Size of C must match sizes of X Y [Z]');
expect_error('patchcmd-6 C columns', @() fill(X, Y, 1:4), '', 'Length of C vector must match number of columns of X Y [Z] data');
expect_error('patchcmd-6 C vertices', @() fill(X, Y, (1:3)'), '', 'Length of C must match number of vertices per patch');
expect_error('patchcmd-6 C planes', @() fill(X, Y, ones(4, 10, 2)), '', 'C must be [MxN] or [MxNx3]');
expect_error('patchcmd-6 spec', @() fill(X, Y, 'foo'), '', 'Error in color/linetype argument');
check('patchcmd-6 none left', numel(get(a, 'Children')), n);

% patchcmd-7: patch with only pairs keeps the factory data.
p7 = patch('FaceColor', 'none');
check('patchcmd-7 faces', get(p7, 'Faces'), [1 2 3]);
check('patchcmd-7 face', get(p7, 'FaceColor'), 'none');
delete(f);
