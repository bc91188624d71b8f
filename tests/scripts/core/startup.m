% Start-up as a host user sees it: every built-in command is registered,
% the feature switches hold their start values.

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
