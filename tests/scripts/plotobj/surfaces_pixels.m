% Patches, surfaces, lights, images and rectangles as the user sees them:
% pixels of getframe at chosen places, in each engine that draws them.
% The axes fill the 100-by-100 figure with limits [0 100], so data (x, y)
% is frame row 101 - y, column x.

f = figure('Position', [100 100 100 100], 'Color', [1 1 1]);
a = axes('Units', 'pixels', 'Position', [1 1 100 100], 'XLim', [0 100], 'YLim', [0 100], 'Visible', 'off');
hold('on');

% surfpix-1: a flat red patch fills its polygon, and nothing beyond it.
p = patch([20 80 80 20], [20 20 80 80], 'r', 'EdgeColor', 'none');
for r = {'painters', 'zbuffer'}
    set(f, 'Renderer', r{1});
    check(['surfpix-1 inside ' r{1}], at(f, 50, 50), [255 0 0]);
    check(['surfpix-1 near a corner ' r{1}], at(f, 22, 78), [255 0 0]);
    check(['surfpix-1 outside ' r{1}], at(f, 10, 50), [255 255 255]);
end
delete(p);

% surfpix-2: an interpolated surface shades between its corner colours:
% red on the left, blue on the right, their mix between.  The colours are
% colormap rows, which both engines draw.
set(f, 'Colormap', [linspace(1, 0, 64)', zeros(64, 1), linspace(0, 1, 64)']);
s = surface([20 80], [20 80], zeros(2), 'CData', [1 64; 1 64], 'CDataMapping', 'direct', ...
            'FaceColor', 'interp', 'EdgeColor', 'none');
for r = {'painters', 'zbuffer'}
    set(f, 'Renderer', r{1});
    left = at(f, 22, 50);
    right = at(f, 78, 50);
    mid = at(f, 50, 50);
    assert(left(1) > 220 && left(3) < 35, ['surfpix-2 red at the left ' r{1}]);
    assert(right(3) > 220 && right(1) < 35, ['surfpix-2 blue at the right ' r{1}]);
    assert(abs(mid(1) - 128) < 20 && abs(mid(3) - 128) < 20, ['surfpix-2 mixed between ' r{1}]);
end
delete(s);

% surfpix-3: a lit sphere is brighter toward its light.
[t, q] = meshgrid(linspace(0, pi, 30), linspace(0, 2*pi, 60));
sx = 50 + 30 * sin(t) .* cos(q);
sy = 50 + 30 * sin(t) .* sin(q);
sz = 30 * cos(t);
s = surface(sx, sy, sz, 'FaceColor', [0.8 0.8 0.8], 'EdgeColor', 'none', 'FaceLighting', 'gouraud');
set(a, 'ZLim', [-40 40]);
l = light('Position', [1 0 1], 'Style', 'infinite');
set(f, 'Renderer', 'zbuffer');  % lit scenes are drawn by the z-buffer only
toward = at(f, 70, 50);
away = at(f, 30, 50);
assert(sum(toward) > sum(away) + 30, 'surfpix-3 brighter toward the light');
delete(s);
delete(l);

% surfpix-4: an image shows its CData rows top to bottom (the axes' y
% running down, as image displays are read).
set(a, 'YDir', 'reverse');
c = zeros(3, 1, 3);
c(1, 1, 1) = 1;
c(2, 1, 2) = 1;
c(3, 1, 3) = 1;
im = image('CData', c, 'XData', [40 60], 'YData', [20 80]);
for r = {'painters', 'zbuffer'}
    set(f, 'Renderer', r{1});
    check(['surfpix-4 first row at the top ' r{1}], at(f, 50, 80), [255 0 0]);
    check(['surfpix-4 second row ' r{1}], at(f, 50, 50), [0 255 0]);
    check(['surfpix-4 last row at the bottom ' r{1}], at(f, 50, 20), [0 0 255]);
end
delete(im);
set(a, 'YDir', 'normal');

% surfpix-5: a rounded rectangle fills its middle and leaves its corners
% empty; with square corners the corners fill.
rc = rectangle('Position', [20 20 60 60], 'Curvature', [1 1], 'FaceColor', 'r', 'EdgeColor', 'none');
for r = {'painters', 'zbuffer'}
    set(f, 'Renderer', r{1});
    check(['surfpix-5 middle ' r{1}], at(f, 50, 50), [255 0 0]);
    check(['surfpix-5 middle of an edge ' r{1}], at(f, 50, 22), [255 0 0]);
    check(['surfpix-5 corner empty ' r{1}], at(f, 22, 22), [255 255 255]);
end
set(rc, 'Curvature', 0.5, 'EdgeColor', 'b');
for r = {'painters', 'zbuffer'}
    set(f, 'Renderer', r{1});
    check(['surfpix-5 rounded middle ' r{1}], at(f, 50, 50), [255 0 0]);
    check(['surfpix-5 rounded corner empty ' r{1}], at(f, 21, 21), [255 255 255]);
    c = getframe(f).cdata;
    edge = reshape(double(c(18:23, 50, :)), 6, 3); % the top edge, around data y 80
    check(['surfpix-5 rounded edge blue ' r{1}], any(edge(:, 1) == 0 & edge(:, 3) == 255), true);
end
set(rc, 'Curvature', [0 0], 'EdgeColor', 'none');
for r = {'painters', 'zbuffer'}
    set(f, 'Renderer', r{1});
    check(['surfpix-5 square corner ' r{1}], at(f, 22, 22), [255 0 0]);
end
close(f);

% The colour of data point (x, y) in the frame.
function rgb = at(f, x, y)
    c = getframe(f).cdata;
    rgb = double(reshape(c(101 - y, x, :), 1, 3));
end
