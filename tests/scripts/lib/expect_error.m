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
