% A tour of the graphics library as it stands: start-up, the root object
% and its handle, the built-in commands, and the host's feature switches.

disp('The graphics library is running.')

% The root is the one object at the top of the tree; its handle is 0.
root = 0;
fprintf('Root handle: %d\n', root);

% Feature switches registered by the library at start-up.
names = {'FigureTools', 'DoubleHandles', 'HitTestHonorZ', 'OpenGLMode'};
for k = 1:numel(names)
    fprintf('Feature %-14s = %d\n', names{k}, feature(names{k}));
end


% The root's properties: the screen and the pointer in the root's Units,
% and the host's own settings, which the root passes straight through.
fprintf('Screen: %s pixels, depth %d\n', num2str(get(0, 'ScreenSize')), get(0, 'ScreenDepth'));
set(0, 'Units', 'inches');
fprintf('Screen in inches: %s\n', num2str(get(0, 'ScreenSize')));
set(0, 'PointerLocation', [2 3]);
set(0, 'Units', 'pixels');
fprintf('Pointer put at [2 3] inches is at pixel %s\n', num2str(get(0, 'PointerLocation')));
if isempty(get(0, 'CurrentFigure'))
    disp('No current figure yet.');
end
fprintf('Format %s, spacing %s, recursion limit %d\n', get(0, 'Format'), get(0, 'FormatSpacing'), ...
        get(0, 'RecursionLimit'));
set(0, 'Format', 'long');
x = pi
set(0, 'Format', 'short');

% Properties by name: unique abbreviations, defaults and factory values.
set(0, 'Tag', 'tour');
fprintf('Tag: %s (read back as ''tag'')\n', get(0, 'tag'));
try
    get(0, 'c');
catch err
    fprintf('get(0, ''c''): %s\n', err.message);
end
fprintf('Factory figure visibility: %s\n', get(0, 'FactoryFigureVisible'));

% The tree commands work on the root too.
setappdata(0, 'Visits', 3);
fprintf('Objects found under the root: %d\n', numel(findobj(0)));
fprintf('ishandle of 0 and of 1.5: %s\n', num2str(ishandle([0 1.5])));

% Figures draw themselves into their windows, and getframe reads back what
% a window shows: each picture below is written as a PNG file.
written = {};

% An axes with its grid and box, drawn by the painter's engine.
f = figure('Position', [100 100 560 420]);
a = axes('Box', 'on', 'XGrid', 'on', 'YGrid', 'on');
text(0.5, 0.5, 'painters', 'HorizontalAlignment', 'center');
set(f, 'Renderer', 'painters');
written{end + 1} = save_frame(f, 'tour-axes-painters.png');

% The same scene through the software z-buffer.
set(f, 'Renderer', 'zbuffer');
set(findobj(a, 'Type', 'text'), 'String', 'zbuffer');
written{end + 1} = save_frame(f, 'tour-axes-zbuffer.png');
fprintf('Renderer chosen for an axes alone: %s\n', choose(f));

% Lines with markers, a title and axis labels, the texts in TeX style.
g = figure('Position', [150 150 560 420]);
x = linspace(0, 2 * pi, 40);
plot(x, sin(x), '-o', x, cos(x), '--');
set(get(gca, 'Title'), 'String', 'sin(\theta) and cos(\theta)');
set(get(gca, 'XLabel'), 'String', '\theta');
text(4.2, 0.6, 'e^{i\theta} = cos\theta + i sin\theta');
written{end + 1} = save_frame(g, 'tour-lines.png');

% A lit surface in the z-buffer engine and the same in the painter's.
try
    s = figure('Position', [200 200 560 420]);
    [X, Y] = meshgrid(linspace(-2, 2, 30));
    surface(X, Y, exp(-X .^ 2 - Y .^ 2));
    light;
    set(gca, 'View', [-37.5 30]);
    written{end + 1} = save_frame(s, 'tour-surface-zbuffer.png');
    set(s, 'Renderer', 'painters');
    written{end + 1} = save_frame(s, 'tour-surface-painters.png');
catch err
    fprintf('Surfaces are not drawn yet: %s\n', err.message);
end

% Patches, an image and a rounded rectangle in one axes.
q = figure('Position', [250 250 560 420]);
image([0.5 4.5], [0.5 3.5], [1 20 40; 60 45 30]);
hold('on');
fill([1 2 1.5], [1 1 2], 'r', [3 4 3.5], [1 1 2], 'g');
rectangle('Position', [2 2.2 1.5 1], 'Curvature', [0.6 0.6], 'FaceColor', 'w');
hold('off');
written{end + 1} = save_frame(q, 'tour-shapes.png');

% Window events: a click runs the figure's callback with CurrentPoint set.
set(f, 'WindowButtonDownFcn', 'p = get(gcf, ''CurrentPoint''); fprintf(''Clicked at %d %d\n'', p(1), p(2));');
ws_button_down(f, [200 150]);
drawnow;

% User-interface objects: a slider, a menu item and a toolbar button,
% clicked as a user would; each runs its callback.
u = figure('Position', [300 300 300 200]);
s = uicontrol(u, 'Style', 'slider', 'Position', [20 20 200 20], ...
              'Callback', @slider_moved);
ws_control(s, 'value', 0.7);
m = uimenu(u, 'Label', '&Greet', 'Callback', 'disp(''Menu item chosen'')');
ws_menu(m);
bar = uitoolbar(u);
uipushtool(bar, 'TooltipString', 'Hello', 'ClickedCallback', 'disp(''Toolbar button pressed'')');
drawnow;
ws_tool(findobj(bar, 'Type', 'uipushtool'));
drawnow;

for k = 1:numel(written)
    fprintf('Wrote %s\n', written{k});
end

function slider_moved(h, ~)
    fprintf('Slider moved to %g\n', get(h, 'Value'));
end

function name = save_frame(fig, name)
    imwrite(frame2im(getframe(fig)), name);
end

function r = choose(fig)
    set(fig, 'RendererMode', 'auto');
    r = get(fig, 'Renderer');
end
