% An empty axes drawn by both engines, probed through getframe: the axis
% lines, tick marks and tick labels where the layout puts them, the box,
% the axes and figure colours.  Pixels are read as getframe gives them:
% row 1 at the top.

f = figure('Position', [100 100 400 300]);
a = axes('Units', 'pixels', 'Position', [61 51 300 200]);
% the plot box, 1-based as getframe's rows and columns: one pixel wider and
% taller than Position (CorrectMath off), row 1 at the top
left = 61; right = 362; bottom = 251; top = 51;

for engine = {'painters', 'zbuffer'}
    name = engine{1};
    set(f, 'Renderer', name);
    F = getframe(f);
    check(['pix-0 renderer ' name], get(f, 'Renderer'), name);
    c = double(F.cdata);
    white = c(:, :, 1) > 128 & c(:, :, 2) > 128 & c(:, :, 3) > 128;

    % pix-1: the Y axis line down the left edge and the X axis line along the bottom
    assert(sum(white(top:bottom, left)) > 0.9 * (bottom - top), ['pix-1 y axis line ' name]);
    assert(sum(white(bottom, left:right)) > 0.9 * (right - left), ['pix-1 x axis line ' name]);
    % without Box, nothing along the top and right edges but the ticks
    assert(sum(white(top + 8:bottom - 8, right)) < 5, ['pix-1 no right edge ' name]);

    % pix-2: one tick mark per tick value, pointing into the box
    marks = white(bottom - 2, left:right);
    check(['pix-2 x ticks ' name], sum(marks), numel(get(a, 'XTick')));
    marks = white(top:bottom, left + 2);
    check(['pix-2 y ticks ' name], sum(marks), numel(get(a, 'YTick')));

    % pix-3: tick labels below the X axis and left of the Y axis, none inside
    below = white(bottom + 3:bottom + 20, left - 5:right + 5);
    assert(any(below(:)), ['pix-3 x labels ' name]);
    beside = white(top - 5:bottom + 5, left - 30:left - 3);
    assert(any(beside(:)), ['pix-3 y labels ' name]);
    inside = white(top + 8:bottom - 8, left + 8:right - 8);
    check(['pix-3 empty inside ' name], sum(inside(:)), 0);
    % the labels' extent: from under the first tick to past the last
    [~, cols] = find(below);
    assert(min(cols) < 10 && max(cols) > right - left, ['pix-3 label extent ' name]);
end

% pix-4: Box on draws the top and right edges in both engines.
set(a, 'Box', 'on');
for engine = {'painters', 'zbuffer'}
    set(f, 'Renderer', engine{1});
    c = double(getframe(f).cdata);
    white = c(:, :, 1) > 128;
    assert(max(sum(white(top:bottom, right - 1:right))) > 0.9 * (bottom - top), ['pix-4 right edge ' engine{1}]);
    assert(max(sum(white(top - 1:top, left:right), 2)) > 0.9 * (right - left), ['pix-4 top edge ' engine{1}]);
end

% pix-5: the axes Color fills the plot box; the figure Color the rest.
set(a, 'Color', [0 0 1]);
set(f, 'Color', [1 0 0]);
for engine = {'painters', 'zbuffer'}
    set(f, 'Renderer', engine{1});
    c = getframe(f).cdata;
    check(['pix-5 inside ' engine{1}], squeezed(c, 150, 200), uint8([0 0 255]));
    check(['pix-5 corner ' engine{1}], squeezed(c, 5, 5), uint8([255 0 0]));
end
set(a, 'Color', 'none');
c = getframe(f).cdata;
check('pix-5 none shows the figure', squeezed(c, 150, 200), uint8([255 0 0]));
close(f);

function v = squeezed(c, r, k)
    v = [c(r, k, 1) c(r, k, 2) c(r, k, 3)];
end
