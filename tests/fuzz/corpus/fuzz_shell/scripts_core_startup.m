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
         'uitoggletool', 'uitoolbar', 'handle2struct', 'struct2handle'};
assert(numel(names) == 46);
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

% check(name, got, want): got must equal want, class included.  A failure
% is an error test:failed naming the case.
function check(name, got, want)
    if ~isequal(got, want) || ~strcmp(class(got), class(want))
        error('test:failed', '%s: got %s (%s), want %s (%s)', name, describe(got), class(got), ...
              describe(want), class(want));
    end
end

function s = describe(v)
    if ischar(v)
        s = ['''' v ''''];
    elseif isnumeric(v) || islogical(v)
        s = ['[' sprintf('%g ', v) ']'];
    else
        s = class(v);
    end
end

% expect_error(name, code, id, message): code must raise an error with the
% identifier id ('' for none) and, when given, the message.  code is text,
% run by eval in a workspace of its own, or a function handle, called
% without arguments.  A failure is an error test:failed naming the case.
function expect_error(name, code, id, message)
    try
        if ischar(code)
            run_isolated(code);
        else
            code();
        end
    catch err
        if ~strcmp(err.identifier, id)
            error('test:failed', '%s: identifier ''%s'', want ''%s'' (message: %s)', name, ...
                  err.identifier, id, err.message);
        end
        if nargin > 3 && ~strcmp(err.message, message)
            error('test:failed', '%s: message ''%s'', want ''%s''', name, err.message, message);
        end
        return
    end
    error('test:failed', '%s: no error was raised', name);
end

% Keeps the names of expect_error's own variables out of reach of the code.
function run_isolated(code)
    eval(code);
end
