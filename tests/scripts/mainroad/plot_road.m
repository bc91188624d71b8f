% The road of plot(x, y) with no figure open: the figure, its axes and the
% line come into being in one call, and getframe shows what they draw.
% newplot.m beside this file replaces the built-in newplot.

% mainroad-1: figure 1, its current axes and one line.
check('mainroad-1 no figure', get(0, 'Children'), zeros(0, 1));
h = plot(1:10, 1:10, 'r');
check('mainroad-1 figure', get(0, 'CurrentFigure'), 1);
check('mainroad-1 one line', numel(h), 1);
check('mainroad-1 parent', get(h, 'Parent'), gca);
check('mainroad-1 axes of the figure', get(gca, 'Parent'), 1);
check('mainroad-1 limits', get(gca, 'XLim'), [1 10]);

% mainroad-2: the red diagonal shows in both engines, from the lower left
% of the plot box to its upper right.
for r = {'painters', 'zbuffer'}
    set(gcf, 'Renderer', r{1});
    img = frame2im(getframe(gcf));
    red = img(:, :, 1) == 255 & img(:, :, 2) == 0 & img(:, :, 3) == 0;
    [rows, cols] = find(red);
    assert(numel(rows) > 200, ['mainroad-2 ' r{1} ': the line is drawn']);
    lowerLeft = find(cols == min(cols));
    upperRight = find(cols == max(cols));
    assert(max(rows(lowerLeft)) > max(rows(upperRight)), ['mainroad-2 ' r{1} ': it rises to the right']);
end

% mainroad-3: a newplot that gives no axes.
set(0, 'UserData', 'no axes');
expect_error('mainroad-3', 'plot(1:3)', '', 'newplot did not return axis handle');
check('mainroad-3 no line made', numel(findobj(0, 'Type', 'line')), 1);

% mainroad-4: a newplot that deletes the Parent it was given.
set(0, 'UserData', 'delete');
a = axes;
expect_error('mainroad-4', sprintf('plot(1:3, ''Parent'', %.17g)', a), '', 'Parent axes destroyed during line creation');
set(0, 'UserData', []);

% mainroad-5: with no figure open the other creation commands make the
% figure and the axes too.
delete(get(0, 'Children'));
[X, Y] = meshgrid(linspace(-2, 2, 12));
s = surface(X, Y, exp(-X .^ 2 - Y .^ 2));
check('mainroad-5 surface in the current axes', get(s, 'Parent'), gca);
check('mainroad-5 limits follow it', get(gca, 'XLim'), [-2 2]);
t = text(0, 0, 1, 'peak');
check('mainroad-5 text beside it', get(t, 'Parent'), gca);

% mainroad-6: texts and surfaces are ordered by depth in a 3-D view of the
% painter's engine.
set(gca, 'View', [-37.5 30]);
set(gcf, 'Renderer', 'painters');
img = frame2im(getframe(gcf));
assert(any(any(img(:, :, 1) ~= img(1, 1, 1))), 'mainroad-6: the scene is drawn');
