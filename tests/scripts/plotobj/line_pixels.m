% Lines and markers as getframe shows them, in both engines: a red line
% crosses the axes where its data say, markers leave their shapes, dashed
% lines leave gaps.

renderers = {'painters', 'zbuffer'};
for r = 1:2
    R = renderers{r};
    f = figure('Position', [100 100 400 300], 'Color', [1 1 1], 'Renderer', R);
    a = axes('Units', 'pixels', 'Position', [51 51 300 200], 'XLim', [0 10], 'YLim', [0 10], 'Visible', 'off');
    % pixels-1: a horizontal red line at y = 5 crosses the middle of the box.
    h = line([0 10], [5 5], 'Color', [1 0 0], 'Parent', a);
    img = frame2im(getframe(f));
    red = img(:, :, 1) == 255 & img(:, :, 2) == 0 & img(:, :, 3) == 0;
    rows = find(any(red, 2));
    assert(~isempty(rows), ['pixels-1 ' R ': no red pixel']);
    assert(abs((sum(rows) / numel(rows)) - 150) <= 2, sprintf('pixels-1 %s: line at row %g', R, (sum(rows) / numel(rows))));
    cols = find(any(red, 1));
    assert(abs(min(cols) - 51) <= 2 && abs(max(cols) - 351) <= 2, ['pixels-1 ' R ': columns']);
    delete(h);
    % pixels-2: a dashed line leaves gaps along its row.
    h = line([0 10], [5 5], 'Color', [1 0 0], 'LineStyle', '--', 'Parent', a);
    img = frame2im(getframe(f));
    red = img(:, :, 1) == 255 & img(:, :, 2) == 0 & img(:, :, 3) == 0;
    row = red(round(sum(find(any(red, 2))) / numel(find(any(red, 2)))), 60:340);
    assert(any(row) && ~all(row), ['pixels-2 ' R ': dashes and gaps']);
    delete(h);
    % pixels-3: a square marker leaves a square, a diamond does not.
    h = line(5, 5, 'Marker', 'square', 'MarkerSize', 12, 'MarkerFaceColor', [0 0 1], 'Color', [0 0 1], 'Parent', a);
    img = frame2im(getframe(f));
    blue = img(:, :, 3) == 255 & img(:, :, 1) == 0;
    [yy, xx] = find(blue);
    assert(numel(yy) >= 100, ['pixels-3 ' R ': square filled']);
    assert(blue(min(yy), min(xx)) && blue(max(yy), max(xx)), ['pixels-3 ' R ': corners']);
    set(h, 'Marker', 'diamond');
    img = frame2im(getframe(f));
    blue = img(:, :, 3) == 255 & img(:, :, 1) == 0;
    [yy, xx] = find(blue);
    assert(~blue(min(yy), min(xx)), ['pixels-3 ' R ': a diamond has no corner there']);
    close(f);
end
