% Start-up as a host user sees it: every built-in command is registered,
% the feature switches hold their start values.

% startup-1: every command of a later subsystem answers that it is not here yet.
names = {'uipushtool', 'uitoggletool', 'uitoolbar'};
assert(numel(names) == 3);
for k = 1:numel(names)
    expect_error(['startup-1 ' names{k}], [names{k} '(0)'], 'VORMEL:Kodavine:NotAvailable', ...
                 sprintf('The command ''%s'' is not available in this version of the graphics library', names{k}));
end

% startup-2: the feature switches and their start values.
switches = {'FigureTools', 1; 'OpenGLMode', 2; ...
            'UseGenericOpenGL', 0; 'ClipLines', 0; 'NewMovieFormat', 1; 'CorrectMath', 0; ...
            'DoubleHandles', 1; 'HitTestHonorZ', 1};
for k = 1:size(switches, 1)
    assert(feature(switches{k, 1}) == switches{k, 2}, ['startup-2 ' switches{k, 1}]);
end

% startup-3: the OpenGL queries answer whether the plug-in is loaded; with
% it loaded, the data query answers the engine's own data.
v = feature('GetOpenGLInfo');
assert(isequal(v, 0) || isequal(v, 1), 'startup-3 GetOpenGLInfo');
v = feature('GetOpenGLData');
assert(isequal(v, 0) || isstruct(v), 'startup-3 GetOpenGLData');
