% surface: creation forms, factory values, checks and messages.
f = kdtest_object('figure', 'Parent', 0);
a = kdtest_object('axes', 'Parent', f);
set(0, 'CurrentFigure', f);

% surface-1: surface(Z) makes ramps for X and Y and takes C from Z.
Z = reshape(1:35, 5, 7);
s = surface(Z);
check('surface-1 parent', get(s, 'Parent'), a);
check('surface-1 xdata', get(s, 'XData'), 1:7);
check('surface-1 ydata', get(s, 'YData'), (1:5)');
check('surface-1 zdata', get(s, 'ZData'), Z);
check('surface-1 cdata', get(s, 'CData'), Z);
check('surface-1 type', get(s, 'Type'), 'surface');

% surface-2: only pairs: the 3 x 3 factory surface.
s2 = surface('Parent', a, 'Tag', 'pairs');
check('surface-2 x', get(s2, 'XData'), [1 2 3; 1 2 3; 1 2 3]);
check('surface-2 y', get(s2, 'YData'), [1 1 1; 2 2 2; 3 3 3]);
check('surface-2 z', get(s2, 'ZData'), eye(3));
check('surface-2 c', get(s2, 'CData'), eye(3));
check('surface-2 face', get(s2, 'FaceColor'), 'flat');
check('surface-2 edge', get(s2, 'EdgeColor'), [0 0 0]);
check('surface-2 mesh', get(s2, 'MeshStyle'), 'both');
check('surface-2 width', get(s2, 'LineWidth'), 0.5);
check('surface-2 marker', get(s2, 'Marker'), 'none');
check('surface-2 mec', get(s2, 'MarkerEdgeColor'), 'auto');
check('surface-2 mfc', get(s2, 'MarkerFaceColor'), 'none');
check('surface-2 alpha', get(s2, 'FaceAlpha'), 1);
check('surface-2 lighting', get(s2, 'FaceLighting'), 'flat');
check('surface-2 edge lighting', get(s2, 'EdgeLighting'), 'none');
check('surface-2 back', get(s2, 'BackFaceLighting'), 'reverselit');
check('surface-2 ambient', get(s2, 'AmbientStrength'), 0.3);
check('surface-2 normal mode', get(s2, 'NormalMode'), 'auto');
check('surface-2 mapping', get(s2, 'CDataMapping'), 'scaled');
check('surface-2 erase', get(s2, 'EraseMode'), 'normal');

% surface-3: the command's argument checks; nothing is left behind.
n = numel(get(a, 'Children'));
expect_error('surface-3 char', @() surface(ones(3), 'x'), '', 'Arguments that are not parameter/value pairs must be numeric');
expect_error('surface-3 vector', @() surface([1 2 3 4 5]), '', 'Z must be a matrix, not a scalar or vector');
expect_fail('surface-3 sizes', @() surface(1:3, 1:2, ones(3, 3)));
expect_fail('surface-3 bad pair', @() surface(ones(2), 'NoSuch', 1));
check('surface-3 nothing made', numel(get(a, 'Children')), n);

% surface-4: X, Y, Z, C forms.
s4 = surface(1:3, (1:2)', [1 2 3; 4 5 6], [6 5 4; 3 2 1]);
check('surface-4 c', get(s4, 'CData'), [6 5 4; 3 2 1]);
check('surface-4 x', get(s4, 'XData'), 1:3);

% surface-5: property checks and messages.
expect_error('surface-5 cdata shape', @() set(s4, 'CData', ones(2, 3, 2)), '', ...
             'CData must be an M-by-N matrix or M-by-N-by-3 array');
set(s4, 'CData', uint8([1 2 3; 4 5 6]));
check('surface-5 uint8 kept', class(get(s4, 'CData')), 'uint8');
expect_fail('surface-5 width', @() set(s4, 'LineWidth', 0));
expect_fail('surface-5 alpha', @() set(s4, 'FaceAlpha', 2));
set(s4, 'FaceColor', 'texturemap', 'FaceAlpha', 'texturemap', 'MeshStyle', 'column', 'LineStyle', ':');
check('surface-5 texture', get(s4, 'FaceColor'), 'texturemap');
check('surface-5 mesh', get(s4, 'MeshStyle'), 'column');
check('surface-5 style', get(s4, 'LineStyle'), ':');

% surface-6: VertexNormals and NormalMode.
s6 = surface(ones(3, 3));
vn = get(s6, 'VertexNormals');
check('surface-6 normals size', size(vn), [3 3 3]);
check('surface-6 flat up', vn(:, :, 3) > 0, true(3, 3));
check('surface-6 still auto', get(s6, 'NormalMode'), 'auto');
set(s6, 'VertexNormals', zeros(3, 3, 3));
check('surface-6 manual', get(s6, 'NormalMode'), 'manual');
set(s6, 'ZData', 2 * ones(3, 3));
check('surface-6 kept', get(s6, 'VertexNormals'), zeros(3, 3, 3));
set(s6, 'NormalMode', 'auto');
check('surface-6 recomputed', size(get(s6, 'VertexNormals')), [3 3 3]);

% surface-7: defaults of the axes apply.
set(a, 'DefaultSurfaceEdgeColor', 'none');
s7 = surface(ones(2));
check('surface-7 default', get(s7, 'EdgeColor'), 'none');
delete(f);
