% Layer top: in a 2-D view the axis lines, tick marks and box are drawn
% over the axes' children; with Layer bottom the children cover them.
% A red patch fills the plot box; white pixels are the axes' own.

f = figure('Position', [100 100 400 300]);
a = axes('Units', 'pixels', 'Position', [61 51 300 200], 'XLim', [0 1], 'YLim', [0 1], ...
         'XTick', [0.25 0.5 0.75], 'YTick', 0.5);
patch([0 1 1 0], [0 0 1 1], [1 0 0], 'EdgeColor', 'none');
% the box's edges, 1-based as getframe's rows and columns
left = 61; right = 361; bottom = 251; top = 51;

for engine = {'painters', 'zbuffer'}
    name = engine{1};
    set(f, 'Renderer', name);

    % layer-1: bottom: the patch covers axis lines, ticks and box.
    set(a, 'Layer', 'bottom');
    w = lit(f);
    check(['layer-1 x axis hidden ' name], sum(w(bottom, left:right)), 0);
    check(['layer-1 y axis hidden ' name], sum(w(top:bottom, left)), 0);
    check(['layer-1 tick marks hidden ' name], sum(w(bottom - 2, left + 1:right - 1)), 0);

    % layer-2: top: the axis lines run the length of the box over the
    % patch, and the tick marks stand at their values.
    set(a, 'Layer', 'top');
    w = lit(f);
    check(['layer-2 x axis ' name], sum(w(bottom, left:right)), right - left + 1);
    check(['layer-2 y axis ' name], sum(w(top:bottom, left)), bottom - top + 1);
    check(['layer-2 x ticks ' name], find(w(bottom - 2, left + 1:right - 1)) + left, [136 211 286]);
    check(['layer-2 y tick ' name], find(w(top + 1:bottom - 3, left + 2))' + top, 151);
    check(['layer-2 patch inside ' name], w(150, 200), false);

    % layer-3: with Box on the top edge shows over the patch with Layer
    % top; with Layer bottom the painter's engine covers it, while the
    % z-buffer keeps box edges at their depths, and the upper Z edges lie
    % nearer than the patch; the ticks lie behind it in both.
    set(a, 'Box', 'on');
    w = lit(f);
    check(['layer-3 top edge ' name], sum(w(top, left:right)), right - left + 1);
    set(a, 'Layer', 'bottom');
    w = lit(f);
    check(['layer-3 top edge under the patch ' name], sum(w(top, left:right)), ...
          strcmp(name, 'zbuffer') * (right - left + 1));
    check(['layer-3 tick marks hidden ' name], sum(w(bottom - 2, left + 1:right - 1)), 0);
    set(a, 'Box', 'off');
end
close(f);

function w = lit(f)
    c = getframe(f).cdata;
    w = c(:, :, 1) > 128 & c(:, :, 2) > 128 & c(:, :, 3) > 128;
end
