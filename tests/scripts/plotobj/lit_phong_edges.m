% Surfaces and patches lit per pixel, with edges and without, as getframe
% shows them.  Grey faces under white lights stay grey, so the only pure
% red pixels are those of the red edges.  The edges seen are those seen
% over the same object lit per vertex (the faces' depths do not depend on
% how they are lit), and every pixel not taken by an edge is the pixel of
% the same object drawn without edges: the faces under an edge are drawn
% before it, and faces drawn after it cover it where they are nearer.

f = figure('Position', [100 100 120 120], 'Color', [1 1 1], 'Renderer', 'zbuffer', ...
           'Colormap', repmat(linspace(0.2, 0.9, 64)', 1, 3));
a = axes('Units', 'pixels', 'Position', [1 1 120 120], 'Visible', 'off', 'View', [-37.5 30]);
[x, y] = meshgrid(linspace(-2, 2, 25), linspace(-2, 2, 21));
z = x .* exp(-x.^2 - y.^2);
light('Position', [1 0.5 1], 'Style', 'local');
light('Position', [-1 -1 0.5]);

% The grid as a patch of quads, vertex by vertex as the surface has them.
[m, n] = size(z);
k = reshape(1:m * n, m, n);
quads = [reshape(k(1:end-1, 1:end-1), [], 1), reshape(k(2:end, 1:end-1), [], 1), ...
         reshape(k(2:end, 2:end), [], 1), reshape(k(1:end-1, 2:end), [], 1)];

% Grey colours of every kind: one colour, colormap rows, true colours,
% textures of both.
grey = repmat(linspace(0.3, 0.8, 7), 5, 1);
shade = (z + 1) / 2;
V = [x(:), y(:), z(:)];
objects = {surface(x, y, z, 'FaceColor', [0.6 0.6 0.6]), ...
           surface(x, y, z, 'CData', z, 'FaceColor', 'interp'), ...
           surface(x, y, z, 'CData', repmat(shade, [1 1 3]), 'FaceColor', 'interp'), ...
           surface(x, y, z, 'CData', repmat(grey, [1 1 3]), 'FaceColor', 'texturemap'), ...
           surface(x, y, z, 'CData', round(grey * 60), 'CDataMapping', 'direct', 'FaceColor', 'texturemap'), ...
           patch('Faces', quads, 'Vertices', V, 'FaceColor', [0.6 0.6 0.6]), ...
           patch('Faces', quads, 'Vertices', V, 'FaceVertexCData', z(:), 'FaceColor', 'interp'), ...
           patch('Faces', quads, 'Vertices', V, 'FaceVertexCData', repmat(shade(:), 1, 3), 'FaceColor', 'interp')};
names = {'surface', 'interpolated surface', 'true-colour surface', 'texture-mapped surface', ...
         'colormap texture-mapped surface', 'patch', 'interpolated patch', 'true-colour patch'};
set([objects{:}], 'Visible', 'off');
for j = 1:numel(objects)
    h = objects{j};
    set(h, 'Visible', 'on', 'EdgeColor', [1 0 0], 'FaceLighting', 'gouraud');
    edged = getframe(f).cdata;
    set(h, 'FaceLighting', 'phong');
    phong = getframe(f).cdata;
    set(h, 'EdgeColor', 'none');
    bare = getframe(f).cdata;

    red = phong(:, :, 1) == 255 & phong(:, :, 2) == 0 & phong(:, :, 3) == 0;
    seen = edged(:, :, 1) == 255 & edged(:, :, 2) == 0 & edged(:, :, 3) == 0;
    check(['phong-edges-1 the edges seen, ' names{j}], sum(red(:) ~= seen(:)), 0);
    assert(sum(red(:)) > 500, ['phong-edges-1 edges drawn, ' names{j}]);
    faces = ~all(bare == 255, 3);
    assert(sum(faces(:)) > 2000, ['phong-edges-2 faces drawn, ' names{j}]);
    grey = bare(:, :, 1) == bare(:, :, 2) & bare(:, :, 2) == bare(:, :, 3);
    check(['phong-edges-2 grey faces, ' names{j}], all(grey(:)), true);
    same = all(phong == bare, 3);
    check(['phong-edges-3 the faces between the edges, ' names{j}], sum(~red(:) & ~same(:)), 0);
    set(h, 'Visible', 'off');
end
close(f);
