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

% Every built-in command is registered; those of later subsystems say so.
try
    plot(1:10);
catch err
    fprintf('plot: %s\n', err.message);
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
