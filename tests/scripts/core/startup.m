% Start-up as a host user sees it: every built-in command is registered,
% the feature switches hold their start values.

% startup-1: every command of a later subsystem answers that it is not here yet.
names = {'contourc', 'uigetfile', 'uiputfile', 'uigetdir', 'getframe', 'movie', ...
         'frame2im', 'im2frame', 'loglog', 'semilogx', 'semilogy', 'line', 'plot', ...
         'plot3', 'patch', 'fill', 'fill3', 'uisetcolor', 'uisetfont', 'trmginput', ...
         'axes', 'hcreate', 'hregister', 'figure', 'dragrect', 'hittest', 'rbbox', ...
         'gs_get_buttonmotion', 'waitforbuttonpress', 'drawnow', 'image', 'light', ...
         'rectangle', 'selectmoveresize', 'surface', 'text', 'u_convert_to_gobject', ...
         'uicontextmenu', 'uicontrol', 'uimenu', 'uimenufcn', 'uipushtool', ...
         'uitoggletool', 'uitoolbar', 'handle2struct', 'struct2handle', 'setappdata', ...
         'rmappdata', 'copyobj', 'findobj', 'waitfor'};
assert(numel(names) == 51);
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

% startup-3: the OpenGL queries answer whether the plug-in is loaded.
for name = {'GetOpenGLInfo', 'GetOpenGLData'}
    v = feature(name{1});
    assert(isequal(v, 0) || isequal(v, 1), ['startup-3 ' name{1}]);
end

function expect_error(name, code, id, msg)
    try
        eval(code);
    catch err
        assert(strcmp(err.identifier, id), [name ': identifier ' err.identifier]);
        assert(strcmp(err.message, msg), [name ': message ' err.message]);
        return
    end
    error('kd:test', '%s: no error from %s', name, code);
end
