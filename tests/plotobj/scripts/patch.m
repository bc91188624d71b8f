% patch: the face-vertex data, the column form derived from it, colour and
% alpha data, checks and messages.
f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f);

% patch-1: factory values.
p = kdtest_object('patch', 'Parent', a);
check('patch-1 faces', get(p, 'Faces'), [1 2 3]);
check('patch-1 vertices', get(p, 'Vertices'), [0 1; 1 1; 0 0]);
check('patch-1 fvcdata', get(p, 'FaceVertexCData'), []);
check('patch-1 face', get(p, 'FaceColor'), [1 1 1]);
check('patch-1 edge', get(p, 'EdgeColor'), [0 0 0]);
check('patch-1 xdata', get(p, 'XData'), [0; 1; 0]);
check('patch-1 zdata', get(p, 'ZData'), zeros(0, 0));
check('patch-1 mapping', get(p, 'CDataMapping'), 'scaled');
check('patch-1 alpha mapping', get(p, 'AlphaDataMapping'), 'scaled');
check('patch-1 lighting', get(p, 'FaceLighting'), 'flat');

% patch-2: row data make one face.
set(p, 'XData', [0 1 1], 'YData', [0 0 1]);
check('patch-2 vertices', get(p, 'Vertices'), [0 0; 1 0; 1 1]);
check('patch-2 faces', get(p, 'Faces'), [1 2 3]);

% patch-3: matrices make one face per column.
q = kdtest_object('patch', 'Parent', a, 'XData', [0 2; 1 3; 1 3], 'YData', [0 0; 0 0; 1 1]);
check('patch-3 faces', get(q, 'Faces'), [1 2 3; 4 5 6]);
check('patch-3 rows', size(get(q, 'Vertices')), [6 2]);
check('patch-3 xdata back', get(q, 'XData'), [0 2; 1 3; 1 3]);

% patch-4: YData then a longer XData.
r = kdtest_object('patch', 'Parent', a);
set(r, 'YData', [5 6 7]);
set(r, 'XData', [1 2 3 4]);
v = get(r, 'Vertices');
check('patch-4 rows', size(v), [4 2]);
assert(isnan(v(4, 2)), 'patch-4 y of row 4 is NaN');
check('patch-4 faces', get(r, 'Faces'), [1 2 3]);

% patch-5: ZData [] on 2 columns changes nothing; on 3 columns one face.
set(r, 'ZData', []);
check('patch-5 unchanged', size(get(r, 'Vertices')), [4 2]);
t = kdtest_object('patch', 'Parent', a, 'Vertices', [0 0 1; 1 0 2; 1 1 3; 0 1 4], 'Faces', [1 2 3; 1 3 4]);
set(t, 'ZData', []);
check('patch-5 z removed', size(get(t, 'Vertices')), [4 2]);
check('patch-5 one face', get(t, 'Faces'), [1 2 3 4]);

% patch-6: reading XData pads after a NaN with the last value.
set(t, 'Vertices', [1 0; 2 0; 3 0; 4 0; 5 0], 'Faces', [1 2 NaN; 3 4 5]);
check('patch-6 padded', get(t, 'XData'), [1 3; 2 4; 2 5]);

% patch-7: checks and messages.
expect_error('patch-7 faces 0', @() set(t, 'Faces', [0 1 2]), '', ...
             'Faces values must be >= 1.0');
expect_fail('patch-7 faces -Inf', @() set(t, 'Faces', [1 -Inf 2]));
set(t, 'Faces', [1 2 NaN; 1 2 9]);
f7 = get(t, 'Faces');
assert(isequal(f7(:, 1:2), [1 2; 1 2]) && isnan(f7(1, 3)) && f7(2, 3) == 9, 'patch-7 beyond accepted');
expect_error('patch-7 0x2', @() set(t, 'Vertices', zeros(0, 2)), '', ...
             'Vertices array must have at least 2 and at most 3 columns (or be empty)');
expect_fail('patch-7 4 columns', @() set(t, 'Vertices', ones(2, 4)));
set(t, 'Vertices', []);
check('patch-7 empty accepted', get(t, 'Vertices'), []);
expect_error('patch-7 fvcdata 2 cols', @() set(t, 'FaceVertexCData', ones(3, 2)), '', ...
             'FaceVertexCData must be an Mx1 vector (indexed colors) or Mx3 matrix (RGB colors)');
expect_error('patch-7 alpha empty', @() set(t, 'FaceVertexAlphaData', []), '', ...
             'FaceVertexAlphaData must be an Mx1 vector of Alpha Values, or Alpha Map indicies.');
set(t, 'FaceVertexAlphaData', (1:5)' / 5);
check('patch-7 alpha', size(get(t, 'FaceVertexAlphaData')), [5 1]);
expect_fail('patch-7 cdata 3-by-2 planes', @() set(t, 'CData', ones(2, 3, 2)));
expect_fail('patch-7 cdata class', @() set(t, 'CData', uint8(1)));

% patch-8: CData of three planes becomes RGB FaceVertexCData.
set(t, 'CData', reshape((1:18) / 18, 2, 3, 3));
check('patch-8 fvc', size(get(t, 'FaceVertexCData')), [6 3]);
set(t, 'CData', [1 2 3]);
check('patch-8 indexed', get(t, 'FaceVertexCData'), [1; 2; 3]);

% patch-9: LineStyle, markers, alpha words.
set(t, 'LineStyle', '--', 'Marker', 'o', 'EdgeAlpha', 'interp', 'FaceAlpha', 0.25);
check('patch-9 style', get(t, 'LineStyle'), '--');
check('patch-9 marker', get(t, 'Marker'), 'o');
check('patch-9 edge alpha', get(t, 'EdgeAlpha'), 'interp');
check('patch-9 face alpha', get(t, 'FaceAlpha'), 0.25);
delete(f);
