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
